#pragma once
// Newly acquired cards, presented full screen: they pop in one after another as large card
// pictures with their names; a tap skips the animation, the next tap leaves. In box mode (the
// shop's luck boxes) a treasure box opens first. The caller puts the layer into a root scene of
// its own; leaving pops that scene and plays the hub's after-fight dialogue, if any.
//
// Award cards are presented once: a screen whose answer may carry cards calls
// presentAwardCards(), which takes the user's waiting cards (GXUser::takeAwardCard) and shows
// them. Leaving clears the user's cards only when they are still the ones shown, so cards
// that arrived during the presentation wait for the next presenter.

#include "Framework/GXBaseLayer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Sprite;
}

class GXGetCardLayer : public GXBaseLayer {
public:
    GX_CREATE_FUNC(GXGetCardLayer)
    // The presenter's one step: takes the user's waiting award cards and, when there are any,
    // pushes their presentation in a root scene of its own. The presentation, or nullptr when
    // no card was waiting (the scene stack is then left alone).
    static GXGetCardLayer* presentAwardCards(bool boxMode = false);

    bool init() override;
    const char* kind() const override { return "GXGetCardLayer"; }

    virtual engine::Array* getAllCardSprite() const { return AllCardSprite_.get(); }
    virtual void setAllCardSprite(engine::Array* items) { AllCardSprite_ = items; }
    virtual engine::Array* getCardArray() const { return CardArray_.get(); }
    virtual void setCardArray(engine::Array* cards) { CardArray_ = cards; }

    // The cards (Equip records) to present; without box mode the presentation starts at once.
    void setCardSArray(engine::Array* cards, bool boxMode);
    void showCard();
    void jumpAnimationfinishCardShow();
    void finishAnimation() { animationFinished = true; }
    void goOn();

    void setAfterFight(bool after) { afterFight = after; }
    bool isAfterFight() const { return afterFight; }
    bool isAnimationFinished() const { return animationFinished; }
    engine::Sprite* getBoxSprite() const { return boxSprite; }

protected:
    ~GXGetCardLayer() override = default;

private:
    // The item of card i of n at its final place (scale 0 when it is to grow).
    engine::Node* createItem(size_t index, size_t count, bool finalScale);

    engine::RefPtr<engine::Array> AllCardSprite_;
    engine::RefPtr<engine::Array> CardArray_;
    engine::Sprite* boxSprite = nullptr;  // a child
    bool afterFight = false;
    bool boxMode = false;
    bool animationFinished = false;
    bool leaving = false;
};
