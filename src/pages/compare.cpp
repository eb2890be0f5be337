/*
 * Tracks which parameters and fields the user changed while the processor was not synced, and
 * compares them with what the processor reports. OfflineEdits follows every setup change that is
 * not the processor's own, keeps per-parameter field masks and hands the editor the combined list
 * to hold back. SetupComparison turns the parameters that still differ into rows ordered by page.
 * It then either pushes the user's values as one paced, undoable task or adopts the processor's
 * values without an undo step.
 */
#include "pages/compare.h"

#include <algorithm>
#include <utility>

#include "pages/edit_text.h"
#include "pages/editor_session.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

bool Contains(const std::vector<ParamRef>& refs, const ParamRef& ref) {
  return std::find(refs.begin(), refs.end(), ref) != refs.end();
}

void AddOnce(std::vector<ParamRef>& refs, const ParamRef& ref) {
  // Keeps each reference at most once, so Remove needs to erase only the first match.
  if (!Contains(refs, ref)) refs.push_back(ref);
}

bool Remove(std::vector<ParamRef>& refs, const ParamRef& ref) {
  const auto it = std::find(refs.begin(), refs.end(), ref);
  if (it == refs.end()) return false;
  refs.erase(it);
  return true;
}

// Output pages follow the five fixed pages: output channel index a gets order 5 + a, so channel
// index 2 gets order 7.
constexpr int kOutputPagesFirst = 5;

// The editor's page order: main page and inputs, ganging, microphone, echo, reverb, outputs.
int PageOrder(const ParamRef& ref) {
  switch (Info(ref.param).section) {
    case DocSection::Inputs:
    // The main page and the inputs share one heading.
    case DocSection::Top:
      return 0;
    case DocSection::Ganging:
      return 1;
    case DocSection::Mic:
      return 2;
    case DocSection::Echo:
      return 3;
    case DocSection::Reverb:
      return 4;
    case DocSection::Outputs:
      break;
  }
  return kOutputPagesFirst + ref.a;
}

std::string FieldsText(const ParamRef& ref, const ParamValue& value, const ParamValue& other,
                       bool chinese) {
  const int fields = FieldCount(ref.param);
  // A single-field parameter always shows its value, even when it equals the other side.
  if (fields == 1) return FieldValueText(ref, 0, value.f[0], chinese);
  std::string text;
  for (int f = 0; f < fields; ++f) {
    const auto i = static_cast<std::size_t>(f);
    // For multi-field parameters only the differing fields are listed, each as an optional label
    // and its value, joined by ", ". It returns an empty text when no field differs.
    if (value.f[i] == other.f[i]) continue;
    if (!text.empty()) text += ", ";
    const std::string label = FieldLabel(ref, f, chinese);
    if (!label.empty()) text += label + " ";
    text += FieldValueText(ref, f, value.f[i], chinese);
  }
  return text;
}

}  // namespace

bool ProcessorListens(DeviceLink& link) {
  // The state says syncing only once the processor answers; frames leave from the open on.
  return link.UsbConnected() && link.Transport().IsOpen();
}

// ---- offline edits ---------------------------------------------------------------------------

OfflineEdits::OfflineEdits(SetupEditor& editor, DeviceLink& link, QObject* parent)
    : QObject(parent), m_editor(editor), m_link(link) {
  // Every change, whatever its origin, arrives through this one signal.
  connect(&m_editor, &SetupEditor::setupChanged, this, &OfflineEdits::OnSetupChanged);
}

namespace {

std::vector<HeldParam>::iterator FindHeld(std::vector<HeldParam>& held, const ParamRef& ref) {
  return std::find_if(held.begin(), held.end(),
                      [&ref](const HeldParam& h) { return h.ref == ref; });
}

bool RemoveHeld(std::vector<HeldParam>& held, const ParamRef& ref) {
  const auto it = FindHeld(held, ref);
  if (it == held.end()) return false;
  held.erase(it);
  return true;
}

// The fields a group changed of `ref`.
FieldMask ChangedFields(const EditGroup& group, const ParamRef& ref) {
  FieldMask fields = 0;
  for (const Edit& edit : group.edits) {
    if (!(edit.ref == ref)) continue;
    for (std::size_t f = 0; f < edit.after.f.size(); ++f) {
      // Bit f marks field f. An edit changing fields 0 and 2 gives mask 5, and several edits of
      // the same reference add their bits together.
      if (edit.before.f[f] != edit.after.f[f]) fields |= FieldMask{1} << f;
    }
  }
  return fields;
}

bool DifferIn(const ParamValue& a, const ParamValue& b, FieldMask fields) {
  for (std::size_t f = 0; f < a.f.size(); ++f) {
    // Only fields in the mask are compared, so mask 0 never differs.
    if ((fields >> f & 1U) != 0 && a.f[f] != b.f[f]) return true;
  }
  return false;
}

}  // namespace

