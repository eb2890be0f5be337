/*
 * Holds the window's sub-pages in a slot array, creates the per-channel output EQ pages itself,
 * and tracks which sub-page is visible and which channel is selected. Other pages register into
 * their slots; ShowSubPage refreshes the page it shows and moves the selection for output EQ and
 * the microphone. The host keeps the main page record's crossover fields filled from the selected
 * channel's filters, refilling them on selection and on any change to that channel's pass filters.
 * It also spreads an output EQ edit to the channel's gang and applies the crossover lists to an
 * output channel or the microphone.
 */
#include "pages/page_host.h"

#include <algorithm>

#include "model/gang_rule.h"
#include "pages/ganging.h"
#include "pages/input_gain.h"
#include "pages/matrix_page.h"
#include "texts/ui_text.h"

namespace vemora {
namespace {

// Slots: main, mic, echo and reverb first, then one matrix slot per output from 4, then one output
// EQ slot per output; channel 3's matrix is slot 7 and its EQ slot is kMatrixSlot + kOutputCount +
// 3.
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

PageHost::PageHost(SetupEditor& editor) : m_editor(editor), m_state(editor.State()) {
  for (int c = 0; c < kOutputCount; ++c) {
    m_outEq[c] = std::make_unique<OutEqPage>(c, m_editor);
    // Each EQ page's edits of a gang's source go to FollowGang.
    connect(m_outEq[c].get(), &OutEqPage::gangSourceEdited, this, &PageHost::FollowGang);
    m_pages[kOutEqSlot + c] = m_outEq[c].get();
  }
  // The view starts on channel 0's EQ page, while the crossover fields are filled from whatever
  // channel the state already has selected.
  m_visible = SubPageRef{SubPage::OutEq, 0};
  RefillCrossoverFields();
  // The crossover column shows the selected channel's filters, whoever changed them.
  for (const Param param : {Param::OutputHpf, Param::OutputLpf, Param::MicHpf, Param::MicLpf}) {
    const bool mic = param == Param::MicHpf || param == Param::MicLpf;
    // Microphone families refill only while the microphone is selected; output families refill
    // only when a changed ref's channel is the selected one. A change triggers at most one refill,
    // however many refs it holds.
    m_editor.Bindings().BindFamily(this, param, [this, mic](const SetupChange& change) {
      for (const ParamRef& ref : change.refs) {
        const bool shown =
            mic ? m_state.selectedChannel == kMicSelected : ref.a == m_state.selectedChannel;
        if (!shown) continue;
        RefillCrossoverFields();
        return;
      }
    });
  }
}

OutEqPage& PageHost::OutEq(int channel) {
  // Out-of-range channels are clamped: -1 gives channel 0's page and any channel past the end
  // gives the last one.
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
      // An invalid channel gives -1, so Page returns null and RegisterPage refuses.
      return ValidOutput(channel) ? kMatrixSlot + channel : -1;
    case PageKind::OutEq:
      return ValidOutput(channel) ? kOutEqSlot + channel : -1;
  }
  return -1;
}

bool PageHost::RegisterPage(PageKind kind, int channel, PageLogic* page) {
  // Output EQ slots belong to the pages the host made and cannot be replaced.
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
  // A slot no page registered for gives null, which is skipped.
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
      // Single-instance pages always record channel 0, whatever channel was passed.
      channel = 0;
      RefreshPage(Page(PageKind::Mic, 0));
      m_state.selectedChannel = kMicSelected;
      RefillCrossoverFields();
      break;
    case SubPage::Matrix:
      // A matrix page leaves the selection, and with it the crossover column, unchanged.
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
  // An invalid output channel returned earlier, so the visible page and the signal stay unchanged.
  m_visible = SubPageRef{kind, channel};
  emit subPageChanged();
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
  // The crossover column reads these four record fields, so it follows the selection.
  main.selectedHpfType = hpf->type;
  main.selectedHpfFreq = hpf->freq;
  main.selectedLpfType = lpf->type;
  main.selectedLpfFreq = lpf->freq;
  emit crossoverChanged();
}

// ---- ganging ---------------------------------------------------------------------------------

EditGroup GangShareOf(const SetupEditor& editor, const ParamRef& ref, const ParamValue& after) {
  EditGroup group;
  const GangingTable& table = editor.State().ganging;
  // With ganging off, or the channel in no gang, the group holds no edits.
  if (table.enabled == 0) return group;
  const GangResolution gang = ResolveGang(table, ref.a);
  if (gang.status != GangResolution::Status::Ganged) return group;
  for (const auto& [partner, value] : GangPartnerValues(editor.State(), ref, after, gang.members)) {
    // Partners change in the records only; EditSend::None sends nothing for them here.
    group.edits.push_back(editor.Change(partner, value, EditSend::None));
  }
  return group;
}

void PageHost::FollowGang(const ParamRef& ref) {
  if (m_state.ganging.enabled == 0) return;
  const int channel = ref.a;
  if (!ValidOutput(channel)) return;
  const GangResolution gang = ResolveGang(m_state.ganging, channel);
  // Ganging is on but the channel is in no gang: the message is shown and nothing changes.
  if (gang.status != GangResolution::Status::Ganged) {
    emit messageBox(kGangingErrorText);
    return;
  }
  // m_lastGang holds 1-based numbers, the edited channel first and then its partners in ascending
  // order: channel 2 ganged with 0 and 5 gives 3, 1, 6.
  m_lastGang = {channel + 1};
  for (int j = 0; j < kOutputCount; ++j) {
    if (j != channel && gang.Contains(j)) m_lastGang.push_back(j + 1);
  }
  // The partners' pages redraw from the notification.
  m_editor.Apply(GangShareOf(m_editor, ref, m_editor.Value(ref)));
  emit statusText(GangStatusText(false));
}

std::string PageHost::GangStatusText(bool chinese) const {
  if (m_lastGang.empty()) return {};
  std::string channels;
  // The channels are joined with "+", as in "3+1+6".
  for (const int c : m_lastGang) channels += (channels.empty() ? "" : "+") + std::to_string(c);
  return Tr("page_host", "Output ch %1").Fill(chinese, channels);
}

void PageHost::ApplyCrossover(CrossoverFilter filter, int channel) {
  // Both types follow the lists, whichever filter was named; only that one is sent.
  EditScope scope(&m_editor);
  const MainPageRecord& main = m_state.mainPage;
  const bool high = filter == CrossoverFilter::Hpf;
  if (ValidOutput(channel)) {
    const OutChannelRecord& rec = m_state.outputs[channel];
    // Types come from the lists and frequencies from the record, so only the types can change
    // here.
    const PassFilter hpf{main.selectedHpfType, rec.hpf.freq};
    const PassFilter lpf{main.selectedLpfType, rec.lpf.freq};
    // The other filter's type is stored without being sent; the named filter is handed to the
    // channel's EQ page.
    m_editor.Apply(m_editor.Change({high ? Param::OutputLpf : Param::OutputHpf, channel},
                                   FilterValue(high ? lpf : hpf), EditSend::None));
    if (high) {
      m_outEq[channel]->SetHpf(hpf);
    } else {
      m_outEq[channel]->SetLpf(lpf);
    }
  } else if (channel == kMicSelected) {
    const MicRecord& mic = m_state.mic;
    EditGroup group;
    // For the microphone both filters go in one group, and only the named one is queued for
    // sending.
    for (const bool h : {true, false}) {
      const PassFilter f{h ? main.selectedHpfType : main.selectedLpfType,
                         h ? mic.hpf.freq : mic.lpf.freq};
      group.edits.push_back(m_editor.Change({h ? Param::MicHpf : Param::MicLpf}, FilterValue(f),
                                            h == high ? EditSend::Queue : EditSend::None));
    }
    m_editor.Apply(group);
  }
}

int PageHost::CopySourceChannel() const {
  const int s = m_state.selectedChannel;
  // Anything but an output channel, the microphone included, falls back to channel 0.
  return ValidOutput(s) ? s : 0;
}

}  // namespace vemora
