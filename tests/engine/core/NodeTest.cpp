#include "EngineFixture.h"

#include "engine/core/Node.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class NodeGraph : public EngineTest {};

TEST_F(NodeGraph, ChildrenGoByZThenArrival) {
    auto* parent = Node::create();
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    ASSERT_EQ(parent->getChildrenCount(), 3u);
    EXPECT_EQ(parent->getChildren()[0], b);
    EXPECT_EQ(parent->getChildren()[1], a);
    EXPECT_EQ(parent->getChildren()[2], c);
    parent->reorderChild(a, 1);  // re-ordering moves it after the siblings of its z
    EXPECT_EQ(parent->getChildren()[2], a);
}

}  // namespace
