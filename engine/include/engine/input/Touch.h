#pragma once
// One finger on the screen: its identifier, where it is now, where it was at the previous
// event and where it started. Locations are design coordinates (origin bottom-left, y up).

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, Point location);

    int getID() const { return id_; }
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    Point getDelta() const { return location_ - previous_; }

    void moveTo(Point location) {
        previous_ = location_;
        location_ = location;
    }

private:
    Touch() = default;
    int id_ = 0;
    Point location_, previous_, start_;
};

// A handler that takes touches one at a time: it claims a touch by returning true from
// onTouchBegan and then gets that touch's moves, end or cancellation.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate();
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

// A handler that gets every touch no targeted handler swallowed, several at a time.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate();
    virtual void onTouchesBegan(const std::vector<Touch*>&) {}
    virtual void onTouchesMoved(const std::vector<Touch*>&) {}
    virtual void onTouchesEnded(const std::vector<Touch*>&) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>&) {}
};

}  // namespace engine
