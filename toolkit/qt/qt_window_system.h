#pragma once
// Shows forms as Qt top-level windows: one FormWindow per shown form, made when it is first
// shown and destroyed when it is unloaded. When the last window goes, the application quits.
// While the event loop catches up on overdue ticks, the windows hold their changes.

#include "toolkit/form_windows.h"

namespace tk::qt {

class FormWindow;

class QtWindowSystem : public WindowSystemOf<FormWindow> {
 public:
  QtWindowSystem();
  ~QtWindowSystem() override;

 private:
  void disposeLater(std::unique_ptr<FormWindow> window) override;
  void quitLoop() override;
};

}  // namespace tk::qt
