#pragma once
// "Help": the user guide shown inside the editor, rendered from its Markdown with its pictures,
// in the interface language. One window, brought back to the front when asked again; it follows
// a language switch while it shows.
#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

namespace vemora {

constexpr const char* kUserGuideFileName = "user-guide.md";
constexpr const char* kChineseUserGuideFileName = "user-guide.zh_CN.md";

// Where the guide is looked for: the installed data folder beside the program
// (bin/../share/vemora/guide), beside the program and its build tree, and the source tree it was
// built from.
QStringList UserGuideDirectories();
// The guide in the language asked for (Chinese falls back to English when that folder has no
// Chinese guide), from the first directory holding the English one; empty when none does.
QString FindUserGuide(const QStringList& directories, bool chinese);

class CGuideWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CGuideWindow(QStringList directories, QWidget* parent = nullptr);

  // Loads the guide in the interface language, shows the window and raises it. False (and the
  // window stays hidden) when no guide is found.
  bool ShowGuide();
  QTextBrowser* Browser() const { return m_browser; }
  // The guide shown now (the reader may have followed a link to the other language's).
  QString GuidePath() const;
  // The message telling where the guide was looked for.
  QString NotFoundText(bool chinese) const;

 private:
  bool Load(bool chinese);

  QStringList m_directories;
  QTextBrowser* m_browser;
  bool m_placed = false;
};

}  // namespace vemora
