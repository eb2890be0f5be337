#pragma once
// What the page host asks of every page's logic, so pages written later slot into the host's
// sub-page switching without the host knowing their classes. What a page shows follows the
// setup through its bindings (SetupEditor::Bindings); these refresh a page when it is shown.

namespace vemora {

class PageLogic {
 public:
  virtual ~PageLogic() = default;
  // Sets the controls' contents from the record and tells the widget.
  virtual void RefreshControls() = 0;
  // Pages with a response plot recompute every curve; others have none.
  virtual void RecomputeCurves() {}
};

}  // namespace vemora
