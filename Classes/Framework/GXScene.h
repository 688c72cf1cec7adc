#pragma once
// The root scene of every screen the game shows. It owns the one loading indicator that the
// whole game shares: requests arm it, and it appears only when an answer takes longer than
// 1.5 s (`startLoadingAnimation`), so quick answers never flash a spinner.
//
// Indicator states: before the scene first enters the stage the spinner shows its first frame;
// on stage it spins hidden until a show fires, shown until `stopLoadingAnimation`; off stage it
// is stopped (its sprite hidden).
//
// Lock-screen mode (`startAnimationLockScreen`) sets the indicator's lock flag; while it is
// set the scene claims and swallows every touch ahead of every other handler, so nothing
// beneath can be tapped while the game waits for its connection.
//
// Code anywhere reaches the indicator through `GXScene::runningScene()`. While a transition
// plays, the director's running scene is the transition: the scene coming in is used then
// when it is a GXScene (it is on stage already), otherwise there is none and the indicator
// calls of the request cycle do nothing.

#include "engine/core/Scene.h"
#include "engine/input/Touch.h"

namespace engine {
class ActivityIndicator;
}

class GXScene : public engine::Scene, public engine::TargetedTouchDelegate {
public:
    static constexpr int kLoadingZOrder = 80;
    static constexpr float kLoadingDelay = 1.5f;
    // Ahead of every handler of the game (alerts use -133 and -132, the notice shield -138).
    static constexpr int kLockTouchPriority = -200;

    GX_CREATE_FUNC(GXScene)
    bool init() override;
    const char* kind() const override { return "GXScene"; }

    // The GXScene on stage, or the one a running transition brings in; nullptr otherwise.
    static GXScene* runningScene();

    void startLoadingAnimation();
    void loadingAnimationDelay(float dt);
    void stopLoadingAnimation();
    void startAnimationLockScreen(bool unused = true);
    void stopLoadingAnimaitonunLock(bool unused = true);

    engine::ActivityIndicator* getLoadingIndicator() const { return indicator_; }
    bool isLoadingShowPending() const;
    bool isLocked() const;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

protected:
    ~GXScene() override;

private:
    engine::ActivityIndicator* indicator_ = nullptr;  // a child: the graph owns it
};
