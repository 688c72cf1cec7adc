#pragma once
// A vertical scroll view: a window onto a container node that the finger drags up and down.
//
// Geometry. The view's content size is its view size; like layers it ignores its anchor for
// positioning unless asked (ignoreAnchorPointForPosition(false)), and it clips what it draws
// to the view rectangle. The container is its child, placed with its bottom-left corner at
// the content offset: the offset is the container's position relative to the view, so y grows
// as the content moves up. A container taller than the view is in bounds while its offset y
// lies between viewHeight − containerHeight (its top edge at the view's top) and 0 (its bottom
// edge at the view's bottom). A container shorter than the view has one place in bounds: its
// top edge at the view's top, y = viewHeight − containerHeight (> 0).
//
// Touches. The view claims a touch that begins inside its rectangle (in design space) while it
// and its ancestors are visible and on stage, without swallowing, at priority 0 unless set,
// so that buttons inside its cells still get the touch after it. It tracks at most two
// fingers. A single finger drags the container once it has moved more than kDragThreshold
// points from where it went down: only then is the view "dragging", so that the small jitter
// of a tap does not count as a drag. With bounce on (the default) a drag may pull the
// container past its bounds; released, the container glides on with the finger's speed,
// slowing down, and settles within bounds over kSettleSeconds. Two fingers do not scroll.
//
// Time. Gliding and settling run on the view's per-frame update, in virtual time.

#include "engine/layers/Layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    // Zooming is not supported; the hook exists for delegates that implement it.
    virtual void scrollViewDidZoom(ScrollView*) {}
};

class ScrollView : public Layer {
public:
    static constexpr float kDragThreshold = 10;
    static constexpr float kSettleSeconds = 0.15f;

    // A view of `viewSize` onto `container` (a new empty node when none is given).
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    using Layer::init;
    bool init(Size viewSize, Node* container);
    const char* kind() const override { return "ScrollView"; }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // --- geometry -------------------------------------------------------------------------
    const Size& getViewSize() const { return getContentSize(); }
    void setViewSize(Size size);
    Node* getContainer() const { return container_; }
    // The container's size (the scrolled content); the offset is kept in bounds.
    void setContainerSize(Size size);
    const Size& getContainerSize() const;

    // The offset is clamped to the bounds; `animated` glides there over kSettleSeconds.
    void setContentOffset(Point offset, bool animated = false);
    Point getContentOffset() const;
    Point minContainerOffset() const;
    Point maxContainerOffset() const;
    // The view rectangle in design space (what the finger has to land in).
    Rect getViewRect() const;
    // The view clips its content: what lies outside it is not shown.
    bool clipsChildrenAt(Point world) const override { return !getViewRect().containsPoint(world); }

    void setBounceable(bool bounce) { bounceable_ = bounce; }
    bool isBounceable() const { return bounceable_; }

    // --- touch state (for views that add their own touch handling) ------------------------
    // Fingers the view tracks now (0, 1 or 2).
    size_t getTouchCount() const { return touchCount_; }
    // A single finger has moved more than kDragThreshold since it went down.
    bool isDragging() const { return dragging_; }
    // The container glides or settles after a release.
    bool isMoving() const { return motion_ != Motion::None; }

    // The scroll handling; views that replace the touch handling call these.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void update(float dt) override;
    void visit(Renderer& renderer, const RenderState& parent) override;
    void onExit() override;

protected:
    // Called after every change of the offset, before the delegate hears of it.
    virtual void onScroll() {}

private:
    enum class Motion { None, Gliding, Settling };
    void moveContainerTo(Point offset);  // no clamping; tells onScroll and the delegate
    Point clamped(Point offset) const;
    void startSettling(Point target);
    void stopMotion();
    void releaseFinger(Touch* touch);

    ScrollViewDelegate* delegate_ = nullptr;
    Node* container_ = nullptr;  // child, owned by the graph
    bool bounceable_ = true;

    Touch* touches_[2] = {nullptr, nullptr};  // the tracked fingers (claimed: alive until their end)
    size_t touchCount_ = 0;
    bool dragging_ = false;
    float lastMoveDelta_ = 0;
    double lastMoveTime_ = 0;
    double previousMoveTime_ = 0;

    Motion motion_ = Motion::None;
    float velocity_ = 0;  // points per second while gliding
    Point settleFrom_, settleTo_;
    float settleElapsed_ = 0, settleDuration_ = 0;
};

}  // namespace engine
