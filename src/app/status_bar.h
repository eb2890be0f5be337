#pragma once
// The bar below the main page: what the connection is doing (or the running task with its
// progress), the connection, the ganging and the lock, with room for a group of controls (the
// A/B buttons) left of the connection. The connection texts follow the link's
// state in the interface language; the ganging pane shows what the page host writes.
#include <QColor>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <array>

#include "link/device_link.h"

class QLabel;
class QProgressBar;

namespace vemora {

constexpr int kStatusBarHeight = 24;
constexpr int kStatusPaneActivity = 0;
constexpr int kStatusPaneConnection = 1;
constexpr int kStatusPaneGanging = 3;
constexpr int kStatusPaneLock = 5;

class CStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit CStatusBar(QWidget* parent = nullptr);

  // The connection's state and, once reported, the processor's lock.
  void ShowConnection(ConnectionState state);
  void ShowLock(bool locked);
  // The ganging pane's text, shown as given.
  void SetGangingText(const QString& text);
  // A task with its progress in place of the activity text; `total` 0 hides it again.
  void ShowProgress(const QString& task, int done, int total);
  bool ProgressVisible() const;
  // A closing word of a task ("Import finished!", a saved file) in the activity pane, until the
  // connection changes or the next task starts.
  void ShowNote(const QString& text);
  int ProgressValue() const;

  // A group of controls left of the connection pane, behind a separator (the bar takes it).
  void AddArea(QWidget* area);

  // What the pane shows now; empty for panes without a place.
  QString PaneText(int pane) const;
  // The connection pane's colour: green while synced, red otherwise.
  bool ConnectedLook() const { return m_state == ConnectionState::Connected; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Pane {
    int number;
    int width;  // 0: takes the rest
    QLabel* label = nullptr;
  };
  QLabel* Label(int pane) const;
  void Relabel();

  std::array<Pane, 4> m_panes;
  QProgressBar* m_progress = nullptr;
  QPointer<QWidget> m_area;
  ConnectionState m_state = ConnectionState::NotConnected;
  int m_lock = -1;  // -1 not reported yet, else 0 or 1
  QString m_ganging;
  QString m_task;
  QString m_note;
};

}  // namespace vemora
