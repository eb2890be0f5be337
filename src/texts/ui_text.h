#pragma once
// The interface's texts. The code holds the English, marked for lupdate as
// Tr("context", "English") (a `translate` alias); the Chinese comes from the translation file
// translations/vemora_zh_CN.ts, compiled with lrelease into the program. The language is asked
// for explicitly, so the command line (English) and the pages' tests need no installed
// translator.
#include <QString>
#include <string>

namespace vemora {

struct UiText {
  const char* context;
  const char* source;                    // the English text
  const char* disambiguation = nullptr;  // one English word with two meanings in one context

  // The text in the language asked for; the English when the file has no translation.
  std::string In(bool chinese) const;
  QString Q(bool chinese) const;
  // With %1, %2 ... filled in, in the order given.
  template <typename... Args>
  std::string Fill(bool chinese, const Args&... args) const {
    return Q(chinese).arg(QString::fromStdString(args)...).toStdString();
  }
};

constexpr UiText Tr(const char* context, const char* source, const char* disambiguation = nullptr) {
  return UiText{context, source, disambiguation};
}

}  // namespace vemora
