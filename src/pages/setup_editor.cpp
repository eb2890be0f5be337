/*
 * Implements the one path that changes the working setup, the bindings that carry each change to
 * views, and the undo history. Apply stores and sends each edit into an open group; Finish closes
 * it, records it unless it is a replay or marked unrecorded, and Notify bumps the revision and
 * hands the touched refs to the bindings, then to the setupChanged signal. FollowProcessor takes
 * reported values without sending or recording them. Undo and Redo replay a step through Apply
 * with m_replaying set.
 */
#include "pages/setup_editor.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/state_fields.h"

namespace vemora {

const char* OriginName(Origin origin) {
  switch (origin) {
    case Origin::User:
      return "user";
    case Origin::History:
      return "history";
    case Origin::Ab:
      return "ab";
    case Origin::File:
      return "file";
    case Origin::Compare:
      return "compare";
    case Origin::Processor:
      return "processor";
    case Origin::Remote:
      return "remote";
  }
  // Reached only for a value outside the enumerators.
  return "user";
}

// ---- bindings --------------------------------------------------------------------------------

uint64_t ParamBindings::Key(Param param, int a, int b) {
  // Instances are small (channels, bands, rows); kAnyInstance maps to 0.
  return (static_cast<uint64_t>(param) << 32) | (static_cast<uint64_t>(a + 1) & 0xFFFF) << 16 |
         (static_cast<uint64_t>(b + 1) & 0xFFFF);
}

// Compaction renumbers every id, so it never runs during a delivery; with 64 bindings it runs when
// 31 are live, not when 32 are.
void ParamBindings::Bind(QObject* owner, const ParamRef& ref, Handler handler) {
  // Views that come and go (dialogs) leave dead bindings: drop them when they are most.
  if (!m_delivering && m_bindings.size() >= 64 && Count() * 2 < m_bindings.size()) Compact();
  // An id is its position, so ids grow in bind order; a binding made during a delivery is not in
  // that delivery's hit list.
  const std::size_t id = m_bindings.size();
  m_bindings.push_back(
      Binding{QPointer<QObject>(owner), std::move(handler), 0, Key(ref.param, ref.a, ref.b)});
  m_index[m_bindings.back().key].push_back(id);
}

// Live bindings keep their order and the index is rebuilt with their new positions, so sorted ids
// still mean bind order.
void ParamBindings::Compact() {
  std::vector<Binding> kept;
  m_index.clear();
  for (Binding& binding : m_bindings) {
    if (binding.owner.isNull()) continue;
    m_index[binding.key].push_back(kept.size());
    kept.push_back(std::move(binding));
  }
  m_bindings.swap(kept);
}

void ParamBindings::Collect(uint64_t key, std::vector<std::size_t>& hit) {
  const auto it = m_index.find(key);
  if (it == m_index.end()) return;
  for (const std::size_t id : it->second) {
    Binding& binding = m_bindings[id];
    // The stamp marks what this delivery already collected: a binding matched by an exact and a
    // family key, or by two refs, is called once.
    if (binding.stamp == m_stamp) continue;
    binding.stamp = m_stamp;
    hit.push_back(id);
  }
}

void ParamBindings::Deliver(const SetupChange& change) {
  if (m_bindings.empty()) return;
  ++m_stamp;
  std::vector<std::size_t> hit;
  // Three lookups per ref match the three forms of Bind: the exact instance, any b for that a, and
  // any instance.
  for (const ParamRef& ref : change.refs) {
    Collect(Key(ref.param, ref.a, ref.b), hit);
    Collect(Key(ref.param, ref.a, kAnyInstance), hit);
    Collect(Key(ref.param, kAnyInstance, kAnyInstance), hit);
  }
  // In the order the views bound, whatever order the change lists its parameters in.
  std::sort(hit.begin(), hit.end());
  // A handler that applies an edit starts a nested delivery; only the outermost clears the flag.
  const bool outer = !m_delivering;
  m_delivering = true;
  for (const std::size_t id : hit) {
    // A handler may close a view whose bindings come later.
    if (m_bindings[id].owner.isNull()) continue;
    // Copied before the call: a handler that binds can grow m_bindings and move the stored
    // handler.
    const Handler handler = m_bindings[id].handler;
    handler(change);
  }
  if (outer) m_delivering = false;
}

std::size_t ParamBindings::Count() const {
  return static_cast<std::size_t>(std::count_if(
      m_bindings.begin(), m_bindings.end(), [](const Binding& b) { return !b.owner.isNull(); }));
}

SetupEditor::SetupEditor(EditorState& state, CommandSink& sink, QObject* parent)
    : QObject(parent), m_state(state), m_sink(sink) {}

Edit SetupEditor::Change(const ParamRef& ref, const ParamValue& after, EditSend send) const {
  return Edit{ref, GetParam(m_state, ref), after, send};
}

Edit SetupEditor::ChangeWord(const ParamRef& ref, int32_t after, EditSend send) const {
  const ParamValue before = GetParam(m_state, ref);
  // Copies the whole current value and replaces field 0 only, so the other fields go out
  // unchanged.
  ParamValue v = before;
  v.f[0] = after;
  return Edit{ref, before, v, send};
}

std::vector<LimitedField> SetupEditor::Apply(const EditGroup& group, Origin origin) {
  // Inside a scope the origin given to BeginGroup holds and this one is ignored.
  if (m_depth == 0) m_openOrigin = origin;
  // One unrecorded group keeps the whole scope out of the history; Finish clears the flag.
  if (!group.recorded) m_openUnrecorded = true;
  std::vector<LimitedField> limited;
  for (const Edit& edit : group.edits) {
    if (!ValidRef(edit.ref)) continue;
    const ParamValue value =
        group.asReported ? edit.after : LimitToRange(edit.ref, edit.after, limited);
    // The recorded before is the value replaced now, not edit.before, so undo restores what was
    // stored even if the state moved since the edit was made.
    m_open.edits.push_back(Edit{edit.ref, GetParam(m_state, edit.ref), value, edit.send});
    SetParam(m_state, edit.ref, value);
    if (edit.send == EditSend::None || !HasCommand(edit.ref)) continue;
    const LongCommand frame = EncodeParam(edit.ref, value);
    if (IsShortForm(edit.ref)) {
      m_sink.SendShortCommand(frame.code, frame.word1);
    } else {
      m_sink.SendLongCommand(frame);
    }
  }
  if (m_depth == 0) Finish();
  return limited;
}

void SetupEditor::EndGroup() {
  if (m_depth > 0 && --m_depth == 0) Finish();
}

void SetupEditor::Finish() {
  // A group that stored nothing gives no notification and no new revision.
  if (m_open.Empty()) return;
  m_last = std::move(m_open);
  m_open = EditGroup();
  if (!m_replaying && !m_openUnrecorded) Record(m_last);
  m_openUnrecorded = false;
  SetupChange change;
  change.origin = m_replaying ? Origin::History : m_openOrigin;
  change.refs.reserve(m_last.edits.size());
  // Each ref once, in first-touch order, however often the scope edited it.
  for (const Edit& edit : m_last.edits) {
    if (std::find(change.refs.begin(), change.refs.end(), edit.ref) == change.refs.end())
      change.refs.push_back(edit.ref);
  }
  Notify(std::move(change));
}

void SetupEditor::Notify(SetupChange change) {
  // Bumped before delivery so handlers see the revision that includes this change.
  change.revision = ++m_revision;
  m_bindings.Deliver(change);
  emit setupChanged(change);
}

void SetupEditor::FollowProcessor(const ProcessorReport& report) {
  Setup& working = m_state;
  const Setup& processor = m_state.processor;
  // What no processor has heard of yet stays the user's over a sync's end.
  std::vector<std::pair<HeldParam, ParamValue>> held;
  // Held values are read before the report overwrites them, and only at a sync's end.
  if (report.endOfSync) {
    held.reserve(m_heldBack.size());
    for (const HeldParam& h : m_heldBack) held.emplace_back(h, GetParam(working, h.ref));
  }
  SetupChange change;
  change.origin = Origin::Processor;
  if (report.whole) {
    // A whole report: one copy; what no reply carries stays as it was.
    const Setup kept = working;
    working = processor;
    for (const ParamRef& ref : UnreportedParams()) SetParam(working, ref, GetParam(kept, ref));
    CopyFileOnlyFields(kept, working);
    change.refs = report.refs;
  } else {
    for (const ParamRef& ref : report.refs) {
      SetParam(working, ref, GetParam(processor, ref));
      change.refs.push_back(ref);
    }
  }
  for (const auto& [h, kept] : held) {
    ParamValue value = GetParam(working, h.ref);
    // Bit f keeps field f: with fields 0b1 only field 0 keeps the working value; kAllFields keeps
    // every field.
    for (std::size_t f = 0; f < value.f.size(); ++f) {
      if ((h.fields >> f & 1U) != 0) value.f[f] = kept.f[f];
    }
    SetParam(working, h.ref, value);
  }
  // No refs, no notification, though held fields were already put back.
  if (change.refs.empty()) return;
  Notify(std::move(change));
}

void SetupEditor::HoldBack(const std::vector<ParamRef>& refs) {
  m_heldBack.clear();
  for (const ParamRef& ref : refs) m_heldBack.push_back(HeldParam{ref, kAllFields});
}

EditGroup SetupEditor::EditsTo(const Setup& target) const {
  EditGroup group;
  for (const ParamRef& ref : DifferingParams(m_state, target)) {
    group.edits.push_back(Edit{ref, GetParam(m_state, ref), GetParam(target, ref)});
  }
  return group;
}

// ---- undo history ----------------------------------------------------------------------------

namespace {

// True when both touch the same set of parameters, whatever their order or repeats.
bool SameParams(const EditGroup& a, const EditGroup& b) {
  for (const Edit& edit : b.edits) {
    if (std::none_of(a.edits.begin(), a.edits.end(),
                     [&edit](const Edit& e) { return e.ref == edit.ref; }))
      return false;
  }
  for (const Edit& edit : a.edits) {
    if (std::none_of(b.edits.begin(), b.edits.end(),
                     [&edit](const Edit& e) { return e.ref == edit.ref; }))
      return false;
  }
  return true;
}

// Each parameter once: its first value before and its last value after.
void Fold(EditGroup& into, const EditGroup& group) {
  for (const Edit& edit : group.edits) {
    const auto it = std::find_if(into.edits.begin(), into.edits.end(),
                                 [&edit](const Edit& e) { return e.ref == edit.ref; });
    if (it == into.edits.end()) {
      into.edits.push_back(edit);
    } else {
      // Folding 0→3 then 3→5 for one parameter leaves 0→5.
      it->after = edit.after;
    }
  }
}

bool ChangesNothing(const EditGroup& group) {
  return std::all_of(group.edits.begin(), group.edits.end(),
                     [](const Edit& e) { return e.before == e.after; });
}

}  // namespace

void SetupEditor::BeginGesture() {
  // The counter starts at 0, so every gesture id is nonzero and 0 means none.
  ++m_gesture;
  m_gestureOpen = true;
}

void SetupEditor::EndGesture() {
  if (!m_gestureOpen) return;
  m_gestureOpen = false;
  emit gestureEnded();
}

void SetupEditor::Record(const EditGroup& group) {
  const int64_t now = m_clock != nullptr ? m_clock->NowMs() : 0;
  const uint64_t gesture = m_gestureOpen ? m_gesture : 0;
  // Any new step drops the redo list.
  m_redo.clear();
  if (!m_undo.empty()) {
    HistoryStep& top = m_undo.back();
    const bool sameGesture = gesture != 0 && top.gesture == gesture;
    const bool quickRepeat = gesture == 0 && top.gesture == 0 && m_clock != nullptr &&
                             now - top.lastMs <= kMergeWindowMs;
    // Merges when the top is not paced, both share an open gesture or both lack one and came
    // within kMergeWindowMs, and both touch the same parameters: wheel steps 100 ms apart on one
    // gain become one step.
    if (!top.paced && (sameGesture || quickRepeat) && SameParams(top.group, group)) {
      Fold(top.group, group);
      top.lastMs = now;
      if (ChangesNothing(top.group)) m_undo.pop_back();  // up and down again: no step
      emit historyChanged();
      return;
    }
  }
  HistoryStep step;
  Fold(step.group, group);
  step.lastMs = now;
  step.gesture = gesture;
  // A group whose edits all leave values as they were adds no step.
  if (ChangesNothing(step.group)) return;
  m_undo.push_back(std::move(step));
  if (m_undo.size() > kHistoryDepth) m_undo.pop_front();
  emit historyChanged();
}

EditGroup SetupEditor::Replay(HistoryStep& step, bool forward) {
  EditGroup group;
  if (forward) {
    group = step.group;
  } else {
    // Back in reverse order, so a value several edits touched ends as it began.
    for (auto it = step.group.edits.rbegin(); it != step.group.edits.rend(); ++it) {
      group.edits.push_back(Edit{it->ref, it->after, it->before, it->send});
    }
  }
  if (step.paced) {
    // A paced step is stored only; its push is the caller's.
    for (Edit& edit : group.edits) edit.send = EditSend::None;
  }
  m_replaying = true;
  Apply(group);
  m_replaying = false;
  return group;
}

EditGroup SetupEditor::Undo() {
  // Refused while a scope is open, where Apply would fold the replay into the scope's group.
  if (m_undo.empty() || m_depth > 0) return {};
  HistoryStep step = std::move(m_undo.back());
  m_undo.pop_back();
  EditGroup applied = Replay(step, false);
  m_redo.push_back(std::move(step));
  SealTop();
  emit historyChanged();
  return applied;
}

EditGroup SetupEditor::Redo() {
  if (m_redo.empty() || m_depth > 0) return {};
  HistoryStep step = std::move(m_redo.back());
  m_redo.pop_back();
  EditGroup applied = Replay(step, true);
  m_undo.push_back(std::move(step));
  SealTop();
  emit historyChanged();
  return applied;
}

void SetupEditor::SealTop() {
  // The step now on top was not the last one made: the next edit starts a step of its own.
  if (m_undo.empty()) return;
  m_undo.back().gesture = 0;
  // min / 2 so now - lastMs in Record cannot overflow while still exceeding the merge window.
  m_undo.back().lastMs = std::numeric_limits<int64_t>::min() / 2;
}

void SetupEditor::MarkLastStepPaced() {
  if (m_undo.empty()) return;
  m_undo.back().paced = true;
  m_undo.back().gesture = 0;
  emit historyChanged();
}

void SetupEditor::ClearHistory() {
  if (m_undo.empty() && m_redo.empty()) return;
  m_undo.clear();
  m_redo.clear();
  emit historyChanged();
}

}  // namespace vemora
