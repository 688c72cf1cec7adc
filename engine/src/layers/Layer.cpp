/*
 * Provides window-sized nodes that can take touch and key input, and two kinds that paint a plain
 * colour or a gradient. A layer is registered with the dispatchers only while it is running:
 * onEnter adds it, onExit removes it, and the input setters just store their value on a layer that
 * is not running. LayerColor draws one quad in the node's own colour; LayerGradient keeps two end
 * colours of its own and uses the node's colour and opacity as a tint.
 */
#include "engine/layers/Layer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    ignoreAnchorPointForPosition(true);
    // Only a starting size; LayerColor::init replaces it after this has run.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    auto& dispatcher = TouchDispatcher::current();
    if (touchMode_ == TouchMode::OneByOne) {
        dispatcher.addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    } else {
        dispatcher.addStandardDelegate(this, touchPriority_);
    }
}

// Removes both kinds of registration because touchMode_ cannot tell which one exists: setTouchMode
// has already changed it by the time reregister gets here. existing() may give null, and then
// there is nothing to remove.
void Layer::unregisterWithTouchDispatcher() {
    if (TouchDispatcher* dispatcher = TouchDispatcher::existing()) {
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    }
}

// A layer that is not running or takes no touches needs nothing here, since its next registration
// reads the current settings.
void Layer::reregister() {
    if (!isRunning() || !touchEnabled_) return;
    unregisterWithTouchDispatcher();
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) registerWithTouchDispatcher();
    else unregisterWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    reregister();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (isRunning() && touchEnabled_) {
        auto& dispatcher = TouchDispatcher::current();
        dispatcher.setPriority(static_cast<TargetedTouchDelegate*>(this), priority);
        dispatcher.setPriority(static_cast<StandardTouchDelegate*>(this), priority);
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    // The dispatcher is told about swallowing only when the layer is added, so a change means
    // registering anew.
    reregister();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) KeypadDispatcher::current().addDelegate(this);
    else if (KeypadDispatcher* keypad = KeypadDispatcher::existing()) keypad->removeDelegate(this);
}

void Layer::onEnter() {
    // Registered before the children enter, so that handlers inside the layer (menus, tap
    // recognisers) count as newer than the layer at an equal priority.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) KeypadDispatcher::current().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // The enabled flags stay set, so that the next onEnter registers the layer again.
    if (touchEnabled_) unregisterWithTouchDispatcher();
    if (KeypadDispatcher* keypad = KeypadDispatcher::existing(); keypad && keypadEnabled_) keypad->removeDelegate(this);
    Node::onExit();
}

// --- colour layer ----------------------------------------------------------------------------

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>(color, Director::getInstance()->getWinSize());
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, Size(width, height));
}

bool LayerColor::init(const Color4B& color, Size size) {
    if (!Layer::init()) return false;
    // Colour and alpha go to the node itself, and draw takes them from the render state.
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize(size);
    return true;
}

void LayerColor::draw(Renderer& renderer, const RenderState& self) {
    Quad quad;
    quad.transform = self.transform;
    quad.rect = Rect(Point(), getContentSize());
    quad.color = {self.color.r, self.color.g, self.color.b, self.opacity};
    renderer.drawQuad(quad);
}

// --- gradient layer ---------------------------------------------------------------------------

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    // Straight down: the start colour is at the top and the end colour at the bottom.
    return create(start, end, Point(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, Point direction) {
    return createAutoreleased<LayerGradient>(start, end, direction);
}

bool LayerGradient::init(const Color4B& start, const Color4B& end, Point direction) {
    // The look comes from the two colours; the node's own colour and opacity (white, opaque)
    // only tint and fade it, as on any node, instead of applying the start colour twice.
    if (!LayerColor::init(Color4B{255, 255, 255, 255}, Director::getInstance()->getWinSize())) return false;
    start_ = start;
    end_ = end;
    direction_ = direction;
    return true;
}

// Projects the point on the direction, measured from the centre. extent is the length of the box's
// own projection, so t runs from 0 to 1 between the outermost corners at any angle. In a box of
// 100 by 50 with direction (1, 0), x = 25 gives 0.5 - 25 / 100 = 0.25, and a channel going from 0
// to 200 comes to 50. A direction of zero length counts as downwards; a box with no extent gets
// the start colour.
Color4B LayerGradient::colorAt(Point local) const {
    const float length = direction_.length();
    const Point u = length > 0 ? direction_ * (1 / length) : Point(0, -1);
    const Size& size = getContentSize();
    const float extent = std::abs(size.width * u.x) + std::abs(size.height * u.y);
    const Point fromCentre = local - Point(size.width / 2, size.height / 2);
    float t = extent > 0 ? 0.5f + (fromCentre.x * u.x + fromCentre.y * u.y) / extent : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (float(b) - float(a)) * t)); };
    return {mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b), mix(start_.a, end_.a)};
}

void LayerGradient::draw(Renderer& renderer, const RenderState& self) {
    // The gradient is linear, so the colours at the four corners, blended across the quad,
    // give every point its colour.
    const Size& size = getContentSize();
    auto shown = [&](Point corner) {
        Color4B c = colorAt(corner);
        // Tints in integers, rounding down: 200 with a tint of 128 gives 25600 / 255 = 100.
        return Color4B{uint8_t(c.r * self.color.r / 255), uint8_t(c.g * self.color.g / 255),
                       uint8_t(c.b * self.color.b / 255), uint8_t(c.a * self.opacity / 255)};
    };
    Quad quad;
    quad.transform = self.transform;
    quad.rect = Rect(Point(), size);
    quad.color = shown(size.width > 0 && size.height > 0 ? Point(size.width / 2, size.height / 2) : Point());
    // Ordered bottom left, bottom right, top left, top right. At the corners t already lies within
    // 0 and 1, so the clamp in colorAt does not bend the gradient.
    quad.cornerColors = std::array<Color4B, 4>{shown(Point(0, 0)), shown(Point(size.width, 0)),
                                               shown(Point(0, size.height)), shown(Point(size.width, size.height))};
    renderer.drawQuad(quad);
}

}  // namespace engine
