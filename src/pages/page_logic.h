#pragma once
// What the page host asks of every page's logic, so pages written later slot into the host's
// refresh order and sub-page switching without the host knowing their classes.

namespace vemora {

// Change items of the channel change notification (message 1143 + channel).
constexpr int kItemVolume = 112;
constexpr int kItemHpf = 113;
constexpr int kItemLpf = 114;
constexpr int kItemBandFirst = 115;  // 115 + band, up to 126
constexpr int kItemDelay = 127;
constexpr int kItemPhase = 130;
constexpr int kItemMute = 131;

class PageLogic {
 public:
  virtual ~PageLogic() = default;
  // Sets the controls' contents from the record and tells the widget.
  virtual void RefreshControls() = 0;
  // Pages with a response plot recompute every curve; others have none.
  virtual void RecomputeCurves() {}
  // After the host changed one item of the record (113 HPF, 114 LPF, 115 + b band b).
  virtual void RecomputeItemCurve(int item) { (void)item; }
};

}  // namespace vemora
