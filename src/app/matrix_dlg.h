#pragma once
// Matrix mixer page `CMaxtrixGainDlg` of one output channel: nineteen faders with their level
// entries under four captions. It holds no behaviour: every fader move, entry and step goes to
// the channel's MatrixPage, and the controls are redrawn from its views when it says so.
#include <QWidget>
#include <array>

#include "model/records.h"
#include "pages/matrix_page.h"

namespace vemora {

class CBitmapSlider;
class CLineVolEdit;
class CLumoStatic;

class CMaxtrixGainDlg : public QWidget {
  Q_OBJECT
 public:
  // Caption groups left to right on the page.
  static constexpr int kCaptionGroupCount = 4;

  // The page logic must outlive the widget; the widget installs itself as its listener.
  explicit CMaxtrixGainDlg(MatrixPage& page, QWidget* parent = nullptr);
  ~CMaxtrixGainDlg() override;

  MatrixPage& Page() { return m_page; }
  int Channel() const { return m_page.Channel(); }

  // "Input-CH1" / "输入-通道1" by the interface language.
  static QString TitleFor(int channel);

  // Controls of one input (MixInput, record order; clamped into the table).
  CBitmapSlider* Fader(int input) const;
  CLineVolEdit* Entry(int input) const;
  CLumoStatic* InputLabel(int input) const;
  // Caption of group 0..3 ("光纤输入", "模拟输入", "蓝牙输入", "话筒输入"); clamped.
  CLumoStatic* GroupCaption(int group) const;
  CLumoStatic* TitleText() const { return m_title; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Column {
    CLumoStatic* label = nullptr;
    CLineVolEdit* entry = nullptr;
    CBitmapSlider* fader = nullptr;
  };

  void Layout();
  void Relabel();
  void ShowViews();
  // The input whose level entry has the keyboard focus; -1 when none has.
  int FocusedInput() const;

  MatrixPage& m_page;
  CLumoStatic* m_title;
  std::array<CLumoStatic*, kCaptionGroupCount> m_captions{};
  std::array<Column, kMixGainCount> m_columns{};  // record order
};

}  // namespace vemora
