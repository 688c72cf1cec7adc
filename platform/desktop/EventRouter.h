#pragma once
// Turns SDL events into the engine's input and the application's lifecycle:
// - the left mouse button is touch 0 (positions in frame pixels, as SDL reports them once the
//   window's renderer letterboxes the frame; converted to design units by the director);
// - Escape or Backspace is the back key, unless a text field has the keyboard: then
//   Backspace deletes backward and Escape or Return closes the keyboard;
// - text input goes to the text field that has the keyboard;
// - minimising sends the application to the background, restoring brings it back.

#include <SDL_events.h>

namespace desktop {

class AppLifecycle;

class EventRouter {
public:
    enum class Outcome { Handled, Quit, Redraw };

    explicit EventRouter(AppLifecycle& lifecycle) : lifecycle_(&lifecycle) {}
    void setLifecycle(AppLifecycle& lifecycle) { lifecycle_ = &lifecycle; }

    Outcome handle(const SDL_Event& event);
    bool isInBackground() const { return background_; }

private:
    AppLifecycle* lifecycle_;
    bool mouseDown_ = false;
    bool background_ = false;
};

}  // namespace desktop
