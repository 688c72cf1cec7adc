#pragma once
// Easing: an ease action runs another action with its progress bent by a curve. Eases nest
// (an ease of an ease of a scale). The curves are the usual ones: sine, bounce (four bounces,
// as a ball dropped on the floor) and exponential.
// A bounce turns back on itself; eased sequences only move forward through their parts, so
// a part that the curve leaves backwards rests at its start until the curve returns.

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

namespace easing {
// Each maps progress t in [0, 1] to eased progress, with f(0) = 0 and f(1) = 1.
float sineIn(float t);
float sineOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
}  // namespace easing

class EaseAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

protected:
    using Curve = float (*)(float);
    EaseAction(ActionInterval* inner, Curve curve);
    // The reverse of the eased action, for reverse() of the kinds.
    ActionInterval* reversedInner() const;

private:
    RefPtr<ActionInterval> inner_;
    Curve curve_;
};

#define GX_DECLARE_EASE(Name)                              \
    class Name : public EaseAction {                       \
    public:                                                \
        static Name* create(ActionInterval* inner);        \
        EaseAction* reverse() const override;              \
                                                           \
    protected:                                             \
        explicit Name(ActionInterval* inner);              \
        friend class EaseAction;                           \
    };

GX_DECLARE_EASE(EaseSineIn)
GX_DECLARE_EASE(EaseSineOut)
GX_DECLARE_EASE(EaseBounceIn)
GX_DECLARE_EASE(EaseBounceOut)
GX_DECLARE_EASE(EaseBounceInOut)
GX_DECLARE_EASE(EaseExponentialIn)
GX_DECLARE_EASE(EaseExponentialOut)

#undef GX_DECLARE_EASE

}  // namespace engine
