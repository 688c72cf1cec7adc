#pragma once
// A node of the scene graph: geometry, children, visibility and colour, its place on the
// stage, and the actions and timers that run on it.
//
// Geometry. Coordinates are design units, origin bottom-left, y up. A node's children live in
// its own space, whose origin is the bottom-left corner of its content box. The position is
// where the anchor point (fractions of the content size) sits in the parent's space, unless
// the node ignores its anchor for positioning: then the position is where its bottom-left
// corner sits. Scale and rotation (degrees, positive clockwise) pivot on the anchor point
// either way. Plain nodes honour their anchor, which defaults to (0, 0) with a 0 × 0 size;
// kinds set their own defaults in init (scenes and layers ignore their anchor, for example).
//
// Children. Drawing and iteration go by z-order, then by the order in which children were
// added (or last re-ordered). Children with a negative z are drawn before their parent.
// The graph owns children: adding retains, removing releases.
//
// Stage. A node is running (on stage) while it belongs to the running scene. The base onEnter
// marks the node running, resumes its actions and timers, then enters its children; the base
// onExit leaves the children first, then pauses and unmarks the node. Code that a kind runs
// after calling the base therefore finds its whole subtree on stage (entering) or already off
// it (leaving).
// While a node is off stage its actions and timers are paused, and they resume on entering.
// Removing a child "with cleanup" also stops its actions and timers (whole subtree); without
// cleanup they are kept and resume if the node is added to the stage again.
//
// Opacity and colour. Each node has its own opacity (0-255) and colour. The displayed value is
// the own value, multiplied by the parent's displayed value when the parent cascades
// (setCascadeOpacityEnabled / setCascadeColorEnabled). Plain nodes do not cascade; kinds whose
// look is made of their children turn cascading on, so that fading the whole thing fades
// everything on it, while a parent that fades its children one by one keeps cascading off.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class Renderer;

// What a visit passes down the tree. Given to visit: the parent's node-to-design transform and
// the opacity and colour the parent cascades (255 and white when it does not). Given to draw:
// the node's own node-to-design transform and its displayed opacity and colour.
struct RenderState {
    AffineTransform transform;
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
};

// A flat description of one node, for scene dumps and tests. Kinds add their own facts
// (a label's text, the image a sprite shows) to `extra`.
struct NodeDescription {
    std::string kind;
    int tag = 0;
    std::string name;
    Point position;
    Point world;  // the anchor point, in design coordinates
    Point anchor;
    Size size;
    int z = 0;
    bool visible = true;  // the node and every ancestor are visible
    uint8_t opacity = 255;           // own opacity
    uint8_t displayedOpacity = 255;  // as drawn, after cascading
    Color3B color;
    // Labels: the box their lines of text cover, in design coordinates (smaller than the size
    // when the label has a fixed box), so that layout checks see where text really is.
    std::optional<Rect> textRect;
    std::vector<std::pair<std::string, std::string>> extra;
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    GX_CREATE_FUNC(Node)
    Node();
    virtual bool init();

    // The kind's name in dumps ("Node", "Scene", "Sprite", ...).
    virtual const char* kind() const { return "Node"; }

