// The mouse driver of the platforms driven by events (the window, the browser): its state is
// their EventInput, and every read first takes the events that have arrived. readReleases stays
// with each platform, since the window lets go of the buttons when it is closed.
#include "platform/event_input.h"

namespace tavlo::platform {

bool resetMouse() {
    eventInput().resetMouse();
    applyPointerVisibility();
    return true;
}

void showPointer() {
    if (eventInput().showPointer()) applyPointerVisibility();
}

void hidePointer() {
    if (eventInput().hidePointer()) applyPointerVisibility();
}

MouseState readMouse() {
    pollEvents();
    return eventInput().readMouse();
}

MouseState peekMouse() {
    takeEvents();
    return eventInput().peekMouse();
}

}  // namespace tavlo::platform
