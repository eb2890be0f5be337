/*
 * Holds the channel copy dialog's choices and carries out the copy. The model keeps one source
 * channel, per-channel destination ticks and the item ticks. BuildChannelCopy applies the copy to
 * the working setup at once as one edit group, then returns a paced sequence that sends each
 * destination's record and refreshes the affected views after the last send.
 */
#include "pages/channel_copy.h"

#include <algorithm>

#include "pages/editor_session.h"

namespace vemora {

namespace {

bool ValidChannel(int channel) {
  return channel >= 0 && channel < kOutputCount;
}

}  // namespace

ChannelCopyModel::ChannelCopyModel(int source) {
  SetSource(source);
}

void ChannelCopyModel::SetSource(int source) {
  m_source = std::clamp(source, 0, kOutputCount - 1);
  // A source can never also be a destination. Ticks on other channels survive a change of source,
  // and the old source's own box was already cleared when it became the source.
  m_destinations[static_cast<std::size_t>(m_source)] = false;
}

bool ChannelCopyModel::DestinationEnabled(int channel) const {
  return ValidChannel(channel) && channel != m_source;
}

bool ChannelCopyModel::Destination(int channel) const {
  // The enabled check also keeps out-of-range indexes away from the array.
  return DestinationEnabled(channel) && m_destinations[static_cast<std::size_t>(channel)];
}

void ChannelCopyModel::SetDestination(int channel, bool on) {
  if (!DestinationEnabled(channel)) return;
  m_destinations[static_cast<std::size_t>(channel)] = on;
}

bool ChannelCopyModel::AnyDestination() const {
  for (int c = 0; c < kOutputCount; ++c) {
    if (Destination(c)) return true;
  }
  return false;
}

PacedSequence BuildChannelCopy(EditorSession& session, const ChannelCopyModel& model) {
  EditorState& state = session.State();
  const int s = model.Source();
  const ChannelCopyItems& items = model.Items();
  Setup target = state;
  // Read from the unmodified working state. The source is never a destination, so its record is
  // the same in both.
  const OutChannelRecord& source = state.outputs[static_cast<std::size_t>(s)];
  for (int k = 0; k < kOutputCount; ++k) {
    if (!model.Destination(k)) continue;
    OutChannelRecord& dest = target.outputs[static_cast<std::size_t>(k)];
    if (items.peq) dest.bands = source.bands;
    if (items.delay) dest.delay = source.delay;
    if (items.filters) {
      dest.hpf = source.hpf;
      dest.lpf = source.lpf;
    }
  }
  // The records change at once; the paced sends below carry them to the processor.
  EditGroup group = session.Editor().EditsTo(target);
  // No frame leaves per edit: the whole records are pushed by the paced sequence below.
  for (Edit& edit : group.edits) edit.send = EditSend::None;
  session.Editor().Apply(group);
  // An empty group records no history step, so only a real step is marked as paced.
  if (!group.Empty()) session.Editor().MarkLastStepPaced();

  const int ganging = CommandCode(Param::GangingEnabled);
  const bool ganged = state.ganging.enabled != 0;
  PacedSequence seq;
  // The ganging-off frame goes out immediately, before any record is sent.
  if (ganged) seq.Short(0, SendMode::Now, ganging, 0);
  bool any = false;
  for (int k = 0; k < kOutputCount; ++k) {
    if (!model.Destination(k)) continue;
    // The whole record goes, whichever items were ticked.
    seq.Append(session.OutEq(k).BuildSendAllSequence());
    any = true;
  }
  // A fresh empty sequence is returned, dropping the ganging-off frame queued above.
  if (!any) return PacedSequence();
  if (ganged) seq.Short(0, SendMode::AfterQueue, ganging, 1);
  // What the window shows of the copied records follows once they are all sent.
  const bool curves = items.peq || items.filters;
  const bool delay = items.delay;
  // Copied out of the model by value, because the action runs after the dialog's model may be
  // gone.
  std::array<bool, kOutputCount> copied{};
  for (int k = 0; k < kOutputCount; ++k) copied[static_cast<std::size_t>(k)] = model.Destination(k);
  seq.Action(0, [&session, curves, delay, copied] {
    PageHost& host = session.Host();
    // Every copied page is up to date when it is next shown.
    for (int k = 0; k < kOutputCount; ++k) {
      if (copied[static_cast<std::size_t>(k)]) session.OutEq(k).RecomputeCurves();
    }
    if (curves) {
      // Only a PEQ or filter copy changes what the crossover fields and the selected channel's
      // controls and curves show.
      host.RefillCrossoverFields();
      const int selected = session.State().selectedChannel;
      if (ValidChannel(selected)) {
        OutEqPage& page = session.OutEq(selected);
        page.RefreshControls();
        page.RecomputeCurves();
      }
    }
    if (delay) {
      // A delay copy changes only what the main page and its strips show.
      session.Main().Strips().Refresh();
      session.Main().RefreshMainPage();
    }
  });
  return seq;
}

}  // namespace vemora
