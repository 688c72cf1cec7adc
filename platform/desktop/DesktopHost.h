#pragma once
// The desktop host: a window (or, headless, an off-screen surface) showing the engine, its
// frames paced by the wall clock at the director's frame interval (1/60 s), headless too, so
// that a second of the game is a second of the network. Headless with --time-scale N, each
// frame advances the game N times its wall-clock length (network time-outs stay real).
//
// Input: the left mouse button is a single touch; Escape or Backspace is the back key unless
// a text field has the keyboard (then Backspace deletes and Escape or Return closes it); SDL
// text input goes to the field. Minimising the window sends the application to the
// background, restoring it brings it back.

#include <functional>
#include <memory>
#include <string>

#include "ClientOptions.h"

namespace engine {
class Scene;
class SdlRenderer;
}  // namespace engine

namespace desktop {

// What the application does when it goes to the background and comes back. The default
// stops and restarts the director's frame loop; the game's shell replaces it.
class AppLifecycle {
public:
    virtual ~AppLifecycle();
    virtual void didEnterBackground();
    virtual void willEnterForeground();
};

// The command line the client was started with, for the game (the entry server's URL).
const ClientOptions& launchOptions();

// Design size and policy for a frame: 640 × 1136 and 640 × 960 exactly fit; any other frame
// keeps the width of 640 and takes its height from the frame's aspect ratio.
void applyDesignResolution(int frameWidth, int frameHeight);

class DesktopHost {
public:
    explicit DesktopHost(ClientOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Not owned; nullptr restores the default.
    void setLifecycle(AppLifecycle* lifecycle);

    // Sets up the window or surface and the director, then runs the scene `makeFirstScene`
    // builds until the window closes, the director ends, the script ends or fails, or
    // --exit-after passes. The process's exit code: 0 when all went well, 1 when the script
    // failed or was cut short, 2 when the host could not start.
    int run(const std::function<engine::Scene*()>& makeFirstScene);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
