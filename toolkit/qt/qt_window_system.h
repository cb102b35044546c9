#pragma once
// Shows forms as Qt top-level windows: one FormWindow per shown form, made when it is first
// shown and destroyed when it is unloaded. When the last window goes, the application quits.
// While the event loop catches up on overdue ticks, the windows hold their changes.

#include <QPoint>
#include <map>
#include <string>

#include "toolkit/form_windows.h"
#include "toolkit/services.h"

namespace tk::qt {

class FormWindow;

class QtWindowSystem : public WindowSystem, public FormWindows<FormWindow> {
 public:
  QtWindowSystem();
  ~QtWindowSystem() override;
  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  void show(Form& form) override;
  void unload(Form& form) override;
  void askForAttention(Form& form) override;

 private:
  // Where each form's window was when it was last unloaded, by the form's name: a window opened
  // again within a run comes back where the user left it.
  std::map<std::string, QPoint> places_;
};

}  // namespace tk::qt
