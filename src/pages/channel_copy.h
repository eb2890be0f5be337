#pragma once
// Logic of the channel copy dialog `CQN12ChCopyDlg`: which channel is the source, which are
// destinations, which items go over, and the copy itself, which changes the destination
// records and pushes each of them whole to the processor as one paced task.
#include <array>

#include "model/records.h"
#include "pages/paced_sequence.h"

namespace vemora {

class EditorSession;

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

// The copy as one edit group applied at once: every ticked destination takes the ticked items
// of the source. Returns the sequence that sends each destination's whole record, destinations
// in ascending order, followed by the refresh of what the main page shows. With ganging on,
// the sequence switches the processor's ganging off first and back on last, so the processor
// does not copy a destination onto its gang partners behind the editor's back.
PacedSequence BuildChannelCopy(EditorSession& session, const ChannelCopyModel& model);

}  // namespace vemora
