#pragma once
// Recognises taps on the node it is added to (its host) and calls back with the tap's place.
//
// A tap is a touch that ends no farther than kMaxMovement points from where it began, however
// long it was held; a cancelled touch is no tap, and with several fingers down each is judged
// alone. Only touches that begin inside the host's bounds count, while the recogniser and its
// host are visible.
//
// Which touches it sees: while on stage it registers a targeted handler that claims without
// swallowing, linked to the nearest ancestor that is a targeted handler (a layer). While that
// handler is registered the recogniser is offered each touch just before it, at its priority, so
// it sees exactly the
// touches that reach the layer — also when the layer swallows every touch (a dialogue that
// blocks the screens beneath it still hears its taps) — and nothing that a modal above
// swallowed. Otherwise it is served at its own priority (default 0).

#include <functional>

#include "engine/core/Node.h"
#include "engine/input/Touch.h"

namespace engine {

class TapGestureRecognizer : public Node, public TargetedTouchDelegate {
public:
    static constexpr float kMaxMovement = 10;
    using Callback = std::function<void(Point location)>;

    static TapGestureRecognizer* create(Callback callback);
    using Node::init;
    bool init(Callback callback);
    const char* kind() const override { return "TapGestureRecognizer"; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Used only when no layer ancestor takes targeted touches.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return priority_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onEnter() override;
    void onExit() override;

private:
    Callback callback_;
    int priority_ = 0;
};

}  // namespace engine
