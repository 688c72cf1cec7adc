/*
 * Takes the client from its options to its exit code. run loads the script, has start prepare the
 * data directory, log, window and renderer, and then repeats one cycle: SDL events, a director
 * tick, a script step, a sleep until the next frame is due. Impl holds what these steps share.
 * shutdown follows start whether or not start succeeded, and it takes things apart in a fixed
 * order.
 */
#include "DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "ClientLog.h"
#include "EventRouter.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/support/FileUtils.h"
#include "engine/textinput/Ime.h"

namespace desktop {

using Clock = std::chrono::steady_clock;
using engine::Director;

namespace {

// Holds the defaults until start copies the host's options in, so launchOptions tells the real
// command line only from then on.
ClientOptions& storedOptions() {
    static ClientOptions options;
    return options;
}

// Where the build put the generated content: resource/ beside the bin/ holding the program.
std::string bundledResourceDirectory() {
    std::error_code error;
    // The error_code overloads keep a failed lookup from throwing; it gives an empty path, and
    // start then adds no search path.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // Two steps up from the program: /opt/gx/bin/gxclient leads to /opt/gx/resource.
    auto resource = exe.parent_path().parent_path() / "resource";
    return std::filesystem::is_directory(resource, error) ? resource.string() : std::string();
}

// The window's size: the frame, scaled down (keeping its shape) to fit the screen.
SDL_Point windowSizeFor(int width, int height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {width, height};
    // The 1.0 keeps a small frame from being enlarged, and 0.95 leaves a margin on the screen. A
    // 640 x 1136 frame on a usable area of 1920 x 1080 gets a factor of 1026 / 1136, about 0.903,
    // and so a window 578 wide.
    double fit = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
    return {std::max(1, int(width * fit)), std::max(1, int(height * fit))};
}

}  // namespace

AppLifecycle::~AppLifecycle() = default;
void AppLifecycle::didEnterBackground() { Director::getInstance()->stopAnimation(); }
void AppLifecycle::willEnterForeground() { Director::getInstance()->startAnimation(); }

const ClientOptions& launchOptions() { return storedOptions(); }

void applyDesignResolution(int frameWidth, int frameHeight) {
    Director* director = Director::getInstance();
    director->setFrameSize(engine::Size(float(frameWidth), float(frameHeight)));
    // The two exact sizes map one design unit to one pixel. Any other frame passes a height of 0
    // and leaves it to the FixedWidth policy: 750 x 1334 gives 640 units by about 1138.
    bool exact = frameWidth == 640 && (frameHeight == 1136 || frameHeight == 960);
    director->setDesignResolutionSize(640, exact ? float(frameHeight) : 0,
                                      exact ? engine::ResolutionPolicy::ExactFit : engine::ResolutionPolicy::FixedWidth);
}

struct DesktopHost::Impl {
    ClientOptions options;
    // The lifecycle pointer and the event router both start out pointing at this member. Impl
    // stays at one heap address, so those pointers stay good.
    AppLifecycle defaultLifecycle;
    AppLifecycle* lifecycle = &defaultLifecycle;
    SDL_Window* window = nullptr;
    engine::SdlRenderer* renderer = nullptr;  // owned by the director
    std::unique_ptr<ScriptRunner> script;
    EventRouter events{defaultLifecycle};
    ClientLog log;
    bool quit = false;
    // What SDL was last told, so that followTextInput calls it only on a change.
    bool textInputOn = false;

    bool start();
    void shutdown();
    void followTextInput();
};

// A false return leaves in place whatever was set up so far; the caller has to run shutdown to
// release it.
bool DesktopHost::Impl::start() {
    storedOptions() = options;
    auto& files = engine::FileUtils::shared();
    // This comes before anything that asks for the writable path: the directory, the log and the
    // messages below all use it.
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    std::error_code error;
    std::filesystem::create_directories(files.getWritablePath(), error);
    if (error) {
        std::fprintf(stderr, "gxclient: cannot create the data directory %s: %s\n", files.getWritablePath().c_str(),
                     error.message().c_str());
        return false;
    }
    // The result is ignored on purpose: a log file that cannot be written does not stop the
    // client.
    log.open(files.getWritablePath(), options.verbose);
    if (std::string bundled = bundledResourceDirectory(); !bundled.empty()) files.addSearchPath(bundled);
    if (!options.script.empty()) {
        // Made only for a script, whose commands are what write there.
        std::filesystem::create_directories(options.screenshotDir, error);
        if (error) {
            std::fprintf(stderr, "gxclient: cannot create %s: %s\n", options.screenshotDir.c_str(), error.message().c_str());
            return false;
        }
    }

    if (!options.headless) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "gxclient: no display (%s); use --headless to run without one\n", SDL_GetError());
            return false;
        }
        // Without a display SDL falls back to drivers that show nothing; only take them on request.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
            std::fprintf(stderr, "gxclient: no display to open a window on; use --headless to run without one\n");
            return false;
        }
        SDL_Point size = windowSizeFor(options.width, options.height);
        window = SDL_CreateWindow("gxclient", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  SDL_WINDOW_RESIZABLE);
        if (!window) {
            std::fprintf(stderr, "gxclient: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        SDL_StopTextInput();  // on only while a field has the keyboard
        engine::log("gxclient: %d x %d window through SDL's %s video driver", size.x, size.y, driver.c_str());
    }

    Director* director = Director::getInstance();
    applyDesignResolution(options.width, options.height);
    director->setAnimationInterval(1.0 / 60);
    // The renderer gets the frame's size and not the window's, so screenshots keep their size when
    // the window had to be scaled down.
    auto owned = std::make_unique<engine::SdlRenderer>(options.width, options.height);
    // The plain pointer is taken before ownership moves to the director; it stays valid until
    // shutdown replaces the renderer.
    renderer = owned.get();
    director->setRenderer(std::move(owned));
    // Without a window there is nothing to attach, and that counts as success.
    return !window || renderer->attachWindow(window);
}

