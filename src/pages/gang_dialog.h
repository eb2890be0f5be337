#pragma once
// Logic of the ganging dialog `CVL12OutGangDlg`: edits a copy of the ganging table and of the
// enabled state; only OK writes them back and tells the processor.
#include <array>
#include <cstdint>

#include "model/records.h"
#include "pages/setup_editor.h"

namespace vemora {

class GangDialogModel {
 public:
  // Takes copies of the cells and of the enabled state.
  explicit GangDialogModel(const GangingTable& table);

  // Cell (gang a, channel b): channel b joins gang a, channel a leads it. Taking the leader of
  // another gang away dissolves that gang; the clicked cell is never cleared.
  void Click(int gang, int channel);
  void ToggleEnabled() { m_copy.enabled = m_copy.enabled != 0 ? 0 : 1; }
  // "重置": identity; the enabled state stays.
  void Reset() { m_copy.ResetToIdentity(); }
  // "确定": the twelve gang rows and the ganging switch with the enabled state, as one edit
  // (stored and queued in that order), then the closing command.
  void Accept(SetupEditor& editor) const;

  int Cell(int gang, int channel) const;
  bool Enabled() const { return m_copy.enabled != 0; }
  const GangingTable& Copy() const { return m_copy; }

 private:
  GangingTable m_copy;
};

}  // namespace vemora
