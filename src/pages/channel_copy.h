#pragma once
// Logic of the channel copy dialog `CQN12ChCopyDlg`: which channel is the source, which are
// destinations, which items go over, and the copy itself, which changes the destination
// records and pushes each of them whole to the processor as one paced task.
#include <array>

#include "model/records.h"
#include "pages/paced_sequence.h"

namespace vemora {

class EditorSession;

constexpr const char* kCopyQuestion = "Copy/是否复制 ?";

struct ChannelCopyItems {
  bool peq = false;
  bool delay = false;
  bool filters = false;  // "HPF/LPF"
};

class ChannelCopyModel {
 public:
  explicit ChannelCopyModel(int source = 0);

  // The source's own destination box is cleared and disabled; the others are enabled.
  void SetSource(int source);  // clamped into 0..11
  int Source() const { return m_source; }
  bool DestinationEnabled(int channel) const;
  bool Destination(int channel) const;
  void SetDestination(int channel, bool on);  // ignored for the source or outside 0..11
  ChannelCopyItems& Items() { return m_items; }
  const ChannelCopyItems& Items() const { return m_items; }
  bool AnyDestination() const;

 private:
  int m_source = 0;
  std::array<bool, kOutputCount> m_destinations{};
  ChannelCopyItems m_items;
};

// The copy's effect on the records: the source takes its delay from the main page (as the
// dialog always did, before asking), then every ticked destination in ascending order takes the
// ticked items. Returns the sequence that sends each destination's whole record, destinations
// in ascending order, followed by the refresh of what the main page shows.
PacedSequence BuildChannelCopy(EditorSession& session, const ChannelCopyModel& model);
// The part that runs before the question: the source's delay from the main page.
void TakeSourceDelay(EditorState& state, int source);

}  // namespace vemora
