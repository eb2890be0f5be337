#pragma once
// The bar below the main page: sync progress, connection, ganging and lock texts. Panes are
// numbered as the link and the page host write them (0 progress, 1 connection, 3 ganging,
// 5 lock); texts arrive in their Chinese form and show in the interface language.
#include <QColor>
#include <QStatusBar>
#include <QString>
#include <array>

class QLabel;

namespace vemora {

constexpr int kStatusBarHeight = 24;
constexpr int kStatusPaneGanging = 3;

class CStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit CStatusBar(QWidget* parent = nullptr);

  // Pane 0..5; panes without a place on the bar (2, 4) and others are ignored.
  void SetPaneText(int pane, const QString& text);
  // What the pane shows now (translated); empty for panes without a place.
  QString PaneText(int pane) const;
  // The connection pane's colour: green while synced, red otherwise.
  void SetConnectedLook(bool connected);
  bool ConnectedLook() const { return m_connected; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Pane {
    int number;
    int width;  // 0: takes the rest
    QLabel* label = nullptr;
    QString text;  // as written (Chinese form)
  };
  Pane* Find(int pane);
  const Pane* Find(int pane) const;
  void Relabel();

  std::array<Pane, 4> m_panes;
  bool m_connected = false;
};

}  // namespace vemora
