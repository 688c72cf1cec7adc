/*
 * The base of the scene tree: it places a node relative to its parent, keeps its children in
 * drawing order, and passes stage events and drawing down the tree. Transforms are cached per node
 * and rebuilt on demand after a change. Actions and timers live in the Director's managers, keyed
 * by the node; they are paused while the node is off stage and removed by cleanup. Visiting walks
 * the children with a state that carries the combined transform, opacity and color, so code that
 * changes children_ must keep it sorted by z.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {
namespace {

// Sibling order of arrival; one counter for all nodes keeps it simple and strictly growing.
unsigned long long nextArrival() {
    static unsigned long long counter = 0;
    return ++counter;
}

Scheduler& scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager& actions() { return Director::getInstance()->getActionManager(); }

// Treats 255 as 1 and rounds to the nearest value: 128 times 128 gives (16384 + 127) / 255 = 64,
// and 255 leaves the other factor as it is.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

Color3B multiply(Color3B a, Color3B b) { return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)}; }

}  // namespace

Node::Node() = default;

Node::~Node() {
    // Neither the scheduler nor the action manager keeps nodes alive: forget this one.
    Director* director = Director::getInstance();
    director->getActionManager().removeAllActionsFromTarget(this);
    director->getScheduler().unscheduleAllForTarget(this);
    // Children held elsewhere outlive this node and must not keep a pointer to it.
    for (auto& child : children_) child->parent_ = nullptr;
}

bool Node::init() { return true; }

// --- geometry -------------------------------------------------------------------------------

void Node::setPosition(Point position) {
    position_ = position;
    transformChanged();
}

void Node::setAnchorPoint(Point anchor) {
    anchor_ = anchor;
    transformChanged();
}

// Turns the anchor from a fraction into points: (0.5, 0.5) of a 100 x 40 node is (50, 20).
Point Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformChanged();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    transformChanged();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformChanged();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
void Node::setScaleY(float scaleY) { setScale(scaleX_, scaleY); }

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformChanged();
}

const AffineTransform& Node::nodeToParentTransform() const {
    // The setters of position, anchor, size, scale and rotation mark the cache as stale, so a run
    // of changes costs one rebuild at the next read.
    if (!transformDirty_) return localTransform_;
    // translate(position) · rotate(clockwise) · scale · translate(−anchor), where a node that
    // ignores its anchor has its bottom-left corner, not its anchor, at the position.
    Point anchor = getAnchorPointInPoints();
    // Adding the anchor shifts the node, yet scale and rotation still pivot on the anchor point.
    Point origin = ignoreAnchor_ ? position_ + anchor : position_;
    float radians = rotation_ * std::numbers::pi_v<float> / 180;
    float cosine = 1, sine = 0;
    // Without rotation the exact 1 and 0 are used, which saves the trigonometry and its rounding.
    if (rotation_ != 0) {
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    AffineTransform t;
    // a and b are where the node's x axis goes, c and d its y axis. At 90 degrees a is 0 and b is
    // -1, so the x axis points down: a clockwise turn with y upwards.
    t.a = cosine * scaleX_;
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    // Chosen so that the anchor lands on origin. With origin (100, 50), anchor (50, 20), scale 2
    // and no rotation, tx is 100 - 100 = 0 and ty is 50 - 40 = 10.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    localTransform_ = t;
    transformDirty_ = false;
    return localTransform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is applied on the outside of what has been gathered so far, from the parent up
    // to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Point Node::convertToNodeSpace(Point world) const { return worldToNodeTransform().apply(world); }
Point Node::convertToWorldSpace(Point local) const { return nodeToWorldTransform().apply(local); }
// The AR variants measure from the anchor point instead of the node's origin.
Point Node::convertToNodeSpaceAR(Point world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
Point Node::convertToWorldSpaceAR(Point local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

// In the parent's coordinates, and from this node's own content size: children that reach outside
// it are not counted.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- look -----------------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

bool Node::isShownByAncestorsAt(Point world) const {
    // Starts at the parent, as a node's clipping applies to its children and not to itself.
    for (const Node* n = parent_; n; n = n->parent_) {
        if (n->clipsChildrenAt(world)) return false;
    }
    return true;
}

uint8_t Node::getDisplayedOpacity() const {
    uint8_t shown = opacity_;
    // Stops at the first ancestor that does not cascade, so opacities above it have no effect
    // either. This agrees with stateForChildren, which passes on 255 at such a node.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) shown = multiply(shown, p->opacity_);
    return shown;
}

Color3B Node::getDisplayedColor() const {
    Color3B shown = color_;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) shown = multiply(shown, p->color_);
    return shown;
}

// --- children -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    GX_ASSERT(child != nullptr, "addChild needs a node");
    // Uses the z that the child already has, such as one set by setZOrder before it had a parent.
    addChild(child, child->z_);
}

void Node::addChild(Node* child, int z, int tag) {
    GX_ASSERT(child != nullptr, "addChild needs a node");
    child->tag_ = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z) {
    GX_ASSERT(child != nullptr, "addChild needs a node");
    GX_ASSERT(child->parent_ == nullptr, "the child already has a parent");
    GX_ASSERT(child != this, "a node cannot be its own child");
    insertChild(child, z);
    child->parent_ = this;
    child->transformChanged();
    // Comes last, so the child's onEnter already finds its parent and its place among the
    // siblings. Under a parent that is off stage, the child waits for that parent's onEnter.
    if (running_) child->onEnter();
}

// Shared by addChild and reorderChild; it sets only the order and leaves the parent and stage
// state to them. With siblings at z 0, 0 and 2, a new child of z 0 goes to index 2.
void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    child->arrival_ = nextArrival();
    // Keeps children sorted by (z, arrival): a newcomer goes after every sibling of its z.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int value, const RefPtr<Node>& c) { return value < c->z_; });
    children_.insert(at, RefPtr<Node>(child));
}

// Looks at direct children in drawing order and returns the first match, so with duplicate tags
// the lowest one wins.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be destroyed by the time the call
    // returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) detachChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back().get(), cleanup);
}

// Exit and cleanup run while parent_ is still set, so their handlers can reach the parent. With
// cleanup false the actions and timers stay, paused, and resume when the node enters a stage
// again.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);  // alive until it is fully detached
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->transformChanged();
    // From the back: removing every child goes from the last one, which is then found first.
    auto it = std::find_if(children_.rbegin(), children_.rend(), [child](const auto& c) { return c.get() == child; });
    // Searched for after the handlers have run, as they may have changed children_. For a reverse
    // iterator, next(it).base() is the forward iterator to the same element: for the last child,
    // end() - 1.
    if (it != children_.rend()) children_.erase(std::next(it).base());
}

void Node::setZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        // Without a parent there is nothing to sort; the value is kept for a later addChild.
        z_ = z;
    }
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    // Erasing drops the vector's reference, which may be the last one.
    RefPtr<Node> keep(child);
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    children_.erase(it);
    // Gives a new arrival number, so the child moves behind siblings of equal z even if its own z
    // has not changed.
    insertChild(child, z);
}

// --- stage ----------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so that a sibling added by one of their handlers is entered
    // by addChild.
    running_ = true;
    resumeSchedulerAndActions();
    // A snapshot: a child's onEnter may add or remove siblings (added ones enter by addChild).
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) {
        // Skips children that were removed or already entered meanwhile, and stops entering more
        // if a handler took this node off stage.
        if (child->parent_ == this && !child->running_ && running_) child->onEnter();
    }
}

void Node::onExit() {
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    // Children exit first, so this node still counts as running while their handlers work.
    pauseSchedulerAndActions();
    running_ = false;
}

// Removes actions and timers for good in the whole subtree, on stage or not, where onExit merely
// pauses them. The children themselves stay attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) child->cleanup();
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    GX_ASSERT(action != nullptr, "runAction needs an action");
    // Off stage the action is added paused, and onEnter resumes it. The timer functions below pass
    // the same flag.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    if (action) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }

void Node::stopAllActionsInSubtree() {
    stopAllActions();
    // The copy keeps the children alive and the loop valid if stopping an action changes
    // children_.
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) child->stopAllActionsInSubtree();
}
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::numberOfRunningActions() const { return actions().numberOfRunningActionsInTarget(this); }

// --- timers ---------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a plain pointer to this node, which is why the destructor has to
    // unschedule it.
    scheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }
void Node::update(float) {}

void Node::schedule(const TimerKey& key, TimerCallback callback, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const TimerKey& key, TimerCallback callback, float delay) {
    scheduler().scheduleOnce(this, key, std::move(callback), delay, !running_);
}

void Node::unschedule(const TimerKey& key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(const TimerKey& key) const { return scheduler().isScheduled(this, key); }
void Node::unscheduleAllSelectors() { scheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- drawing --------------------------------------------------------------------------------

RenderState Node::stateForChildren(const RenderState& parent) const {
    // A node that does not cascade passes on 255 and white, the neutral values of multiply, so its
    // children show their own opacity and color. The transform is passed on in either case.
    RenderState state;
    state.transform = parent.transform.concat(nodeToParentTransform());
    state.opacity = cascadeOpacity_ ? multiply(opacity_, parent.opacity) : 255;
    state.color = cascadeColor_ ? multiply(color_, parent.color) : Color3B::white();
    return state;
}

RenderState Node::stateForDraw(const RenderState& parent) const {
    // What this node itself shows: its own values times what the parent cascades.
    return {parent.transform.concat(nodeToParentTransform()), multiply(opacity_, parent.opacity),
            multiply(color_, parent.color)};
}

void Node::visit(Renderer& renderer, const RenderState& parent) {
    // Hides the whole subtree, since children are visited from here.
    if (!visible_) return;
    RenderState forChildren = stateForChildren(parent);
    size_t i = 0;
    // Children with negative z are drawn behind this node and the rest in front: z values -1, 0
    // and 3 give -1, the node, 0, 3. This relies on children_ being sorted.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, forChildren);
    RenderState self = forChildren;
    // The node's own drawing uses its opacity and color even when it does not cascade them, so the
    // neutral values meant for the children are replaced.
    self.opacity = multiply(opacity_, parent.opacity);
    self.color = multiply(color_, parent.color);
    draw(renderer, self);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, forChildren);
}

void Node::draw(Renderer&, const RenderState&) {}

// --- inspection -----------------------------------------------------------------------------

void Node::describe(NodeDescription& out) const {
    out.kind = kind();
    out.tag = tag_;
    out.name = name_;
    out.position = position_;
    // The anchor point's place in the world, not that of the bottom-left corner.
    out.world = convertToWorldSpace(getAnchorPointInPoints());
    out.anchor = anchor_;
    out.size = contentSize_;
    out.z = z_;
    // False if an ancestor is hidden, even when this node's own flag is set.
    out.visible = isVisibleInTree();
    out.opacity = opacity_;
    // Includes what the ancestors cascade, while opacity above is the node's own value.
    out.displayedOpacity = getDisplayedOpacity();
    out.color = getDisplayedColor();
}

NodeDescription Node::description() const {
    NodeDescription out;
    describe(out);
    return out;
}

}  // namespace engine