// The order matters. The script goes first, as its screenshot callback uses the renderer. The
// renderer lets go of the window and is dropped by the director before the window is destroyed,
// and SDL itself goes last. The checks on `renderer` and `window` let this run after a start that
// stopped half way.
void DesktopHost::Impl::shutdown() {
    script.reset();
    Director* director = Director::getInstance();
    if (renderer) renderer->detachWindow();
    director->reset();
    director->setRenderer(nullptr);
    renderer = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
}

// Called once a frame, it compares the field's state with what SDL was last told. Headless runs
// return early, since SDL was never started for them.
void DesktopHost::Impl::followTextInput() {
    bool wanted = engine::ImeDispatcher::shared().isAttached();
    if (!window || wanted == textInputOn) return;
    textInputOn = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

DesktopHost::DesktopHost(ClientOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }
DesktopHost::~DesktopHost() = default;

void DesktopHost::setLifecycle(AppLifecycle* lifecycle) {
    // The router keeps a pointer of its own, so both have to change together. A lifecycle passed
    // in must outlive its use by the host.
    impl_->lifecycle = lifecycle ? lifecycle : &impl_->defaultLifecycle;
    impl_->events.setLifecycle(*impl_->lifecycle);
}

int DesktopHost::run(const std::function<engine::Scene*()>& makeFirstScene) {
    Impl& s = *impl_;
    if (!s.options.script.empty()) {
        // The script is read before start, so a bad one ends with code 2 before any window opens
        // or directory is made.
        ParsedScript parsed = loadScript(s.options.script);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "gxclient: %s\n", parsed.error.c_str());
            return 2;
        }
        // The callback looks up s.renderer when it is called: the renderer is still null here and
        // is created in start.
        s.script = std::make_unique<ScriptRunner>(std::move(parsed.script), s.options.screenshotDir,
                                                  [&s](const std::string& path) { return s.renderer->writePng(path); });
    }
    if (!s.start()) {
        s.shutdown();
        return 2;
    }

    Director* director = Director::getInstance();
    // The scene is built only after start, so its code finds the director with its sizes and
    // renderer set, and launchOptions filled.
    director->runWithScene(makeFirstScene());
    int exitCode = 0;
    const auto begun = Clock::now();
    // `last` measures how long a frame took; `next` is the moment the following one is due.
    auto last = begun, next = begun;
    while (!s.quit && !director->isEnded()) {
        SDL_Event event;
        while (s.window && SDL_PollEvent(&event)) {
            switch (s.events.handle(event)) {
            case EventRouter::Outcome::Quit:
                s.quit = true;
                break;
            case EventRouter::Outcome::Redraw:
                s.renderer->present();
                break;
            case EventRouter::Outcome::Handled:
                break;
            }
        }
        // After the events, because a tap or key among them may have opened or closed the
        // keyboard.
        s.followTextInput();

        auto now = Clock::now();
        // A long stall (a debugger, a suspended machine) is not replayed as one huge step.
        double dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
        last = now;
        // The limit applies before the scaling, so with --time-scale 100 one tick can still be 25
        // s of game time; a usual frame of 1/60 s becomes about 1.7 s.
        director->tick(float(dt * s.options.timeScale));

        if (s.script) {
            // Runs after the tick, so the script sees the state the frame has just reached, and
            // its waits count the director's time and not the wall clock.
            auto state = s.script->advance(director->getElapsedTime());
            if (state == ScriptRunner::State::Failed) {
                std::fprintf(stderr, "gxclient: %s\n", s.script->failure().c_str());
                exitCode = 1;
                break;
            }
            if (state == ScriptRunner::State::Finished) break;
        }
        // Measured from `begun` in real seconds, whatever the time scale.
        if (s.options.exitAfter && std::chrono::duration<double>(now - begun).count() >= *s.options.exitAfter) {
            // A script still running at this point counts as cut short and gives code 1; without a
            // script, running out of time is a normal end with code 0.
            if (s.script) {
                char why[96];
                std::snprintf(why, sizeof why, "--exit-after %g s passed before the script ended", *s.options.exitAfter);
                s.script->abort(why);
                std::fprintf(stderr, "gxclient: %s\n", s.script->failure().c_str());
                exitCode = 1;
            }
            break;
        }

        // Frames at the interval, by the wall clock; a frame that ran late starts the count again.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(director->getAnimationInterval()));
        auto after = Clock::now();
        // Up to 100 ms behind, the old due time stands and the next frames catch up by not
        // sleeping: 50 ms is made good in about three quick frames. Beyond that the lost frames
        // are given up, which avoids a long burst.
        if (next < after - std::chrono::milliseconds(100)) next = after;
        std::this_thread::sleep_until(next);
    }
    // Reached with a running script when the window was closed or the director ended. The other
    // ways out have already settled the exit code or finished the script, so no failure is printed
    // twice.
    if (s.script && s.script->state() == ScriptRunner::State::Running && exitCode == 0) {
        s.script->abort("the client stopped before the script ended");
        std::fprintf(stderr, "gxclient: %s\n", s.script->failure().c_str());
        exitCode = 1;
    }
    s.shutdown();
    return exitCode;
}

}  // namespace desktop
