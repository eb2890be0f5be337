#pragma once
// Edits of the working setup as values, and the one place that applies them, whatever their
// origin: each edit's value is limited to its parameter's range, stored, sent in the pages' form
// (unless the edit is a copy the processor makes itself, such as a gang partner's), and one
// notification {refs, origin, revision} tells the bound views and every listener what changed.
// The processor's reports reach the working setup through the same door.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "link/clock.h"
#include "link/command_sink.h"
#include "link/dispatcher.h"
#include "model/records.h"
#include "model/setup.h"

namespace vemora {

// How an edit reaches the processor.
enum class EditSend : uint8_t {
  Queue,  // the send queue (a waiting frame of the same code is replaced)
  None    // stored only: the processor makes the same change itself (gang copies), or a
          // paced re-send carries it
};

struct Edit {
  ParamRef ref;
  ParamValue before;
  ParamValue after;
  EditSend send = EditSend::Queue;
};

struct EditGroup {
  std::vector<Edit> edits;
  // Stored as given, not limited to the ranges: values the processor reported (taking the
  // processor's side of a comparison).
  bool asReported = false;
  // A step of the undo history. Not for taking the processor's side of a comparison: undoing
  // it would bring back values the user chose to drop.
  bool recorded = true;
  bool Empty() const { return edits.empty(); }
};

// Fields of one parameter, one bit per field (bit f for field f).
using FieldMask = uint32_t;
constexpr FieldMask kAllFields = ~FieldMask{0};

// A parameter whose working value a sync's end keeps, in the fields named.
struct HeldParam {
  ParamRef ref;
  FieldMask fields = kAllFields;
};

// Where a change of the working setup came from.
enum class Origin : uint8_t {
  User,       // a page, a dialog, a command of the editor's own
  History,    // undo, redo
  Ab,         // an A/B switch
  File,       // an effect file, a filter list
  Compare,    // a choice in the comparison after a sync
  Processor,  // what the processor reported (outside a sync at once, a sync's all at its end)
  Remote      // a client of the editor's session other than its window
};
const char* OriginName(Origin origin);

// One applied group: the parameters it touched, in its order, each once; where it came from;
// the working setup's revision after it (one more per applied group).
struct SetupChange {
  std::vector<ParamRef> refs;
  Origin origin = Origin::User;
  uint64_t revision = 0;
};

// Views bound to the parameters they show. A binding names one parameter, or every instance of
// a family (channel or band kAnyInstance); a notification calls each binding it touches once, in
// the order they were made, and nothing else. A binding ends with its owner.
class ParamBindings {
 public:
  static constexpr int kAnyInstance = -1;
  using Handler = std::function<void(const SetupChange&)>;

  void Bind(QObject* owner, const ParamRef& ref, Handler handler);
  void BindFamily(QObject* owner, Param param, int a, Handler handler) {
    Bind(owner, ParamRef{param, a, kAnyInstance}, std::move(handler));
  }
  void BindFamily(QObject* owner, Param param, Handler handler) {
    Bind(owner, ParamRef{param, kAnyInstance, kAnyInstance}, std::move(handler));
  }
  // Calls what the change touches.
  void Deliver(const SetupChange& change);
  std::size_t Count() const;

 private:
  struct Binding {
    QPointer<QObject> owner;
    Handler handler;
    uint64_t stamp = 0;  // the last delivery that called it
    uint64_t key = 0;
  };
  static uint64_t Key(Param param, int a, int b);
  void Collect(uint64_t key, std::vector<std::size_t>& hit);
  void Compact();

  std::vector<Binding> m_bindings;
  std::unordered_map<uint64_t, std::vector<std::size_t>> m_index;
  uint64_t m_stamp = 0;
  bool m_delivering = false;
};

// One step of the undo history: what a gesture changed, with its consequences.
struct HistoryStep {
  EditGroup group;       // each parameter once: the value before the step and after it
  int64_t lastMs = 0;    // when the step last took a group in
  uint64_t gesture = 0;  // the pointer gesture it was made in; 0 for keys, the wheel, code
  bool paced = false;    // an import or a copy: undo and redo push the values paced
};

// Groups on the same parameters within this time of each other, outside a pointer gesture
// (arrow keys, the wheel), are one step.
constexpr int64_t kMergeWindowMs = 500;
constexpr std::size_t kHistoryDepth = 1000;

class SetupEditor : public QObject {
  Q_OBJECT

 public:
  // Both must outlive the editor.
  SetupEditor(EditorState& state, CommandSink& sink, QObject* parent = nullptr);

  EditorState& State() { return m_state; }
  const EditorState& State() const { return m_state; }
  // The revision of the working setup: one more per applied group.
  uint64_t Revision() const { return m_revision; }
  ParamBindings& Bindings() { return m_bindings; }
  CommandSink& Sink() { return m_sink; }

  ParamValue Value(const ParamRef& ref) const { return GetParam(m_state, ref); }
  int32_t Word(const ParamRef& ref) const { return GetParam(m_state, ref).f[0]; }

