#pragma once
// Edits of the working setup as values, and the one place that applies them: each edit's value
// is limited to its parameter's range, stored, sent in the pages' form (unless the edit is a copy
// the processor makes itself, such as a gang partner's), and the views are told which
// parameters changed.
#include <QObject>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/command_sink.h"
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
  bool Empty() const { return edits.empty(); }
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
  CommandSink& Sink() { return m_sink; }

  ParamValue Value(const ParamRef& ref) const { return GetParam(m_state, ref); }
  int32_t Word(const ParamRef& ref) const { return GetParam(m_state, ref).f[0]; }

  // An edit of the working value to `after`.
  Edit Change(const ParamRef& ref, const ParamValue& after, EditSend send = EditSend::Queue) const;
  Edit ChangeWord(const ParamRef& ref, int32_t after, EditSend send = EditSend::Queue) const;

  // Stores and sends every edit in order, then signals once. Values outside their ranges are
  // limited (never sent as asked) and listed in the return value.
  std::vector<LimitedField> Apply(const EditGroup& group);
  // One edit.
  void Apply(const Edit& edit) { Apply(EditGroup{{edit}}); }
  void ApplyWord(const ParamRef& ref, int32_t value, EditSend send = EditSend::Queue) {
    Apply(ChangeWord(ref, value, send));
  }

  // Groups applied while a scope is open (nested scopes join the outermost) become one group:
  // each is stored and sent at once, as always, and the views are told once when the
  // outermost scope closes. A gesture's consequences, such as a gang partner's copy, join the
  // gesture's group this way.
  void BeginGroup() { ++m_depth; }
  void EndGroup();
  // The last group applied, with the values each edit actually replaced and stored.
  const EditGroup& LastGroup() const { return m_last; }

  // A frame that sets no parameter (closing a dialog, a memory command), queued behind the
  // edits so it leaves in the order the user acted.
  void SendCommand(const LongCommand& frame) { m_sink.SendLongCommand(frame); }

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
  // After a group was applied: the parameters it touched, in its order.
  void parametersChanged(const std::vector<vemora::ParamRef>& refs);
  // The undo or redo step on offer changed.
  void historyChanged();
  // The pointer that made a gesture was released.
  void gestureEnded();

 private:
  void Finish();
  void Record(const EditGroup& group);
  EditGroup Replay(HistoryStep& step, bool forward);
  void SealTop();

  EditorState& m_state;
  CommandSink& m_sink;
  int m_depth = 0;
  EditGroup m_open;  // what the open scope has applied so far
  EditGroup m_last;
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
  explicit EditScope(SetupEditor* editor) : m_editor(editor) {
    if (m_editor != nullptr) m_editor->BeginGroup();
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
