/*
 * Pins down the ownership rules of the engine's reference-counted objects: who keeps an object
 * alive and when exactly it dies. Tracked counts its live instances in a static counter, which the
 * fixture resets before each test and expects to be zero after a final drain. Objects made by the
 * factories belong to the frame pool until endFrame drains it, so a test has to drain before the
 * count shows the retained objects alone. The String test at the end runs outside the fixture and
 * drains the pool itself.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Values.h"

namespace {

// Counts live instances so tests can see exactly when objects die.
class Tracked : public engine::Ref {
public:
    static inline int alive = 0;
    // The argument lets a test make creation fail: createAutoreleased passes its arguments on to
    // init.
    bool init(bool succeed = true) { return succeed; }
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
};

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { Tracked::alive = 0; }
    // The drain comes before the check, since objects still waiting in the pool would otherwise
    // count as leaks.
    void TearDown() override {
        engine::AutoreleasePool::framePool().drain();
        EXPECT_EQ(Tracked::alive, 0) << "leaked objects";
    }
    static void endFrame() { engine::AutoreleasePool::framePool().drain(); }
};

TEST_F(ObjectModel, CreatedObjectsLiveUntilTheFrameEndsUnlessRetained) {
    auto* kept = engine::createAutoreleased<Tracked>();
    auto* dropped = engine::createAutoreleased<Tracked>();
    ASSERT_TRUE(kept && dropped);
    // The count goes from 1, owed to the pool, to 2. The drain takes it back to 1 and the release
    // below to 0.
    kept->retain();
    EXPECT_EQ(Tracked::alive, 2);
    endFrame();
    EXPECT_EQ(Tracked::alive, 1);
    kept->release();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(ObjectModel, CreateReturnsNothingWhenInitFailsAndLeavesNoObject) {
    EXPECT_EQ(engine::createAutoreleased<Tracked>(false), nullptr);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(ObjectModel, RefPtrRetainsNewReleasesOldAndIgnoresSelfAssignment) {
    engine::RefPtr<Tracked> holder = engine::createAutoreleased<Tracked>();
    Tracked* first = holder.get();
    endFrame();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    holder = first;  // the object already held: nothing changes
    EXPECT_EQ(first->getReferenceCount(), 1u);
    holder = engine::createAutoreleased<Tracked>();
    endFrame();
    EXPECT_EQ(Tracked::alive, 1);  // the first one died on reassignment
    holder = nullptr;
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(ObjectModel, ContainersRetainElementsAndReleaseThemOnRemoval) {
    engine::RefPtr<engine::Array> array = engine::Array::create();
    engine::RefPtr<engine::Dictionary> dictionary = engine::Dictionary::create();
    auto* a = engine::createAutoreleased<Tracked>();
    auto* b = engine::createAutoreleased<Tracked>();
    array->addObject(a);
    // The order is now b, a, so removing the first element below hits b.
    array->insertObject(b, 0);
    dictionary->setObject(a, "V");
    endFrame();
    ASSERT_EQ(Tracked::alive, 2);
    EXPECT_EQ(array->objectAtIndex(0), b);
    // An index past the end gives null.
    EXPECT_EQ(array->objectAtIndex(5), nullptr);

    array->removeFirstObject();
    EXPECT_EQ(Tracked::alive, 1);  // b had no other owner
    array->removeAllObjects();
    EXPECT_EQ(Tracked::alive, 1);  // a is still in the dictionary
    EXPECT_EQ(dictionary->objectForKey<Tracked>("V"), a);
    // Setting null removes the entry and with it the last reference to a.
    dictionary->setObject(nullptr, "V");
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(dictionary->objectForKey("V"), nullptr);
}

TEST_F(ObjectModel, CopiedArraySharesObjectsAndSortsStably) {
    engine::RefPtr<engine::Array> array = engine::Array::create();
    for (const char* text : {"b2", "a1", "b1", "a2"}) array->addObject(engine::String::create(text));
    engine::RefPtr<engine::Array> copy = engine::Array::createWithArray(array);
    // Compares first letters only, so a1 ties with a2 and b2 with b1. Ties keep their incoming
    // order: b2, a1, b1, a2 becomes a1, a2, b2, b1.
    copy->sort([](engine::Ref* x, engine::Ref* y) {
        return static_cast<engine::String*>(x)->getString()[0] < static_cast<engine::String*>(y)->getString()[0];
    });
    std::vector<std::string> order;
    for (auto* s : copy->as<engine::String>()) order.push_back(s->getString());
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
    // Sorting the copy left the source alone: b1 is still at index 2 here, though last in the
    // copy.
    EXPECT_EQ(array->indexOfString("b1"), 2u);
    EXPECT_EQ(array->indexOfString("zz"), engine::Array::npos);
    EXPECT_TRUE(array->containsObject(copy->objectAtIndex(0)));
}

TEST_F(ObjectModel, DestructorThatAutoreleasesDuringDrainIsHandled) {
    // The destructor creates objects while the pool is being drained. The drain has to deal with
    // these late arrivals too, as the pool must be empty afterwards.
    struct Chain : engine::Ref {
        ~Chain() override { engine::Array::create()->addObject(engine::String::create("late")); }
    };
    (new Chain())->autorelease();
    endFrame();
    EXPECT_EQ(engine::AutoreleasePool::framePool().size(), 0u);
}

TEST(StringValue, ReadsNumbersByTheCLeadingDigitsRule) {
    // Leading blanks and a minus sign are accepted, reading stops at the first other character,
    // and text without leading digits gives 0.
    const std::pair<const char*, int> cases[] = {{"42", 42}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-7", -7}, {" 9", 9}};
    for (auto [text, expected] : cases) EXPECT_EQ(engine::String::create(text)->intValue(), expected) << text;
    EXPECT_EQ(engine::String::createWithFormat("%s_%d", "loading", 3)->getString(), "loading_3");
    engine::AutoreleasePool::framePool().drain();
}

}  // namespace
