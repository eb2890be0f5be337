#pragma once
// Runs the editor's modal dialogs. One runner for the process, like the message service;
// tests put one in its place that works the dialog and closes it.
#include <functional>

class QDialog;

namespace vemora {

class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // Shows the dialog modally until it closes; returns its result (QDialog::Accepted or
  // Rejected).
  virtual int Run(QDialog& dialog) = 0;
};

// The current runner: QDialog::exec unless replaced.
DialogRunner& Dialogs();

// Replaces the runner for the life of the object, then puts the previous one back.
class ScopedDialogRunner : public DialogRunner {
 public:
  // `run` works the dialog (it is not shown) and returns the result to report.
  explicit ScopedDialogRunner(std::function<int(QDialog&)> run);
  ~ScopedDialogRunner() override;
  ScopedDialogRunner(const ScopedDialogRunner&) = delete;
  ScopedDialogRunner& operator=(const ScopedDialogRunner&) = delete;

  int Run(QDialog& dialog) override;
  int Count() const { return m_count; }

 private:
  std::function<int(QDialog&)> m_run;
  DialogRunner* m_previous;
  int m_count = 0;
};

}  // namespace vemora