void OfflineEdits::OnSetupChanged(const SetupChange& change) {
  // Only the user's side counts: what the processor reported is the processor's already.
  if (change.origin == Origin::Processor) return;
  const std::vector<ParamRef>& refs = change.refs;
  const bool connected = m_link.Connection() == ConnectionState::Connected;
  const bool listens = ProcessorListens(m_link);
  bool changed = false;
  // In each branch the removal is written before `|| changed`, so it still runs when `changed` is
  // already true.
  for (const ParamRef& ref : refs) {
    if (connected) {
      // Sent to a synced processor: the newer value is the processor's.
      changed = RemoveHeld(m_edited, ref) || changed;
      changed = Remove(m_sentDuringSync, ref) || changed;
    } else if (listens) {
      // Sent while the processor was syncing: the whole parameter moves to the sent list and is
      // published again, even when it was listed already.
      changed = RemoveHeld(m_edited, ref) || changed;
      AddOnce(m_sentDuringSync, ref);
      changed = true;
    } else {
      // Only the fields the user set are theirs: the rest of a band is whatever the processor
      // runs, not the editor's start-up values.
      const FieldMask fields = ChangedFields(m_editor.LastGroup(), ref);
      Remove(m_sentDuringSync, ref);
      if (fields == 0) continue;
      const auto it = FindHeld(m_edited, ref);
      if (it == m_edited.end()) {
        m_edited.push_back(HeldParam{ref, fields});
      } else {
        it->fields |= fields;
      }
      changed = true;
    }
  }
  if (changed) Publish();
}

// A parameter sent during sync holds back all its fields, overriding any partial mask from offline
// edits.
void OfflineEdits::Publish() {
  std::vector<HeldParam> keep = m_edited;
  for (const ParamRef& ref : m_sentDuringSync) {
    const auto it = FindHeld(keep, ref);
    if (it == keep.end()) {
      keep.push_back(HeldParam{ref, kAllFields});
    } else {
      it->fields = kAllFields;
    }
  }
  m_editor.HoldBackFields(std::move(keep));
}

std::vector<ParamRef> OfflineEdits::Edited() const {
  std::vector<ParamRef> refs;
  refs.reserve(m_edited.size());
  for (const HeldParam& h : m_edited) refs.push_back(h.ref);
  return refs;
}

FieldMask OfflineEdits::EditedFields(const ParamRef& ref) const {
  for (const HeldParam& h : m_edited) {
    if (h.ref == ref) return h.fields;
  }
  return 0;
}

ParamValue OfflineEdits::Mine(const ParamRef& ref) const {
  const EditorState& state = m_editor.State();
  const FieldMask fields = EditedFields(ref);
  const ParamValue working = GetParam(state, ref);
  // Starts from the processor's value and takes only the edited fields from the working state.
  // With mask 0b010, field 1 comes from the working state and the others from the processor.
  ParamValue mine = GetParam(state.processor, ref);
  for (std::size_t f = 0; f < mine.f.size(); ++f) {
    if ((fields >> f & 1U) != 0) mine.f[f] = working.f[f];
  }
  return mine;
}

std::vector<ParamRef> OfflineEdits::Differing() const {
  const EditorState& state = m_editor.State();
  std::vector<ParamRef> out;
  // Parameters only in the sent list have no edited fields, so with no offline edits nothing can
  // differ.
  if (m_edited.empty()) return out;
  for (const ParamRef& ref : DifferingFromProcessor(state.processor, state)) {
    const FieldMask fields = EditedFields(ref);
    // A difference in a field the user never set does not make a row.
    if (DifferIn(GetParam(state, ref), GetParam(state.processor, ref), fields)) {
      out.push_back(ref);
    }
  }
  return out;
}

void OfflineEdits::SyncFinished() {
  // Those parameters reached a syncing processor. Dropping them stops holding them back, and
  // publishing is skipped when nothing changes.
  if (m_sentDuringSync.empty()) return;
  m_sentDuringSync.clear();
  Publish();
}

void OfflineEdits::Clear() {
  m_edited.clear();
  m_sentDuringSync.clear();
  // Publishes an empty list, so the editor holds nothing back.
  Publish();
}

// ---- texts -----------------------------------------------------------------------------------

