#pragma once
// Undo and redo from the keyboard anywhere in the editor's window, and pointer gestures for the
// undo history: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, except in an entry the user is
// typing in, which keeps its own text undo; a press and its release bound one drag.
#include <QObject>
#include <QPointer>

class QWidget;

namespace vemora {

class EditorSession;

class CHistoryInput : public QObject {
  Q_OBJECT
 public:
  // Watches the application's input for the window `view` is in (looked up at each event, so the
  // view may be placed later); the session must outlive the filter, which the view owns.
  CHistoryInput(EditorSession& session, QWidget* view);
  ~CHistoryInput() override;

  enum class Key { None, Undo, Redo };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool InWindow(const QObject* watched) const;

  EditorSession& m_session;
  QPointer<QWidget> m_view;
  unsigned long m_lastPress = 0;  // a press seen by its receiver's parents too counts once
};

}  // namespace vemora
