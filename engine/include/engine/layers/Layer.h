#pragma once
// Layers: window-sized nodes that ignore their anchor for positioning (the anchor stays
// (0.5, 0.5) for scaling and for when a caller asks for it to be honoured), and that can take
// touches and the hardware keys while they are on stage.
//
// Touches. With touches enabled the layer registers when it enters the stage and unregisters
// when it leaves: as one standard handler by default, or as a targeted handler with its
// priority and swallow flag in TouchMode::OneByOne. A subclass may override
// registerWithTouchDispatcher to register otherwise. Hidden layers still get touches: a layer
// that must not claim while hidden checks for itself.
//
// Keys. With the keypad enabled the layer gets keyBackClicked while it is on stage.

#include "engine/core/Node.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
public:
    GX_CREATE_FUNC(Layer)
    bool init() override;
    const char* kind() const override { return "Layer"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    // Also after creation: a registered layer moves to the new priority at once.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Accelerometer: present for the game's interfaces, never delivered.
    void setAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    // Targeted touches: claims nothing unless overridden.
    bool onTouchBegan(Touch*) override { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    void reregister();

private:
    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

// A layer filled with one colour and opacity.
class LayerColor : public Layer {
public:
    static LayerColor* create() { return create(Color4B{0, 0, 0, 0}); }
    // Window-sized, or the given size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    using Layer::init;
    bool init(const Color4B& color, Size size);
    const char* kind() const override { return "LayerColor"; }

    void draw(Renderer& renderer, const RenderState& self) override;
};

// A layer shaded from a start colour and opacity to an end colour and opacity along a direction
// (the default points down: start at the top).
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, Point direction);
    using LayerColor::init;
    bool init(const Color4B& start, const Color4B& end, Point direction);
    const char* kind() const override { return "LayerGradient"; }

    void setStartColor(const Color3B& color) { start_ = {color.r, color.g, color.b, start_.a}; }
    void setEndColor(const Color3B& color) { end_ = {color.r, color.g, color.b, end_.a}; }
    void setStartOpacity(uint8_t opacity) { start_.a = opacity; }
    void setEndOpacity(uint8_t opacity) { end_.a = opacity; }
    void setVector(Point direction) { direction_ = direction; }
    Color4B getStartColor() const { return start_; }
    Color4B getEndColor() const { return end_; }
    Point getVector() const { return direction_; }
    // The colour (opacity in alpha) at a point of the layer, before the node's own opacity.
    Color4B colorAt(Point local) const;

    void draw(Renderer& renderer, const RenderState& self) override;

private:
    Color4B start_, end_;
    Point direction_{0, -1};
};

}  // namespace engine
