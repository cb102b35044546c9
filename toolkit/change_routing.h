#pragma once
// Where a change to a control of a shown form goes: a change to the form itself to its window,
// a windowed control's to its own view, a graphical control's (painted, with no window of its
// own) to the container that paints it, and a painted focus stop's to both. Timers show nothing.
// A change that only assistive technology hears (what a control tells a reader, an
// announcement) repaints nothing. The same for every backend; each says what showing means.

#include "toolkit/control.h"
#include "toolkit/form.h"

namespace tk {

// What a backend does to show a change: `showForm(property)` shows the form's own property (its
// caption, an announcement), `repaintForm()` repaints the form's client area,
// `repaintIn(container)` repaints the changed graphical control's place in its container, and
// `tellReadersIn(container)` lets readers know what the graphical control says now.
template <class ShowForm, class RepaintForm, class RepaintIn, class TellReadersIn>
struct ChangeShowing {
  ShowForm showForm;
  RepaintForm repaintForm;
  RepaintIn repaintIn;
  TellReadersIn tellReadersIn;
};

// `views` and `containers` map a control and a container to their backend object (owned or not).
template <class Views, class Containers, class... Showing>
void routeChange(const Form& form, Control& control, Property property, const Views& views,
                 const Containers& containers, ChangeShowing<Showing...>&& showing) {
  if (&control == &form) {
    showing.showForm(property);
    if (changesLook(property)) showing.repaintForm();
    return;
  }
  auto container = containers.find(control.parent());
  const bool parentShown = container != containers.end();
  if (auto view = views.find(&control); view != views.end()) {
    view->second->apply(property);
    // A focus stop's view only takes the focus: its container still paints the control.
    if (control.focusStop() && parentShown && changesLook(property)) {
      showing.repaintIn(*container->second);
    }
    return;
  }
  if (control.kind() == Kind::Timer || !parentShown) return;
  if (changesLook(property)) showing.repaintIn(*container->second);
  showing.tellReadersIn(*container->second);
}

}  // namespace tk
