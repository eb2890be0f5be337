#pragma once
// Logic of the ganging dialog `CVL12OutGangDlg`: edits a copy of the ganging table and of the
// enabled state; only OK writes them back and tells the processor.
#include <array>
#include <cstdint>

#include "link/command_sink.h"
#include "model/records.h"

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
  // "确定": writes all cells and the enabled state into target, then queues the twelve gang
  // rows, the ganging switch with the enabled state, and the closing command.
  void Accept(GangingTable& target, CommandSink& sink) const;

  int Cell(int gang, int channel) const;
  bool Enabled() const { return m_copy.enabled != 0; }
  const GangingTable& Copy() const { return m_copy; }

 private:
  GangingTable m_copy;
};

}  // namespace vemora
