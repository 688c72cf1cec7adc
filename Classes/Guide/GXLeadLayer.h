#pragma once
// The tutorial overlay: it dims the whole window except one highlighted spot, points at the
// spot with a bouncing arrow, and between the pointing steps shows a line of guidance in a
// panel. It plays a fixed table of steps (kStepCount, built once in init) and knows no
// screen: the guide-aware screen registered as its GuideLayer performs each step in
// guideAction(currentGuideIndex), and the hub's hooks (GXGuideHub) move it on.
//
// Touches. On stage it claims every touch at kTouchPriority and swallows it, hidden or not,
// so nothing below (screens, tab bar, top bar) gets one while the guide runs; handlers
// registered later at the same priority (the dialogue player, the floats) are served first.
// A touch that ends on a visible overlay acts: on a text step anywhere, on a pointing step
// only inside the mask's box (the whole box, also where the picture is transparent). A hidden
// overlay ignores every tap: it is waiting for something else.
//
// Steps. A text step shows the panel with its line. A pointing step cuts the shape of its
// mask sprite out of the dim (the mask is the stencil of an inverted clipping node) and adds
// its arrow, which bounces forever. Steps 26, 28 and 30 are the very records of 9, 12 and 7.

#include <string>

#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/layers/Layer.h"

class GXBaseLayer;
namespace engine {
class ClippingNode;
class Dictionary;
class Label;
class LayerColor;
class Sprite;
}  // namespace engine

class GXLeadLayer : public engine::Layer {
public:
    static constexpr int kStepCount = 31;
    static constexpr int kTouchPriority = -129;
    static constexpr uint8_t kDimOpacity = 120;
    static constexpr float kAlphaThreshold = 0.4f;
    static constexpr float kBounceDuration = 0.4f;
    static constexpr float kBounceDistance = 10;
    static constexpr float kPanelY = 340;
    // The bounce directions of "arrowAniamtion" (any other value: right).
    enum Bounce { kBounceUp = 0, kBounceDown = 1, kBounceLeft = 2, kBounceRight = 3 };

    GX_CREATE_FUNC(GXLeadLayer)
    bool init() override;
    const char* kind() const override { return "GXLeadLayer"; }

    virtual engine::Array* getGuideArray() const { return GuideArray_.get(); }
    virtual void setGuideArray(engine::Array* steps) { GuideArray_ = steps; }
    virtual GXBaseLayer* getGuideLayer() const { return GuideLayer_.get(); }
    virtual void setGuideLayer(GXBaseLayer* layer);

    // Shows the current step: the panel with its line, or the cut-out with its arrow.
    void startGuide();
    // The pointing step's arrow and cut-out.
    void startAction();
    // The next step, shown (the hub decides whether there is one).
    void nextGuide();
    // Hands the current step to the guide layer.
    void goAction();

    int getCurrentGuideIndex() const { return currentGuideIndex; }
    bool isLastStep() const { return currentGuideIndex >= kStepCount - 1; }
    // The step record (nullptr out of range); "content", "action", "mask", "arrow", "arrowAniamtion".
    engine::Dictionary* stepAt(int index) const;
    bool isPointingStep(int index) const;
    // Whether a design-space point lies in the current pointing step's mask box.
    bool maskBoxContains(engine::Point world) const;
    engine::Sprite* getCurrentArrow() const { return currentArrow; }
    engine::Sprite* getTextPanel() const { return textPanel; }
    engine::Label* getTextLabel() const { return textLabel; }
    engine::ClippingNode* getClippingNode() const { return clippingNode; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onEnter() override;

protected:
    ~GXLeadLayer() override = default;

private:
    void buildSteps();
    void buildTextPanel();
    engine::Dictionary* textStep(const std::string& content);
    // A pointing step: its mask at `maskAt` (scaled), its arrow at `arrowAt` with its
    // rotation, anchor and bounce.
    engine::Dictionary* pointStep(const std::string& content, const char* mask, engine::Point maskAt, float maskScale,
                                  engine::Point arrowAt, float rotation, int bounce,
                                  engine::Point arrowAnchor = {1, 0.5f});
    void removeCurrentArrow();

    engine::RefPtr<engine::Array> GuideArray_;
    engine::RefPtr<GXBaseLayer> GuideLayer_;
    int currentGuideIndex = 0;
    // Children.
    engine::ClippingNode* clippingNode = nullptr;
    engine::LayerColor* dimLayer = nullptr;
    engine::Sprite* textPanel = nullptr;
    engine::Label* textLabel = nullptr;
    engine::Sprite* currentArrow = nullptr;
};
