/*
 * Turns application-wide input into undo-history actions for one session. The constructor installs
 * the filter on the whole application and the destructor removes it, so every widget's events pass
 * through eventFilter first. A left press inside the view's window begins an editor gesture and
 * any left release ends it. Undo and redo keys, matched by KeyOfEvent, are handled in two passes:
 * the ShortcutOverride is accepted so that the key press itself reaches the filter, and then the
 * key press runs the session's Undo or Redo and is consumed.
 */
#include "app/history_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include "pages/editor_session.h"

namespace vemora {

namespace {

CHistoryInput::Key KeyOfEvent(const QKeyEvent& key) {
  // Only Control, Shift and Alt are compared, so a keypad or Meta bit does not stop Ctrl+Z from
  // matching.
  const Qt::KeyboardModifiers mods =
      key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (key.key() == Qt::Key_Z && mods == Qt::ControlModifier) return CHistoryInput::Key::Undo;
  if (key.key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier))
    return CHistoryInput::Key::Redo;
  if (key.key() == Qt::Key_Y && mods == Qt::ControlModifier) return CHistoryInput::Key::Redo;
  return CHistoryInput::Key::None;
}

}  // namespace

CHistoryInput::CHistoryInput(EditorSession& session, QWidget* view)
    : QObject(view), m_session(session), m_view(view) {
  qApp->installEventFilter(this);
}

CHistoryInput::~CHistoryInput() {
  qApp->removeEventFilter(this);
}

bool CHistoryInput::InWindow(const QObject* watched) const {
  const auto* widget = qobject_cast<const QWidget*>(watched);
  return widget != nullptr && m_view != nullptr && widget->window() == m_view->window();
}

bool CHistoryInput::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      // A propagated press keeps its timestamp, so the same press seen again at a parent finds it
      // equal to m_lastPress and starts no second gesture.
      if (press->button() == Qt::LeftButton && InWindow(watched) &&
          press->timestamp() != m_lastPress) {
        m_lastPress = press->timestamp();
        m_session.Editor().BeginGesture();
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      // The release is not checked against the window, so a drag that ends outside it still ends
      // its gesture.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_session.Editor().EndGesture();
      break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const Key what = KeyOfEvent(*key);
      if (what == Key::None || !InWindow(watched)) break;
      // An entry with typed text keeps Ctrl+Z for itself until the text is committed.
      if (const auto* entry = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
          entry != nullptr && entry->isModified()) {
        break;
      }
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // the key press comes here, not to an entry's own undo
        // Returning false lets the override travel on; the KeyPress that follows is then handled
        // below.
        return false;
      }
      if (what == Key::Undo) {
        m_session.Undo();
      } else {
        m_session.Redo();
      }
      // True swallows the key press, so the focused widget never acts on it as well.
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vemora