  // An edit of the working value to `after`.
  Edit Change(const ParamRef& ref, const ParamValue& after, EditSend send = EditSend::Queue) const;
  Edit ChangeWord(const ParamRef& ref, int32_t after, EditSend send = EditSend::Queue) const;

  // Stores and sends every edit in order, then notifies once. Values outside their ranges are
  // limited (never sent as asked) and listed in the return value. A group applied while a scope
  // is open takes the scope's origin.
  std::vector<LimitedField> Apply(const EditGroup& group, Origin origin = Origin::User);
  // One edit.
  void Apply(const Edit& edit, Origin origin = Origin::User) {
    Apply(EditGroup{{edit}, false}, origin);
  }
  void ApplyWord(const ParamRef& ref, int32_t value, EditSend send = EditSend::Queue) {
    Apply(ChangeWord(ref, value, send));
  }

  // ---- the processor's side
  // The working values follow what the processor reported: outside a sync at once, at a
  // sync's end all it reported, except the parameters held back. Stored as reported, not
  // limited, not sent, not in the history; one notification of origin Processor.
  void FollowProcessor(const ProcessorReport& report);
  // Parameters whose working values a sync's end leaves as they are instead of taking the
  // processor's (edits no processor has heard of yet); kept until set again.
  void HoldBack(const std::vector<ParamRef>& refs);
  // The same for some fields of a parameter: the others take the processor's (a band whose
  // gain alone the user set keeps the processor's frequency and Q).
  void HoldBackFields(std::vector<HeldParam> held) { m_heldBack = std::move(held); }
  const std::vector<HeldParam>& HeldBack() const { return m_heldBack; }

  // Groups applied while a scope is open (nested scopes join the outermost) become one group:
  // each is stored and sent at once, as always, and the views are told once when the
  // outermost scope closes. A gesture's consequences, such as a gang partner's copy, join the
  // gesture's group this way.
  void BeginGroup(Origin origin = Origin::User) {
    if (m_depth++ == 0) m_openOrigin = origin;
  }
  void EndGroup();
  // The last group applied, with the values each edit actually replaced and stored.
  const EditGroup& LastGroup() const { return m_last; }

  // A frame that sets no parameter (closing a dialog, a memory command), queued behind the
  // edits so it leaves in the order the user acted. Memory and ganging commands take this
  // route alone.
  void SendCommand(const LongCommand& frame) { m_sink.SendLongCommand(frame); }
  void SendShortCommand(int code, int value) { m_sink.SendShortCommand(code, value); }

  // The edits that turn the working setup into `target`, in map order (parameters without a
  // command are stored but not sent).
  EditGroup EditsTo(const Setup& target) const;

  // ---- undo history
  // The clock that times the merge window; none: groups merge only within a gesture.
  void SetClock(const Clock* clock) { m_clock = clock; }
  // A pointer press and its release: the groups of one drag on the same parameters are one
  // step, however slow the drag.
  void BeginGesture();
  void EndGesture();
  bool GestureOpen() const { return m_gestureOpen; }
  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }
  const HistoryStep* NextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
  const HistoryStep* NextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
  std::size_t UndoDepth() const { return m_undo.size(); }
  // Puts the values before the last step back (after it, for redo), as one group sent in the
  // pages' form; a paced step is stored only, its push is the caller's. Returns what it applied
  // (empty when there was nothing).
  EditGroup Undo();
  EditGroup Redo();
  // The last step is pushed paced (an import, a channel copy).
  void MarkLastStepPaced();
  // The processor changed underneath (a sync, a memory recall): the history starts anew.
  void ClearHistory();

 signals:
  // After a group was applied and the bound views were told.
  void setupChanged(const vemora::SetupChange& change);
  // The undo or redo step on offer changed.
  void historyChanged();
  // The pointer that made a gesture was released.
  void gestureEnded();

 private:
  void Finish();
  void Notify(SetupChange change);
  void Record(const EditGroup& group);
  EditGroup Replay(HistoryStep& step, bool forward);
  void SealTop();

  EditorState& m_state;
  CommandSink& m_sink;
  int m_depth = 0;
  Origin m_openOrigin = Origin::User;
  EditGroup m_open;  // what the open scope has applied so far
  uint64_t m_revision = 0;
  ParamBindings m_bindings;
  std::vector<HeldParam> m_heldBack;
  EditGroup m_last;
  bool m_openUnrecorded = false;  // a group of the open scope asked to stay out of the history
  const Clock* m_clock = nullptr;
  std::deque<HistoryStep> m_undo;
  std::vector<HistoryStep> m_redo;
  uint64_t m_gesture = 0;
  bool m_gestureOpen = false;
  bool m_replaying = false;
};

// Keeps a group open for its lifetime; a null editor (a page on its own) does nothing.
class EditScope {
 public:
  explicit EditScope(SetupEditor* editor, Origin origin = Origin::User) : m_editor(editor) {
    if (m_editor != nullptr) m_editor->BeginGroup(origin);
  }
  ~EditScope() {
    if (m_editor != nullptr) m_editor->EndGroup();
  }
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

 private:
  SetupEditor* m_editor;
};

}  // namespace vemora
