// SDL events to engine input: the mouse as one touch, the back key and the text field's keys,
// typed text, and minimise/restore as background/foreground.

#include <gtest/gtest.h>

#include "../engine/core/EngineFixture.h"
#include "DesktopHost.h"
#include "EventRouter.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/textinput/Ime.h"

using namespace desktop;
using namespace engine;

namespace {

// Builds raw SDL events, feeds them to an EventRouter and compares what reaches the engine's
// listeners. One Recorder takes all four listener roles and writes into a single list, so the
// order between kinds of input is checked too. The router gets it directly as the lifecycle,
// touches and back keys come through the dispatchers where the fixture registers it, and text
// arrives while a test has attached it to the input method. The last two tests need no router:
// they check the default lifecycle and the design resolution.
struct Recorder : TargetedTouchDelegate, KeypadDelegate, ImeDelegate, AppLifecycle {
    std::vector<std::string> seen;
    void note(const std::string& what, Touch* t) {
        seen.push_back(what + " " + std::to_string(int(t->getLocation().x)) + "," +
                       std::to_string(int(t->getLocation().y)));
    }
    // The comma notes the touch and then returns true, which claims it. A targeted delegate that
    // doesn't claim a touch hears nothing of its later moves and its end.
    bool onTouchBegan(Touch* t) override { return note("began", t), true; }
    void onTouchMoved(Touch* t) override { note("moved", t); }
    void onTouchEnded(Touch* t) override { note("ended", t); }
    void keyBackClicked() override { seen.push_back("back"); }
    void insertText(std::string_view utf8) override { seen.push_back("text " + std::string(utf8)); }
    void deleteBackward() override { seen.push_back("delete"); }
    void didDetachWithIme() override { seen.push_back("closed"); }
    void didEnterBackground() override { seen.push_back("background"); }
    void willEnterForeground() override { seen.push_back("foreground"); }
};

// SDL_Event is a union, so the coordinates have to go into the member that belongs to the event
// type. The button argument has no effect on motion events.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event key(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class EventRouterTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TouchDispatcher::current().addTargetedDelegate(&recorder, 0, true);
        KeypadDispatcher::current().addDelegate(&recorder);
    }
    void TearDown() override {
        // The dispatchers were given the address of a fixture member, so it is taken out again
        // before the fixture is destroyed. The input method is reset for the same reason.
        TouchDispatcher::current().removeDelegate(&recorder);
        KeypadDispatcher::current().removeDelegate(&recorder);
        ImeDispatcher::shared().resetForTests();
        EngineTest::TearDown();
    }
    void send(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) router.handle(e);
    }
    // Declared before the router on purpose: members are initialised in this order, and the router
    // is built from the recorder.
    Recorder recorder;
    EventRouter router{recorder};
};

TEST_F(EventRouterTest, TheLeftButtonIsOneTouchInDesignUnits) {
    // A 640 × 1136 frame: pixel rows run down, design y runs up.
    send({mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 100, 1036), mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
          mouse(SDL_MOUSEMOTION, 110, 1000), mouse(SDL_MOUSEBUTTONUP, 120, 936), mouse(SDL_MOUSEMOTION, 5, 5)});
    // Design y is 1136 minus the pixel row: 1036 gives 100, 1000 gives 136 and 936 gives 200.
    // Motion before the press or after the release leaves no entry, and neither does the right
    // button, even while the left one is held.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"began 100,100", "moved 110,136", "ended 120,200"}));
}

TEST_F(EventRouterTest, EscapeAndBackspaceAreTheBackKeyOutsideATextField) {
    send({key(SDLK_ESCAPE), key(SDLK_BACKSPACE), key(SDLK_a)});
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"back", "back"}));

    recorder.seen.clear();
    ImeDispatcher::shared().attach(&recorder);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "小明");
    send({typed, key(SDLK_BACKSPACE), key(SDLK_ESCAPE), key(SDLK_BACKSPACE)});
    // With a field attached, backspace deletes and escape closes the field without also going
    // back. The second backspace comes after the close and is the back key again.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"text 小明", "delete", "closed", "back"}));
    EXPECT_FALSE(ImeDispatcher::shared().isAttached());
}

TEST_F(EventRouterTest, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    send({window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED),
          window(SDL_WINDOWEVENT_RESTORED)});
    // Each event was sent twice but is passed on once, since the second changes nothing.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"background", "foreground"}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(router.handle(quit), EventRouter::Outcome::Quit);
}

TEST(DefaultLifecycle, StopsAndRestartsTheFrameLoop) {
    AppLifecycle lifecycle;
    lifecycle.didEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    lifecycle.willEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

TEST(DesignResolution, FramesOf640By1136Or960FitExactlyOthersKeepTheWidth) {
    struct Case {
        int w, h;
        ResolutionPolicy policy;
        float designHeight;
    };
    // The design width stays 640 and the height follows as frame height times 640 divided by frame
    // width: 1280 × 640 / 720 is about 1137.78. A 320 × 568 frame also comes to 1136, yet keeps
    // FixedWidth, because the exact fit depends on the frame's size and not on its proportions.
    for (Case c : {Case{640, 1136, ResolutionPolicy::ExactFit, 1136}, Case{640, 960, ResolutionPolicy::ExactFit, 960},
                   Case{720, 1280, ResolutionPolicy::FixedWidth, 1137.7778f},
                   Case{640, 1000, ResolutionPolicy::FixedWidth, 1000}, Case{320, 568, ResolutionPolicy::FixedWidth, 1136}}) {
        applyDesignResolution(c.w, c.h);
        Director* d = Director::getInstance();
        EXPECT_EQ(d->getResolutionPolicy(), c.policy) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(d->getWinSize().width, 640);
        EXPECT_NEAR(d->getWinSize().height, c.designHeight, 0.001) << c.w << "x" << c.h;
    }
    // The director is shared by the whole process, so the resolution of the last case must not
    // carry over into other tests.
    Director::getInstance()->reset();
}

}  // namespace