    // --- geometry -------------------------------------------------------------------------
    void setPosition(Point position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Point anchor);
    const Point& getAnchorPoint() const { return anchor_; }
    Point getAnchorPointInPoints() const;
    // true: the position places the bottom-left corner, whatever the anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(Size size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }  // the horizontal scale when they differ
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees);  // positive is clockwise
    float getRotation() const { return rotation_; }

    // --- identity -------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    // Retained; setting the held object again does nothing.
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }
    template <class T>
    T* getUserObjectAs() const { return dynamic_cast<T*>(userObject_.get()); }

    // --- look -----------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // The node and every ancestor are visible.
    bool isVisibleInTree() const;
    // No ancestor clips this point (world coordinates) away: a button scrolled out of its list's
    // view is not shown there and takes no touch there.
    bool isShownByAncestorsAt(Point world) const;
    // Whether this node cuts the point (world coordinates) out of what its children show.
    virtual bool clipsChildrenAt(Point /*world*/) const { return false; }

    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool cascade) { cascadeOpacity_ = cascade; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool cascade) { cascadeColor_ = cascade; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- children -------------------------------------------------------------------------
    void addChild(Node* child);  // at the z the child already has (0 for a new node)
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    Node* getParent() const { return parent_; }
    // In drawing order: z, then order of arrival.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // The first child (in drawing order) with the tag or name, or nullptr.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // Direct children of one kind: for (auto* sprite : node->childrenOfKind<Sprite>()).
    template <class T>
    std::vector<T*> childrenOfKind() const {
        std::vector<T*> found;
        for (const auto& child : children_) {
            if (auto* typed = dynamic_cast<T*>(child.get())) found.push_back(typed);
        }
        return found;
    }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);

    // z of this node among its siblings; changing it re-orders the node after the siblings
    // that already have that z.
    int getZOrder() const { return z_; }
    void setZOrder(int z);
    void reorderChild(Node* child, int z);

    // --- stage ----------------------------------------------------------------------------
    // Subclasses call the base first ("after the engine's own handling").
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the actions and timers of the node and of its whole subtree.
    virtual void cleanup();

    // --- coordinates ----------------------------------------------------------------------
    // Node space to the parent's space, and back.
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    // Node space to design (world) space, through every ancestor, and back.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Point convertToNodeSpace(Point world) const;
    Point convertToWorldSpace(Point local) const;
    // The same, relative to the anchor point instead of the bottom-left corner.
    Point convertToNodeSpaceAR(Point world) const;
    Point convertToWorldSpaceAR(Point local) const;
    // The content box in the parent's space, and in design space.
    Rect boundingBox() const;
    Rect worldBoundingBox() const;

    // --- actions --------------------------------------------------------------------------
    // Runs the action on this node (paused while the node is off stage) and returns it.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    // Stops the actions of this node and of every node under it (a "skip" of an animated
    // layer); the timers stay. Actions elsewhere, such as a spinner on the root scene, go on.
    void stopAllActionsInSubtree();
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- timers ---------------------------------------------------------------------------
    // The per-frame update calls update(dt) every frame while the node is on stage.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Timers on this node, under the rules of Scheduler.
    void schedule(const TimerKey& key, TimerCallback callback, float interval,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(const TimerKey& key, TimerCallback callback, float delay);
    void unschedule(const TimerKey& key);
    bool isScheduled(const TimerKey& key) const;
    // Member-function forms: schedule(&GXScriptLayer::logic, 0.1f).
    template <class T>
    void schedule(void (T::*method)(float), float interval, unsigned repeat = Scheduler::kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule(TimerKey::of(method), [self, method](float dt) { (self->*method)(dt); }, interval, repeat,
                 delay);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce(TimerKey::of(method), [self, method](float dt) { (self->*method)(dt); }, delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) { unschedule(TimerKey::of(method)); }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const { return isScheduled(TimerKey::of(method)); }
    // Every timer and the per-frame update of this node (not of its children).
    void unscheduleAllSelectors();

    // Pauses or resumes this node's actions and timers (the stage does this on its own).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing --------------------------------------------------------------------------
    // Draws the subtree: invisible nodes and their children are skipped; children with a
    // negative z first, then the node itself, then the others. Kinds that clip or batch
    // override visit; kinds that show something override draw.
    virtual void visit(Renderer& renderer, const RenderState& parent);
    // Draws this node alone; `self` holds its node-to-world transform and displayed colour.
    virtual void draw(Renderer& renderer, const RenderState& self);

    // --- inspection -----------------------------------------------------------------------
    // Fills the description of this node (not its children). Kinds call the base first.
    virtual void describe(NodeDescription& out) const;
    NodeDescription description() const;

protected:
    ~Node() override;

    // For kinds that override visit: what this node passes to its children's visit, and what
    // it passes to its own draw, given what its parent passed to it.
    RenderState stateForChildren(const RenderState& parent) const;
    RenderState stateForDraw(const RenderState& parent) const;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void transformChanged() { transformDirty_ = true; }

    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;

    int tag_ = kInvalidTag;
    std::string name_;
    RefPtr<Ref> userObject_;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int z_ = 0;
    unsigned long long arrival_ = 0;  // order of arrival among siblings
    bool running_ = false;

    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;
};

}  // namespace engine
