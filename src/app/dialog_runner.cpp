/*
 * Chooses what shows the modal dialogs: a process-wide pointer that each ScopedDialogRunner sets
 * and restores, so nested scopes unwind in reverse.
 */
#include "app/dialog_runner.h"

#include <QDialog>

namespace vemora {

namespace {

class ExecRunner : public DialogRunner {
 public:
  int Run(QDialog& dialog) override { return dialog.exec(); }
};

DialogRunner* g_runner = nullptr;

}  // namespace

DialogRunner& Dialogs() {
  static ExecRunner exec;
  return g_runner != nullptr ? *g_runner : exec;
}

ScopedDialogRunner::ScopedDialogRunner(std::function<int(QDialog&)> run)
    : m_run(std::move(run)), m_previous(g_runner) {
  g_runner = this;
}

ScopedDialogRunner::~ScopedDialogRunner() {
  g_runner = m_previous;
}

int ScopedDialogRunner::Run(QDialog& dialog) {
  ++m_count;
  // Without a function the dialog counts as run and reports 0, QDialog::Rejected.
  return m_run ? m_run(dialog) : 0;
}

}  // namespace vemora
