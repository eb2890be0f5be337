#include "pages/gang_dialog.h"

namespace vemora {

GangDialogModel::GangDialogModel(const GangingTable& table) : m_copy(table) {}

void GangDialogModel::Click(int a, int b) {
  if (a < 0 || a >= kGangSize || b < 0 || b >= kGangSize) return;
  auto& cells = m_copy.cells;
  // Channel b leaves whatever gang it was in.
  for (int r = 0; r < kGangSize; ++r) cells[r][b] = 0;
  if (a != b) {
    // Whoever still follows b goes back to a gang of its own.
    for (int i = 0; i < kGangSize; ++i) {
      if (cells[b][i] == 1) {
        cells[b][i] = 0;
        cells[i][i] = 1;
      }
    }
  }
  // Channel a leads gang a and belongs to no other.
  for (int r = 0; r < kGangSize; ++r) cells[r][a] = r == a ? 1 : 0;
  cells[a][b] = 1;
}

void GangDialogModel::Accept(SetupEditor& editor) const {
  EditGroup group;
  for (int r = 0; r < kGangSize; ++r) {
    group.edits.push_back(editor.Change({Param::GangRow, r}, WordValue(m_copy.RowBits(r))));
  }
  group.edits.push_back(editor.ChangeWord({Param::GangingEnabled}, m_copy.enabled != 0 ? 1 : 0));
  editor.Apply(group);
  editor.SendCommand(Long4(kGangCloseCode, 0));
}

int GangDialogModel::Cell(int gang, int channel) const {
  if (gang < 0 || gang >= kGangSize || channel < 0 || channel >= kGangSize) return 0;
  return m_copy.cells[gang][channel];
}

}  // namespace vemora
