#include "pages/setup_editor.h"

namespace vemora {

SetupEditor::SetupEditor(EditorState& state, CommandSink& sink, QObject* parent)
    : QObject(parent), m_state(state), m_sink(sink) {}

Edit SetupEditor::Change(const ParamRef& ref, const ParamValue& after, EditSend send) const {
  return Edit{ref, GetParam(m_state, ref), after, send};
}

Edit SetupEditor::ChangeWord(const ParamRef& ref, int32_t after, EditSend send) const {
  const ParamValue before = GetParam(m_state, ref);
  ParamValue v = before;
  v.f[0] = after;
  return Edit{ref, before, v, send};
}

std::vector<LimitedField> SetupEditor::Apply(const EditGroup& group) {
  std::vector<LimitedField> limited;
  for (const Edit& edit : group.edits) {
    if (!ValidRef(edit.ref)) continue;
    const ParamValue value = LimitToRange(edit.ref, edit.after, limited);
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
  if (m_open.Empty()) return;
  m_last = std::move(m_open);
  m_open = EditGroup();
  std::vector<ParamRef> changed;
  changed.reserve(m_last.edits.size());
  for (const Edit& edit : m_last.edits) changed.push_back(edit.ref);
  emit parametersChanged(changed);
}

EditGroup SetupEditor::EditsTo(const Setup& target) const {
  EditGroup group;
  for (const ParamRef& ref : DifferingParams(m_state, target)) {
    group.edits.push_back(Edit{ref, GetParam(m_state, ref), GetParam(target, ref)});
  }
  return group;
}

}  // namespace vemora
