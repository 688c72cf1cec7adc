#pragma once
// The tutorial's hooks, as the guide-aware screens (the stage lists, the card screens, the
// level-up screen) reach them: advance, advance a moment later, hide, wait for a screen's own
// answer, end. The hub (the main scene) derives from this class, installs itself with
// setCurrent and shows the overlay (adoptGuide); the hooks' work is done here, on the overlay
// it adopted. Without an overlay (no tutorial, or after finishGuide) every hook does nothing,
// so a screen may call them whenever its step logic says so.
//
// Waiting channels. A step that needs a screen's own answer before the guide can go on hides
// the overlay and names the screen's channel (guideWatingIndex). That screen, once it has
// handled its answer, calls answerOnChannel: the index goes back to -1 and the guide advances.
// A refusal to that screen's request calls refusalOnChannel instead: the same step shows
// again, so that the player can repeat the tap (otherwise the hidden overlay would keep
// swallowing every touch with nothing left to wait for).

#include "Guide/GXLeadLayer.h"
#include "engine/base/RefPtr.h"

class GXBaseLayer;
namespace engine {
class Node;
}

class GXGuideHub {
public:
    // The screens whose answers continue the guide.
    enum Channel { kNoChannel = -1, kStageList = 1, kCardBag = 3, kCardDetail = 4, kChooser = 5, kLevelUp = 6 };
    static constexpr float kLazyDelay = 0.4f;
    // The overlay's z on the hub: over the screens, the floats and the card detail.
    static constexpr int kGuideZ = 21;

    virtual ~GXGuideHub();

    // The installed hub, or the built-in default one (which never has an overlay); never null.
    static GXGuideHub& current();
    // nullptr goes back to the default. The hub is not owned.
    static void setCurrent(GXGuideHub* hub);

    // --- the hooks ------------------------------------------------------------------------
    // The next step, shown; after the last step the guide ends.
    void nextGuide();
    // Hides the overlay and advances kLazyDelay later (the delay runs on the overlay, so it
    // waits while the hub is off stage, under a fight).
    void lazyNextGuide();
    void hiddenGuide();
    // Hides the overlay until the screen of that channel has handled its answer.
    void guideWatingIndex(int channel);
    int guideWaitingIndex() const { return waitingIndex_; }
    // Removes the overlay; the hooks do nothing from then on.
    void finishGuide();

    // The screen of that channel handled its answer: when the guide waits on it, it advances
    // (true) and waits on nothing.
    bool answerOnChannel(int channel);
    // The screen of that channel was refused: when the guide waits on it, the same step shows
    // again and the guide waits on nothing.
    void refusalOnChannel(int channel);
    // A guide-aware screen entered the stage: while the overlay exists it handles the steps.
    void registerGuideScreen(GXBaseLayer* screen);

    // Set by the last text step: the stage list opens its first area by itself when its
    // areas arrive, and clears the flag.
    void setOpenFirstArea(bool open) { openFirstArea_ = open; }
    bool isOpenFirstArea() const { return openFirstArea_; }

    // The overlay, or nullptr without a tutorial.
    GXLeadLayer* getLeadLayer() const { return overlay_.get(); }
    bool isGuideRunning() const { return overlay_ != nullptr; }

    // Tab switches of steps 9, 22, 26 and 29; the default hub only logs.
    virtual void setTabBarSelected(int tab);

    // Tests: forgets the default hub's state.
    static void resetForTests();

protected:
    GXGuideHub() = default;
    // Starts the tutorial: a new overlay at (0, 0) on `host` with z kGuideZ; nothing while
    // one exists.
    void adoptGuide(engine::Node* host);

private:
    engine::RefPtr<GXLeadLayer> overlay_;
    int waitingIndex_ = kNoChannel;
    bool openFirstArea_ = false;
};
