#include "app/guide_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "controls/language.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// Pictures wider than the page are drawn at the page's width, so the guide never scrolls
// sideways; the screenshots are 990 pixels wide and the window may be narrower.
class CGuideBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  QVariant loadResource(int type, const QUrl& name) override {
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::ImageResource) return resource;
    QImage image;
    if (resource.canConvert<QImage>()) image = resource.value<QImage>();
    if (image.isNull() && resource.typeId() == QMetaType::QByteArray)
      image.loadFromData(resource.toByteArray());
    const int room = viewport()->width() - 2 * int(document()->documentMargin()) - 4;
    if (image.isNull() || room <= 0 || image.width() <= room) return resource;
    return image.scaledToWidth(room, Qt::SmoothTransformation);
  }
};

}  // namespace

QStringList UserGuideDirectories() {
  QStringList dirs;
  const QString app = QCoreApplication::applicationDirPath();
  if (!app.isEmpty()) {
    const QDir dir(app);
    // Installed (bin/../share/vemora/guide), beside the program, and a build tree
    // (build/src/vemora) whose source tree holds docs/.
    dirs << dir.absoluteFilePath(QStringLiteral("../share/vemora/guide")) << dir.absolutePath()
         << dir.absoluteFilePath(QStringLiteral("docs"))
         << dir.absoluteFilePath(QStringLiteral("../docs"))
         << dir.absoluteFilePath(QStringLiteral("../../docs"));
  }
  // The source tree this file was built from.
  dirs << QFileInfo(QStringLiteral(__FILE__))
              .absoluteDir()
              .absoluteFilePath(QStringLiteral("../../docs"));
  for (QString& d : dirs) d = QDir::cleanPath(d);
  dirs.removeDuplicates();
  return dirs;
}

QString FindUserGuide(const QStringList& directories, bool chinese) {
  for (const QString& dir : directories) {
    const QFileInfo english(QDir(dir).filePath(QString::fromLatin1(kUserGuideFileName)));
    if (!english.isFile() || !english.isReadable()) continue;
    if (chinese) {
      const QFileInfo translated(
          QDir(dir).filePath(QString::fromLatin1(kChineseUserGuideFileName)));
      if (translated.isFile() && translated.isReadable()) return translated.absoluteFilePath();
    }
    return english.absoluteFilePath();
  }
  return QString();
}

CGuideWindow::CGuideWindow(QStringList directories, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_directories(std::move(directories)),
      m_browser(new CGuideBrowser(this)) {
  setObjectName(QStringLiteral("userGuide"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_browser);
  // Web addresses go to the desktop's browser; the guide's own links stay in this window.
  m_browser->setOpenExternalLinks(true);
  // A light page with dark text, as a printed manual reads; the editor's dark palette would
  // leave the guide's pictures without a frame.
  QPalette page = m_browser->palette();
  page.setColor(QPalette::Base, QColor(0xfa, 0xfa, 0xf7));
  page.setColor(QPalette::Text, QColor(0x20, 0x20, 0x20));
  page.setColor(QPalette::Link, QColor(0x1a, 0x5f, 0xb4));
  m_browser->setPalette(page);
  m_browser->document()->setDefaultStyleSheet(
      QStringLiteral("code, pre { background-color: #ecece6; } th { background-color: #e0e0d8; }"));
  // Wide enough for a screenshot at its own size where the screen allows.
  QSize size(1040, 760);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          [this](int lcid) {
            if (isVisible()) Load(IsChineseLanguage(lcid));
          });
}

bool CGuideWindow::Load(bool chinese) {
  const QString path = FindUserGuide(m_directories, chinese);
  if (path.isEmpty()) return false;
  setWindowTitle(Tr("guide_window", "Vemora user guide").Q(chinese));
  m_browser->setAccessibleName(windowTitle());
  // What shows is the browser's source: a link to the other guide may have changed it.
  if (GuidePath() != path) {
    // Relative picture and guide links resolve against the guide's own folder.
    m_browser->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource);
  }
  return true;
}

bool CGuideWindow::ShowGuide() {
  if (!Load(IsChineseInterface())) return false;
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  if (!m_placed && parentWidget() != nullptr) {
    // First shown over the editor's middle, on the same screen.
    m_placed = true;
    QRect area = geometry();
    area.moveCenter(parentWidget()->window()->geometry().center());
    if (const QScreen* screen = parentWidget()->screen()) {
      const QRect available = screen->availableGeometry();
      area.moveLeft(std::clamp(area.left(), available.left(),
                               std::max(available.left(), available.right() - area.width())));
      area.moveTop(std::clamp(area.top(), available.top(),
                              std::max(available.top(), available.bottom() - area.height())));
    }
    move(area.topLeft());
  }
  show();
  raise();
  activateWindow();
  return true;
}

QString CGuideWindow::GuidePath() const {
  return m_browser->source().toLocalFile();
}

QString CGuideWindow::NotFoundText(bool chinese) const {
  return Tr("guide_window", "The user guide (%1) was not found in:\n%2")
      .Q(chinese)
      .arg(QString::fromLatin1(kUserGuideFileName), m_directories.join(QLatin1Char('\n')));
}

}  // namespace vemora
