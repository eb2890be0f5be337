#pragma once
// Working offline, then comparing on connect. What the user edits while no processor listens
// stays the user's over the next sync's end; what the processor then reports otherwise is listed
// page by page, and the user either sends their values or takes the processor's.
#include <QObject>
#include <string>
#include <vector>

#include "link/device_link.h"
#include "model/setup.h"
#include "pages/paced_sequence.h"
#include "pages/setup_editor.h"

namespace vemora {

class EditorSession;

// Whether frames reach a processor: a device is open (syncing, synced, or a sync stalled).
bool ProcessorListens(DeviceLink& link);

// The parameters edited that the processor has not taken yet. Edits made while no processor
// listens are kept over the next sync's end and compared with what it reports. Edits made while
// a sync runs went out at once, but its replies may predate them: they are only kept over its
// end. The link holds both back from the sync's replies.
class OfflineEdits : public QObject {
  Q_OBJECT

 public:
  // Both must outlive the tracker.
  OfflineEdits(SetupEditor& editor, DeviceLink& link, QObject* parent = nullptr);

  // Edited while no processor listened, in the order first edited.
  std::vector<ParamRef> Edited() const;
  // The fields of `ref` the user set while no processor listened (none for another parameter).
  FieldMask EditedFields(const ParamRef& ref) const;
  // Of those, the ones the processor reports otherwise in a field the user set and a command
  // can set, in map order.
  std::vector<ParamRef> Differing() const;
  // The user's value of an edited parameter: the fields the user set, the processor's others.
  ParamValue Mine(const ParamRef& ref) const;
  // A sync ended: what was sent while it ran is the processor's now.
  void SyncFinished();
  // The user chose, or nothing differed: nothing is held back any more.
  void Clear();

 private:
  void OnSetupChanged(const SetupChange& change);
  void Publish();

  SetupEditor& m_editor;
  DeviceLink& m_link;
  std::vector<HeldParam> m_edited;
  std::vector<ParamRef> m_sentDuringSync;
};

// One parameter both sides hold a value of.
struct ComparisonRow {
  ParamRef ref;
  ParamValue mine;
  ParamValue processor;
};

// A row's texts in user units: the fields that differ, each with its name where it has one.
struct ComparisonRowText {
  std::string label;  // "CH3 volume"
  std::string mine;   // "-10.0 dB", "freq 1000 Hz, gain +3.0 dB"
  std::string processor;
};

struct ComparisonPage {
  std::string heading;  // "Output CH3", "Microphone"
  std::vector<ComparisonRowText> rows;
};

// The page a parameter is edited on, as the comparison heads it.
std::string ComparisonHeading(const ParamRef& ref, bool chinese);
ComparisonRowText RowText(const ComparisonRow& row, bool chinese);

// The comparison after a sync: the parameters edited offline that the processor reports
// otherwise, and what each of the user's two choices does. Either choice ends the offline
// tracking; the working setup and the processor agree afterwards.
class SetupComparison {
 public:
  // Takes the rows from the session as it stands; the session must outlive the comparison.
  explicit SetupComparison(EditorSession& session);

  bool Empty() const { return m_rows.empty(); }
  const std::vector<ComparisonRow>& Rows() const { return m_rows; }
  std::vector<ParamRef> Params() const;
  // Page by page, in the order of the editor's pages: main page and inputs, ganging, microphone,
  // echo, reverb, output channels 1 to 12.
  std::vector<ComparisonPage> Pages(bool chinese) const;

  // "Send mine to the processor": one paced push of the rows' parameters as one task, and one
  // undo step whose undo pushes the processor's values back. False, and nothing happens, when
  // there is nothing to send or another task runs.
  bool SendMine(PacedExecutor::DoneFn onDone = {});
  // The push SendMine runs: a channel that shares no gang needs no ganging off and on around
  // its frames, as the processor has nothing to copy it to.
  PacedSequence BuildPush() const;
  // "Keep the processor's": the working values take the processor's, nothing is sent, the pages
  // redraw. The offline values go for good: no undo step, no A/B slot keeps them.
  void KeepProcessors();

 private:
  EditorSession& m_session;
  std::vector<ComparisonRow> m_rows;
};

}  // namespace vemora