std::string ComparisonHeading(const ParamRef& ref, bool chinese) {
  switch (PageOrder(ref)) {
    case 0:
      return Tr("compare", "Main page / inputs").In(chinese);
    case 1:
      return Tr("compare", "Ganging").In(chinese);
    case 2:
      return Tr("compare", "Microphone").In(chinese);
    case 3:
      return Tr("compare", "Echo").In(chinese);
    case 4:
      return Tr("compare", "Reverb").In(chinese);
    default:
      break;
  }
  // Output headings number channels from 1: channel index 0 shows as "Output CH1".
  return Tr("compare", "Output CH").In(chinese) + std::to_string(ref.a + 1);
}

ComparisonRowText RowText(const ComparisonRow& row, bool chinese) {
  // Both texts compare the same pair of values, so each side lists the same fields.
  return ComparisonRowText{ParamLabel(row.ref, chinese),
                           FieldsText(row.ref, row.mine, row.processor, chinese),
                           FieldsText(row.ref, row.processor, row.mine, chinese)};
}

// ---- the comparison --------------------------------------------------------------------------

SetupComparison::SetupComparison(EditorSession& session) : m_session(session) {
  const EditorState& state = session.State();
  const OfflineEdits& offline = session.Offline();
  for (const ParamRef& ref : offline.Differing()) {
    m_rows.push_back(ComparisonRow{ref, offline.Mine(ref), GetParam(state.processor, ref)});
  }
  // A stable sort keeps the order Differing() gave within each page.
  std::stable_sort(m_rows.begin(), m_rows.end(),
                   [](const ComparisonRow& a, const ComparisonRow& b) {
                     return PageOrder(a.ref) < PageOrder(b.ref);
                   });
}

std::vector<ParamRef> SetupComparison::Params() const {
  std::vector<ParamRef> refs;
  refs.reserve(m_rows.size());
  for (const ComparisonRow& row : m_rows) refs.push_back(row.ref);
  return refs;
}

std::vector<ComparisonPage> SetupComparison::Pages(bool chinese) const {
  std::vector<ComparisonPage> pages;
  // Starts at -1 so the first row always opens a page. Pages() relies on the sort so that each
  // heading appears once.
  int page = -1;
  for (const ComparisonRow& row : m_rows) {
    if (PageOrder(row.ref) != page) {
      page = PageOrder(row.ref);
      pages.push_back(ComparisonPage{ComparisonHeading(row.ref, chinese), {}});
    }
    pages.back().rows.push_back(RowText(row, chinese));
  }
  return pages;
}

PacedSequence SetupComparison::BuildPush() const {
  return m_session.BuildPushOf(Params());
}

bool SetupComparison::SendMine(PacedExecutor::DoneFn onDone) {
  if (m_rows.empty() || m_session.TaskRunning()) return false;
  // One step from the processor's values to mine, so undo pushes the processor's back.
  EditorState& state = m_session.State();
  EditGroup group;
  for (const ComparisonRow& row : m_rows) {
    // Puts the working state back to the processor's values, so the group's step runs from the
    // processor's values to mine.
    SetParam(state, row.ref, row.processor);
    group.edits.push_back(Edit{row.ref, row.processor, row.mine, EditSend::None});
  }
  SetupEditor& editor = m_session.Editor();
  editor.Apply(group, Origin::Compare);
  editor.MarkLastStepPaced();
  // Built before the rows are cleared, because it reads them through Params().
  PacedSequence push = BuildPush();
  // The pushed values become the processor's own, so nothing stays held back.
  m_session.Offline().Clear();
  m_rows.clear();

  const bool chinese = IsChineseLcid(m_session.Main().Language());
  EditorSession& session = m_session;
  return session.RunTask(
      Tr("compare", "Sending mine to the processor").In(chinese), std::move(push),
      [&session, chinese, done = std::move(onDone)](bool completed) {
        session.SetTaskResult(completed ? Tr("compare", "Sent to the processor").In(chinese) : "");
        if (done) done(completed);
      });
}

void SetupComparison::KeepProcessors() {
  if (m_rows.empty()) return;
  const EditorState& state = m_session.State();
  EditGroup group;
  // As reported, as a sync leaves them, even where a limit would change them.
  group.asReported = true;
  // The user dropped the offline values: no undo may bring them back.
  group.recorded = false;
  for (const ComparisonRow& row : m_rows) {
    // Each edit runs from the current working value to the processor's value.
    group.edits.push_back(Edit{row.ref, GetParam(state, row.ref), row.processor, EditSend::None});
  }
  m_session.Editor().Apply(group, Origin::Compare);
  m_session.Offline().Clear();
  m_rows.clear();
  // An untouched A/B slot took the offline values at the sync's end; a switch would send them.
  m_session.Ab().ClearIfUnused();
}

}  // namespace vemora
