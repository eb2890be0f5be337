#include "pages/page_host.h"

#include <algorithm>

#include "pages/ganging.h"
#include "pages/input_gain.h"
#include "pages/matrix_page.h"

namespace vemora {
namespace {

constexpr int kMainSlot = 0;
constexpr int kMicSlot = 1;
constexpr int kEchoSlot = 2;
constexpr int kReverbSlot = 3;
constexpr int kMatrixSlot = 4;
constexpr int kOutEqSlot = kMatrixSlot + kOutputCount;

bool ValidOutput(int channel) {
  return channel >= 0 && channel < kOutputCount;
}

}  // namespace

PageHost::PageHost(EditorState& state, CommandSink& sink) : m_state(state), m_sink(sink) {
  for (int c = 0; c < kOutputCount; ++c) {
    m_outEq[c] = std::make_unique<OutEqPage>(c, m_state.outputs[c], m_sink);
    m_outEq[c]->SetNotifyHandler(
        [this](int channel, int item, int value) { GangNotify(channel, item, value); });
    m_pages[kOutEqSlot + c] = m_outEq[c].get();
  }
  m_visible = SubPageRef{SubPage::OutEq, 0};
  RefillCrossoverFields();
}

void PageHost::SetEditor(SetupEditor* editor) {
  m_editor = editor;
  for (auto& page : m_outEq) page->SetEditor(editor);
}

void PageHost::AcceptGangDialog(const GangDialogModel& dialog) {
  if (m_editor == nullptr) {
    dialog.Accept(m_state.ganging, m_sink);
    return;
  }
  // The rows and the switch are one edit; the closing command is no parameter.
  EditGroup group;
  const GangingTable& table = dialog.Copy();
  for (int r = 0; r < kGangSize; ++r) {
    ParamValue bits;
    bits.f[0] = table.RowBits(r);
    group.edits.push_back(m_editor->Change(ParamRef{Param::GangRow, r}, bits));
  }
  group.edits.push_back(
      m_editor->ChangeWord(ParamRef{Param::GangingEnabled}, table.enabled != 0 ? 1 : 0));
  m_editor->Apply(group);
  m_sink.SendLongCommand4(kGangCloseCode, 0, 0, 0, 0);
}

OutEqPage& PageHost::OutEq(int channel) {
  return *m_outEq[std::clamp(channel, 0, kOutputCount - 1)];
}

int PageHost::SlotIndex(PageKind kind, int channel) {
  switch (kind) {
    case PageKind::Main:
      return kMainSlot;
    case PageKind::Mic:
      return kMicSlot;
    case PageKind::Echo:
      return kEchoSlot;
    case PageKind::Reverb:
      return kReverbSlot;
    case PageKind::Matrix:
      return ValidOutput(channel) ? kMatrixSlot + channel : -1;
    case PageKind::OutEq:
      return ValidOutput(channel) ? kOutEqSlot + channel : -1;
  }
  return -1;
}

bool PageHost::RegisterPage(PageKind kind, int channel, PageLogic* page) {
  if (kind == PageKind::OutEq) return false;
  const int slot = SlotIndex(kind, channel);
  if (slot < 0) return false;
  m_pages[slot] = page;
  return true;
}

PageLogic* PageHost::Page(PageKind kind, int channel) const {
  const int slot = SlotIndex(kind, channel);
  return slot < 0 ? nullptr : m_pages[slot];
}

void PageHost::RefreshPage(PageLogic* page) {
  if (page == nullptr) return;
  page->RefreshControls();
  page->RecomputeCurves();
}

// ---- sub-pages -------------------------------------------------------------------------------

void PageHost::ShowSubPage(SubPage kind, int channel) {
  switch (kind) {
    case SubPage::OutEq:
      if (!ValidOutput(channel)) return;
      RefreshPage(m_outEq[channel].get());
      m_state.selectedChannel = channel;
      RefillCrossoverFields();
      break;
    case SubPage::Mic:
      channel = 0;
      RefreshPage(Page(PageKind::Mic, 0));
      m_state.selectedChannel = kMicSelected;
      RefillCrossoverFields();
      break;
    case SubPage::Matrix:
      if (!ValidOutput(channel)) return;
      RefreshPage(Page(PageKind::Matrix, channel));
      break;
    case SubPage::Echo:
      channel = 0;
      RefreshPage(Page(PageKind::Echo, 0));
      break;
    case SubPage::Reverb:
      channel = 0;
      RefreshPage(Page(PageKind::Reverb, 0));
      break;
  }
  m_visible = SubPageRef{kind, channel};
  if (m_callbacks.subPageChanged) m_callbacks.subPageChanged();
}

void PageHost::RefillCrossoverFields() {
  const int s = m_state.selectedChannel;
  const PassFilter* hpf = nullptr;
  const PassFilter* lpf = nullptr;
  if (ValidOutput(s)) {
    hpf = &m_state.outputs[s].hpf;
    lpf = &m_state.outputs[s].lpf;
  } else if (s == kMicSelected) {
    hpf = &m_state.mic.hpf;
    lpf = &m_state.mic.lpf;
  } else {
    return;  // a selection from outside that names no channel
  }
  MainPageRecord& main = m_state.mainPage;
  main.selectedHpfType = hpf->type;
  main.selectedHpfFreq = hpf->freq;
  main.selectedLpfType = lpf->type;
  main.selectedLpfFreq = lpf->freq;
  if (m_callbacks.crossoverChanged) m_callbacks.crossoverChanged();
}

// ---- overlapping records ---------------------------------------------------------------------

// ---- ganging ---------------------------------------------------------------------------------

namespace {

// Copies what a change item names from one channel record into another; false for items
// that carry nothing to copy.
bool KnownItem(int item) {
  return item == kItemVolume || item == kItemHpf || item == kItemLpf ||
         (item >= kItemBandFirst && item < kItemBandFirst + kOutputBandCount) ||
         (item >= kItemDelay && item <= kItemMute);
}

void CopyItem(int item, const OutChannelRecord& from, OutChannelRecord& to) {
  if (item == kItemVolume) {
    to.volume = from.volume;
  } else if (item == kItemHpf) {
    to.hpf.type = from.hpf.type;  // the type only: every channel keeps its own frequency
  } else if (item == kItemLpf) {
    to.lpf.type = from.lpf.type;
  } else if (item >= kItemBandFirst && item < kItemBandFirst + kOutputBandCount) {
    const int b = item - kItemBandFirst;
    to.bands[b] = from.bands[b];
  } else if (item == kItemPhase) {
    to.phase = from.phase;
  } else if (item == kItemMute) {
    to.mute = from.mute;
  }
  // 127 to 129 carry nothing.
}

}  // namespace

void PageHost::GangNotify(int channel, int item, int value) {
  (void)value;  // the change is read back from the channel's record
  if (m_state.ganging.enabled == 0) return;
  if (!ValidOutput(channel) || !KnownItem(item)) return;
  const GangResolution gang = ResolveGang(m_state.ganging, channel);
  if (gang.status != GangResolution::Status::Ganged) {
    if (m_callbacks.messageBox) m_callbacks.messageBox(kGangingErrorText);
    return;
  }
  const OutChannelRecord& from = m_state.outputs[channel];
  std::string status = "Output ch " + std::to_string(channel + 1);
  // The processor copies the change to the gang itself: the partners' records follow
  // without a frame.
  Setup copied = m_state;
  std::vector<int> partners;
  for (int j = 0; j < kOutputCount; ++j) {
    if (j == channel || !gang.Contains(j)) continue;
    CopyItem(item, from, copied.outputs[j]);
    partners.push_back(j);
  }
  if (m_editor != nullptr) {
    EditGroup group = m_editor->EditsTo(copied);
    for (Edit& edit : group.edits) edit.send = EditSend::None;
    m_editor->Apply(group);
  } else {
    static_cast<Setup&>(m_state) = copied;
  }
  for (const int j : partners) {
    m_outEq[j]->RecomputeItemCurve(item);
    status += "+" + std::to_string(j + 1);
  }
  if (m_callbacks.statusText) m_callbacks.statusText(status);
}

void PageHost::ApplyCrossover(CrossoverFilter filter, int channel) {
  EditScope scope(m_editor);
  const MainPageRecord& main = m_state.mainPage;
  const bool high = filter == CrossoverFilter::Hpf;
  if (ValidOutput(channel)) {
    OutChannelRecord& rec = m_state.outputs[channel];
    // Both types follow the lists, whichever filter was named; only that one is sent.
    const PassFilter hpf{main.selectedHpfType, rec.hpf.freq};
    const PassFilter lpf{main.selectedLpfType, rec.lpf.freq};
    if (m_editor != nullptr) {
      const PassFilter& other = high ? lpf : hpf;
      ParamValue v;
      v.f[kFilterType] = other.type;
      v.f[kFilterFreq] = other.freq;
      m_editor->Apply(m_editor->Change(
          ParamRef{high ? Param::OutputLpf : Param::OutputHpf, channel}, v, EditSend::None));
    } else {
      rec.hpf.type = hpf.type;
      rec.lpf.type = lpf.type;
    }
    if (high) {
      m_outEq[channel]->SetHpf(hpf);
    } else {
      m_outEq[channel]->SetLpf(lpf);
    }
  } else if (channel == kMicSelected) {
    MicRecord& mic = m_state.mic;
    if (m_editor != nullptr) {
      // Both types follow the lists; only the named filter is sent.
      EditGroup group;
      for (const bool h : {true, false}) {
        const PassFilter& f = h ? mic.hpf : mic.lpf;
        ParamValue v;
        v.f[kFilterType] = h ? main.selectedHpfType : main.selectedLpfType;
        v.f[kFilterFreq] = f.freq;
        group.edits.push_back(m_editor->Change(ParamRef{h ? Param::MicHpf : Param::MicLpf}, v,
                                               h == high ? EditSend::Queue : EditSend::None));
      }
      m_editor->Apply(group);
    } else {
      mic.hpf.type = main.selectedHpfType;
      mic.lpf.type = main.selectedLpfType;
      const PassFilter& f = high ? mic.hpf : mic.lpf;
      m_sink.SendLongCommand4(CommandCode(high ? Param::MicHpf : Param::MicLpf), f.type, f.freq,
                              0, 0);
    }
    if (PageLogic* page = Page(PageKind::Mic, 0))
      page->RecomputeItemCurve(high ? kItemHpf : kItemLpf);
  }
}

// ---- sync end --------------------------------------------------------------------------------

const std::array<PageSlot, PageHost::kPageSlotCount>& PageHost::SyncRefreshOrder() {
  static const std::array<PageSlot, kPageSlotCount> order = [] {
    std::array<PageSlot, kPageSlotCount> o{};
    int n = 0;
    o[n++] = {PageKind::Main, 0};
    for (int c = 0; c < kOutputCount; ++c) o[n++] = {PageKind::Matrix, c};
    o[n++] = {PageKind::Mic, 0};
    for (int c = 0; c < kOutputCount; ++c) o[n++] = {PageKind::OutEq, c};
    o[n++] = {PageKind::Reverb, 0};
    o[n++] = {PageKind::Echo, 0};
    return o;
  }();
  return order;
}

void PageHost::RefreshAfterSync() {
  RefillCrossoverFields();
  for (const PageSlot& slot : SyncRefreshOrder()) RefreshPage(Page(slot.kind, slot.channel));
}

int PageHost::CopySourceChannel() const {
  const int s = m_state.selectedChannel;
  return ValidOutput(s) ? s : 0;
}

}  // namespace vemora
