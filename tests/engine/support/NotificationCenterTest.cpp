/*
 * Checks the notification centre's contract: who hears a post, in what order, and what happens
 * when registrations change under a running delivery. Handlers built by recorder append
 * "label:text" lines to heard, and a test compares that list with the sequence it expects,
 * clearing it between posts. Observers are plain addresses, so the fixture's ints serve as
 * identities. The centre is a shared singleton, so it is reset after each test to stop
 * registrations from leaking into the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "engine/support/NotificationCenter.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;

class NotificationCenterTest : public ::testing::Test {
public:
    // The handlers capture this fixture, so they have to go before it is destroyed. The drain then
    // lets go of the strings the test created.
    void TearDown() override {
        NotificationCenter::resetForTests();
        engine::AutoreleasePool::framePool().drain();
    }
    // Bound once and used even after resetForTests() in the middle of a test, so a reset has to
    // empty this same object rather than replace it.
    NotificationCenter& centre = NotificationCenter::shared();
    std::vector<std::string> heard;  // "<observer>:<text of the object>"

    // An observer that records what it hears under its label.
    NotificationCenter::Handler recorder(const std::string& label) {
        // The label is captured by value because the handler outlives this call. A null object, or
        // one that is not a String, is recorded as "-", so a post without an object to c reads
        // "c:-".
        return [this, label](Ref* object) {
            auto* text = dynamic_cast<engine::String*>(object);
            heard.push_back(label + ":" + (text ? text->getString() : "-"));
        };
    }
    int a = 0, b = 0, c = 0;  // their addresses are the observers
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderToThatNameOnly) {
    // b goes in before a on purpose: an order taken from names or from the members' declaration
    // would give a first and fail.
    centre.addObserver(&b, "refresh", recorder("b"));
    centre.addObserver(&a, "refresh", recorder("a"));
    centre.addObserver(&c, "other", recorder("c"));

    centre.postNotification("refresh", engine::String::create("x"));
    EXPECT_EQ(heard, (std::vector<std::string>{"b:x", "a:x"}));  // before post returns
    heard.clear();
    centre.postNotification("nobody listens");
    centre.postNotification("other");
    EXPECT_EQ(heard, (std::vector<std::string>{"c:-"}));
}

TEST_F(NotificationCenterTest, RegisteringTheSameObserverAndNameAgainIsIgnored) {
    centre.addObserver(&a, "refresh", recorder("first"));
    centre.addObserver(&a, "refresh", recorder("second"));
    centre.addObserver(&a, "other", recorder("other"));  // another name is another registration
    EXPECT_EQ(centre.observerCount("refresh"), 1u);

    centre.postNotification("refresh");
    EXPECT_EQ(heard, (std::vector<std::string>{"first:-"}));

    // Once removed, the pair is free again, so "again" is accepted where "second" was ignored. The
    // registration for "other" has to survive this removal.
    centre.removeObserver(&a, "refresh");
    centre.addObserver(&a, "refresh", recorder("again"));
    heard.clear();
    centre.postNotification("refresh");
    centre.postNotification("other");
    EXPECT_EQ(heard, (std::vector<std::string>{"again:-", "other:-"}));
}

TEST_F(NotificationCenterTest, RemovalOnlyTouchesThatObserverAndName) {
    centre.addObserver(&a, "one", recorder("a1"));
    centre.addObserver(&a, "two", recorder("a2"));
    centre.addObserver(&b, "one", recorder("b1"));
    centre.addObserver(&b, "two", recorder("b2"));

    centre.removeObserver(&a, "one");
    centre.removeObserver(&c, "one");  // never registered: harmless
    centre.postNotification("one");
    centre.postNotification("two");
    EXPECT_EQ(heard, (std::vector<std::string>{"b1:-", "a2:-", "b2:-"}));

    centre.removeAllObservers(&b);
    heard.clear();
    centre.postNotification("one");
    centre.postNotification("two");
    EXPECT_EQ(heard, (std::vector<std::string>{"a2:-"}));
    EXPECT_FALSE(centre.hasObserver(&b, "two"));
    EXPECT_EQ(centre.observerCount("one"), 0u);
}

// Observers change the registrations while a post is running; the table gives what each
// delivery must reach.
TEST_F(NotificationCenterTest, ChangesDuringADeliveryAreSafe) {
    // firstPost is what the post during which a makes its change must reach; secondPost is what
    // the following post must reach with the change in force.
    struct Case {
        const char* what;
        std::function<void(NotificationCenterTest&)> duringA;  // a's handler does this, then records
        std::vector<std::string> firstPost, secondPost;
    };
    // The last row borrows the address of heard as a fourth identity, distinct from a, b and c.
    const Case cases[] = {
        {"a removes itself", [](auto& t) { t.centre.removeObserver(&t.a, "go"); },
         {"a:-", "b:-", "c:-"}, {"b:-", "c:-"}},
        {"a removes all its observations", [](auto& t) { t.centre.removeAllObservers(&t.a); },
         {"a:-", "b:-", "c:-"}, {"b:-", "c:-"}},
        {"a removes b, which has not run yet", [](auto& t) { t.centre.removeObserver(&t.b, "go"); },
         {"a:-", "c:-"}, {"a:-", "c:-"}},
        {"a removes everybody", [](auto&) { NotificationCenter::resetForTests(); },
         {"a:-"}, {}},
        {"a adds a newcomer: heard from the next post on",
         [](auto& t) { t.centre.addObserver(&t.heard, "go", t.recorder("new")); },
         {"a:-", "b:-", "c:-"}, {"a:-", "b:-", "c:-", "new:-"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        NotificationCenter::resetForTests();
        // A label on the heap: were the running handler destroyed by its own removal, the
        // sanitizer tree would catch the read of its capture afterwards.
        std::string label(64, 'a');
        label.resize(1);
        // The change runs before the recording, so "a:-" in firstPost also proves that the handler
        // could finish after removing itself.
        centre.addObserver(&a, "go", [this, label, during = test.duringA](Ref* object) {
            during(*this);
            recorder(label)(object);
        });
        centre.addObserver(&b, "go", recorder("b"));
        centre.addObserver(&c, "go", recorder("c"));

        heard.clear();
        centre.postNotification("go");
        EXPECT_EQ(heard, test.firstPost);
        heard.clear();
        // In the newcomer row a registers the same pair a second time here; the duplicate is
        // ignored, so "new:-" appears once.
        centre.postNotification("go");  // a runs again where it still observes
        EXPECT_EQ(heard, test.secondPost);
    }
}

// The inner line must land between the two outer ones; a centre that queued nested posts would put
// it last.
TEST_F(NotificationCenterTest, APostFromInsideAnObserverIsDeliveredAtOnce) {
    centre.addObserver(&a, "outer", [this](Ref*) {
        heard.push_back("outer begins");
        centre.postNotification("inner");
        heard.push_back("outer ends");
    });
    centre.addObserver(&b, "inner", recorder("inner"));
    centre.postNotification("outer");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer begins", "inner:-", "outer ends"}));
}

TEST_F(NotificationCenterTest, NeitherObserversNorKeptObjectsAreRetained) {
    engine::String* observer = engine::String::create("screen");
    // The test's own retain carries the string over the drain below, which leaves a count of 1. A
    // registration that retained its observer would show as 2.
    observer->retain();
    engine::String* object = engine::String::create("message");
    object->retain();
    engine::AutoreleasePool::framePool().drain();

    centre.addObserver(observer, "go", [&](Ref* received) {
        // The poster may drop its reference first thing; the object lives through the delivery.
        object->release();
        // With the test's reference gone, the one left is held for the duration of the post.
        EXPECT_EQ(received->getReferenceCount(), 1u);
    });
    EXPECT_EQ(observer->getReferenceCount(), 1u);
    centre.postNotification("go", object);  // the object dies when the post returns (sanitizers)
    centre.removeAllObservers(observer);
    observer->release();
}

}  // namespace
