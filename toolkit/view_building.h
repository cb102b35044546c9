#pragma once
// Builds the views of a form's controls, the same walk for every backend: a view for each
// windowed control and for each painted control made a focus stop, a frame's controls inside the
// frame's own container, and each view showing every property once it is made. The backend says
// how a view is made and where it is kept.

#include <utility>

#include "toolkit/control.h"
#include "toolkit/frame.h"

namespace tk {

// `makeFrame(frame, parent)` makes a frame's container and view and returns {view, the handle its
// controls go in}; `makeView(control, parent)` makes a control's view (null for a kind the backend
// shows none of); `keep(control, view)` keeps a view, before it shows its properties.
template <class Handle, class MakeFrame, class MakeView, class Keep>
void buildViews(Container& container, Handle parent, MakeFrame& makeFrame, MakeView& makeView,
                Keep& keep) {
  for (Control* child : container.children()) {
    if (!child->windowed() && !child->focusStop()) continue;
    decltype(makeView(*child, parent)) view;
    if (auto* frame = dynamic_cast<Frame*>(child)) {
      auto [frameView, inner] = makeFrame(*frame, parent);
      view = std::move(frameView);
      buildViews(*frame, inner, makeFrame, makeView, keep);
    } else {
      view = makeView(*child, parent);
    }
    if (!view) continue;
    auto& kept = *view;
    keep(*child, std::move(view));
    kept.applyAll();
  }
}

}  // namespace tk
