#include "texts/ui_text.h"

#include <QTranslator>

namespace vemora {

namespace {

const QTranslator& Chinese() {
  static QTranslator* const translator = [] {
    auto* t = new QTranslator;
    // Compiled into the program by the build; a build without it shows English.
    (void)t->load(QStringLiteral(":/i18n/vemora_zh_CN.qm"));
    return t;
  }();
  return *translator;
}

}  // namespace

QString UiText::Q(bool chinese) const {
  if (chinese) {
    const QString text = Chinese().translate(context, source, disambiguation);
    if (!text.isEmpty()) return text;
  }
  return QString::fromUtf8(source);
}

std::string UiText::In(bool chinese) const {
  return Q(chinese).toStdString();
}

}  // namespace vemora
