#pragma once
// The application shell: the launch sequence and what happens when the application goes to
// the background and comes back. Hosts either hand the delegate to engine::Application
// (which calls it once the renderer runs), or, when they run the first scene themselves, call
// prepareLaunch() and then run createFirstScene().
//
// Launch, in order: every screen the framework opens is installed (GXGameScreens), so no host
// can start the game without them; the writable directory's "resource/" joins the search paths
// (where the updater unpacks packages); the design resolution follows the frame (640 × 1136 and
// 640 × 960 fit exactly, any other frame keeps the width 640); the two sound switches are read
// into the user state; the frame statistics are off; frames come every 1/60 s; HTTP transfers
// get 15 s to connect and 15 s to read; a root scene holding the welcome screen runs.
//
// Background: the frame loop stops, music and effects pause. Foreground: the sound switches
// are read again and applied (a switch turned off stops the sound instead of resuming it), the
// frame loop restarts and "ApplicationWillEnterForegroundNOtification" is posted.

#include "engine/base/Geometry.h"
#include "engine/core/Application.h"

class GXScene;

class GXAppDelegate : public engine::ApplicationDelegate {
public:
    static constexpr double kFrameInterval = 1.0 / 60;
    static constexpr double kHttpConnectTimeout = 15;
    static constexpr double kHttpReadTimeout = 15;
    static constexpr float kDesignWidth = 640;

    static GXAppDelegate& shared();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The launch sequence without its last step.
    void prepareLaunch();
    // A root scene holding a new welcome screen.
    static GXScene* createFirstScene();
    // Design size and policy for a frame of that many pixels.
    static void applyDesignResolution(engine::Size frame);
};
