/*
 * Covers the node tree: child order, coordinate conversion, entering and leaving the stage,
 * ownership, inherited opacity and colour, drawing order and the descriptions used for dumps. Many
 * tests build small trees off stage and query them directly, since geometry and order need no
 * running scene. Those about timers, actions or stage changes put the tree under a running scene
 * and move time with the director. New nodes belong to the autorelease pool until a parent or a
 * RefPtr holds them, so a tick is also the moment when unheld ones disappear.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Values.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/SceneDump.h"

#include <nlohmann/json.hpp>

using namespace engine;
using enginetest::EngineTest;
using enginetest::TrackedNode;

namespace {

using JournalNode = enginetest::Journaled<Node>;

class NodeGraph : public EngineTest {};

// The tolerance absorbs rounding from the sines and cosines in rotated transforms; the labels tell
// which axis failed.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST_F(NodeGraph, ChildrenGoByZThenArrivalAndTagLookupFindsTheFirst) {
    auto* parent = Node::create();
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    parent->addChild(a, 1, 7);
    parent->addChild(b, 0);
    parent->addChild(c, 1, 7);
    ASSERT_EQ(parent->getChildrenCount(), 3u);
    // b has the lowest z and comes first although it was added second. a and c share z 1 and keep
    // their order of arrival, and tag 7 finds whichever of them stands first in this list.
    EXPECT_EQ(parent->getChildren()[0], b);
    EXPECT_EQ(parent->getChildren()[1], a);
    EXPECT_EQ(parent->getChildren()[2], c);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    // Changing the z of a child places it after the siblings that already have that z.
    a->setZOrder(1);
    EXPECT_EQ(parent->getChildren()[2], a);
    c->setZOrder(-1);
    EXPECT_EQ(parent->getChildren()[0], c);
    EXPECT_EQ(c->getZOrder(), -1);
    EXPECT_EQ(parent->getChildByTag(7), c);
}

TEST_F(NodeGraph, PositionsTheAnchorOrTheCornerAndConvertsBothWays) {
    struct Case {
        const char* what;
        Point anchor;
        bool ignoreAnchor;
        float scale;
        float rotation;
        Point worldOfLocalOrigin;  // where the node's (0, 0) lands, parent at (100, 200)
        Rect box;                  // bounding box in the parent's space
    };
    // The node is 40 × 20 at (10, 20) in a parent at (100, 200). With a centred anchor its corner
    // is half a size back: 110 - 20 = 90 and 220 - 10 = 210. Scale 2 doubles that offset, giving
    // (70, 200). Turned 90 clockwise, its width runs downwards from y 20 to -20 and its height to
    // the right, so the box is 20 × 40.
    const Case cases[] = {
        {"plain node, anchor (0, 0)", {0, 0}, false, 1, 0, {110, 220}, {10, 20, 40, 20}},
        {"centred anchor", {0.5f, 0.5f}, false, 1, 0, {90, 210}, {-10, 10, 40, 20}},
        {"anchor ignored", {0.5f, 0.5f}, true, 1, 0, {110, 220}, {10, 20, 40, 20}},
        {"scaled about the anchor", {0.5f, 0.5f}, false, 2, 0, {70, 200}, {-30, 0, 80, 40}},
        {"rotated 90 clockwise", {0, 0}, false, 1, 90, {110, 220}, {10, -20, 20, 40}},
        {"rotated -90", {0, 0}, false, 1, -90, {110, 220}, {-10, 20, 20, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = Node::create();
        parent->setPosition(100, 200);
        auto* node = Node::create();
        node->setContentSize({40, 20});
        node->setAnchorPoint(c.anchor);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        node->setScale(c.scale);
        node->setRotation(c.rotation);
        node->setPosition(10, 20);
        parent->addChild(node);

        expectNear(node->convertToWorldSpace({0, 0}), c.worldOfLocalOrigin);
        expectNear(node->convertToNodeSpace(c.worldOfLocalOrigin), {0, 0});
        // A point away from the origin and off both axes also catches swapped axes or a wrong
        // sign, which (0, 0) could hide.
        expectNear(node->convertToNodeSpace(node->convertToWorldSpace({13, 7})), {13, 7});
        Rect box = node->boundingBox();
        expectNear(box.origin, c.box.origin);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
        Rect world = node->worldBoundingBox();
        // The parent is only moved, not scaled or turned, so the world box is the local box
        // shifted by (100, 200).
        expectNear(world.origin, c.box.origin + Point(100, 200));
    }
}

TEST_F(NodeGraph, ClockwiseRotationTurnsALeftArrowDownAndUp) {
    auto* arrow = Node::create();
    // Without a parent, node coordinates turn straight into world ones. A positive angle is
    // clockwise with y pointing up, so -90 turns a tip at the left to point down.
    arrow->setRotation(-90);
    expectNear(arrow->convertToWorldSpace({-1, 0}), {0, -1});
    arrow->setRotation(90);
    expectNear(arrow->convertToWorldSpace({-1, 0}), {0, 1});
    arrow->setRotation(-180);
    expectNear(arrow->convertToWorldSpace({-1, 0}), {1, 0});
}

TEST_F(NodeGraph, StageChangesReachTheWholeSubtreeInOrder) {
    auto* scene = runScene();
    auto* top = JournalNode::create("top");
    auto* child = JournalNode::create("child");
    auto* grandchild = JournalNode::create("grandchild");
    child->addChild(grandchild);
    top->addChild(child);
    // Having a parent is not enough to be running: the top of the tree has to be on stage.
    EXPECT_FALSE(grandchild->isRunning());

    scene->addChild(top);
    EXPECT_TRUE(grandchild->isRunning());
    // Kinds run their own code after the base, which has entered the subtree by then.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"enter grandchild", "enter child", "enter top"}));

    takeJournal();
    // The nodes stay usable after removal because the pool still holds them: no frame has ended
    // since they were made. With cleanup off, the journal gets exit lines but no cleanup lines.
    top->removeFromParentAndCleanup(false);
    EXPECT_FALSE(top->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"exit grandchild", "exit child", "exit top"}));
}

TEST_F(NodeGraph, RemovalWithoutCleanupKeepsActionsAndTimersPausedUntilReattached) {
    auto* scene = runScene();
    auto* layer = Node::create();
    auto* card = Node::create();
    layer->addChild(card);
    scene->addChild(layer);
    int ticks = 0;
    // At one tick per 0.1 s and 100 units per second, half a second gives 5 ticks and x 50. The
    // same again after the pause gives 10 and 100, which shows that both went on from where they
    // stood.
    card->schedule("tick", [&](float) { ++ticks; }, 0.1f);
    card->runAction(MoveBy::create(1.0f, {100, 0}));

    director->runFor(0.5);
    EXPECT_EQ(ticks, 5);
    EXPECT_NEAR(card->getPositionX(), 50, 1e-3);

    // Without this reference the layer would be freed during the two seconds off stage, and its
    // card with it.
    RefPtr<Node> kept = layer;
    layer->removeFromParentAndCleanup(false);
    director->runFor(2.0);
    EXPECT_EQ(ticks, 5) << "timers pause off stage";
    EXPECT_NEAR(card->getPositionX(), 50, 1e-3) << "actions pause off stage";

    scene->addChild(layer);
    director->runFor(0.5);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(card->getPositionX(), 100, 1e-3);

    // With cleanup, both stop for good, also when the node comes back.
    card->runAction(MoveBy::create(1.0f, {100, 0}));
    layer->removeFromParentAndCleanup(true);
    scene->addChild(layer);
    director->runFor(1.0);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(card->getPositionX(), 100, 1e-3);
    EXPECT_EQ(card->numberOfRunningActions(), 0u);
}

TEST_F(NodeGraph, ANodeThatDiesOffStageTakesItsTimersAndActionsWithIt) {
    auto* scene = runScene();
    auto* layer = TrackedNode::create();
    scene->addChild(layer);
    int fired = 0;
    layer->schedule("t", [&](float) { ++fired; }, 0.1f);
    layer->scheduleUpdate();
    layer->runAction(MoveBy::create(1, {1, 0}));
    // Removal without cleanup leaves the timers and the action registered but paused. The pool's
    // reference is now the last one, so the next frame's end destroys the layer, and its death has
    // to unregister them.
    layer->removeFromParentAndCleanup(false);  // kept paused ... until nobody holds it
    director->tick(0.1f);
    EXPECT_EQ(TrackedNode::alive, 0);
    EXPECT_EQ(director->getScheduler().timerCount(), 0u);
    // The layer no longer exists; its address serves merely as the key to look up.
    EXPECT_FALSE(director->getScheduler().isUpdateScheduled(layer));
    director->runFor(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(NodeGraph, TheGraphOwnsChildrenAndUserObjectsAreRetained) {
    auto* parent = Node::create();
    RefPtr<Node> keepParent = parent;
    parent->addChild(TrackedNode::create(), 0, 1);
    auto* held = TrackedNode::create();
    parent->setUserObject(held);
    // Until the pool drains, its own references would hide a missing retain by the parent.
    director->tick(0);  // drains the pool: only the graph and the user-object slot hold them
    EXPECT_EQ(TrackedNode::alive, 2);
    EXPECT_EQ(parent->getUserObjectAs<TrackedNode>(), held);

    parent->removeChildByTag(1);
    // The count drops at once, without a tick, because the tree held the last reference.
    EXPECT_EQ(TrackedNode::alive, 1);
    // The slot's reference is the only one left. Releasing the old value before retaining the new
    // one would destroy the object here.
    parent->setUserObject(held);  // the same object again changes nothing
    EXPECT_EQ(held->getReferenceCount(), 1u);
    parent->setUserObject(nullptr);
    EXPECT_EQ(TrackedNode::alive, 0);
}

TEST_F(NodeGraph, OpacityAndColourCascadeOnlyFromParentsThatAskForIt) {
    auto* root = Node::create();
    auto* composite = Node::create();
    auto* part = Node::create();
    root->addChild(composite);
    composite->addChild(part);
    composite->setOpacity(128);
    composite->setColor({255, 0, 128});
    part->setOpacity(128);

    EXPECT_EQ(part->getDisplayedOpacity(), 128) << "no cascade by default";
    EXPECT_EQ(part->getDisplayedColor(), Color3B::white());

    composite->setCascadeOpacityEnabled(true);
    composite->setCascadeColorEnabled(true);
    // Displayed opacity is the product on a 0 to 255 scale: 128 * 128 / 255 is about 64. The
    // part's own colour is white, so it shows the composite's colour unchanged.
    EXPECT_EQ(part->getDisplayedOpacity(), 64);
    EXPECT_EQ(part->getDisplayedColor(), (Color3B{255, 0, 128}));
    root->setOpacity(0);  // root does not cascade: its own opacity stays its own
    EXPECT_EQ(part->getDisplayedOpacity(), 64);
}

TEST_F(NodeGraph, VisitDrawsNegativeZFirstSkipsHiddenSubtreesAndPassesDisplayedOpacity) {
    auto* parent = JournalNode::create("parent");
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(102);
    auto* behind = JournalNode::create("behind");
    auto* front = JournalNode::create("front");
    auto* hidden = JournalNode::create("hidden");
    // This child is itself visible, so it would be drawn if the visit skipped only the hidden node
    // and not what lies under it.
    hidden->addChild(JournalNode::create("under-hidden"));
    hidden->setVisible(false);
    parent->addChild(front, 1);
    parent->addChild(hidden, 2);
    parent->addChild(behind, -1);

    NullRenderer renderer;
    // Draw lines are off by default; the fixture's set-up switches them off again for the next
    // test.
    enginetest::journalDraws = true;
    parent->visit(renderer, RenderState{});
    // Children with negative z come before the parent's own drawing and the others after it. The
    // children's own opacity is full, so the parent's 102 reaches them unchanged.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"draw behind 102", "draw parent 102", "draw front 102"}));
}

TEST_F(NodeGraph, DescribesItselfForDumps) {
    auto* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setVisible(false);
    auto* node = TrackedNode::create();
    node->setTag(12);
    node->setName("badge");
    node->setContentSize({20, 10});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(10, 10);
    parent->addChild(node, 3);

    NodeDescription d = node->description();
    EXPECT_EQ(d.kind, "TrackedNode");
    EXPECT_EQ(d.tag, 12);
    EXPECT_EQ(d.name, "badge");
    EXPECT_EQ(d.position, Point(10, 10));
    // World is where the node's position lands, 100 + 10 on both axes, not its bottom-left corner,
    // which the centred anchor puts at (100, 105).
    expectNear(d.world, {110, 110});
    EXPECT_EQ(d.size, Size(20, 10));
    EXPECT_EQ(d.z, 3);
    EXPECT_FALSE(d.visible) << "an invisible ancestor hides it";
}

TEST_F(NodeGraph, DumpsASubtreeAsJsonWithWhatKindsAdd) {
    struct Caption : Node {
        const char* kind() const override { return "Caption"; }
        void describe(NodeDescription& out) const override {
            // The base fills in the common fields; leaving it out would lose the kind, tag and
            // position from the dump.
            Node::describe(out);
            // The text holds bytes beyond ASCII as well as double quotes, so it comes back intact
            // only if the dump escapes it properly.
            out.extra.emplace_back("text", "\xe7\xbd\x91\xe7\xbb\x9c \"ok\"");
        }
    };
    auto* root = Node::create();
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    auto* caption = createAutoreleased<Caption>();
    caption->setTag(10);
    caption->setPosition(5, 6);
    root->addChild(caption, 2);

    // Parsing the dump instead of comparing text also proves that it is valid JSON, and leaves
    // spacing and key order free.
    auto json = nlohmann::json::parse(dumpSceneGraph(*root));
    EXPECT_EQ(json["kind"], "Node");
    ASSERT_EQ(json["children"].size(), 1u);
    const auto& child = json["children"][0];
    EXPECT_EQ(child["kind"], "Caption");
    EXPECT_EQ(child["tag"], 10);
    EXPECT_EQ(child["position"], nlohmann::json({5.0, 6.0}));
    EXPECT_EQ(child["z"], 2);
    // The caption's own opacity was not changed; the 0 comes from the root, which cascades.
    EXPECT_EQ(child["opacity"], 0) << "displayed opacity";
    // Extra entries appear as keys of the node's own object, next to the common fields.
    EXPECT_EQ(child["text"], "\xe7\xbd\x91\xe7\xbb\x9c \"ok\"");
    EXPECT_TRUE(child["children"].empty());
}

}  // namespace
