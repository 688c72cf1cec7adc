/*
 * Drives a text field as a player would, through taps, the input method dispatcher and passing
 * time, and checks the text, the cursor and the notifications. Text reaches the field only through
 * the dispatcher, which has one receiver at a time, so a field must be opened before insertText or
 * deleteBackward affects it. Dispatcher and notification centre are shared singletons, reset
 * before and after each test. Expected widths are measured with the field's own font and size, not
 * written as numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Font.h"
#include "engine/label/Label.h"
#include "engine/label/TextLayout.h"
#include "engine/support/NotificationCenter.h"
#include "engine/textinput/CursorTextField.h"

using namespace engine;

namespace {

// Must use the same font name and, from the callers, the same size 32 as field() does, or the
// widths would not be comparable. The text must yield a line, as at(0) throws otherwise.
float textWidth(const std::string& text, float size) {
    auto font = Font::forName("Helvetica-Bold");
    return layoutText(*font, text, size).lines.at(0).width;
}

class TextField : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ImeDispatcher::shared().resetForTests();
        NotificationCenter::resetForTests();
        scene = runScene();
    }
    // The receivers and observers are dropped while the engine is still up, in the reverse order
    // of SetUp.
    void TearDown() override {
        ImeDispatcher::shared().resetForTests();
        NotificationCenter::resetForTests();
        EngineTest::TearDown();
    }
    // A field of the given text area at (320, 600), anchor centred.
    CursorTextField* field(Size dimensions) {
        auto* f = CursorTextField::create("昵称：", dimensions, TextHAlignment::Left, "Helvetica-Bold", 32);
        f->setPosition(320, 600);
        scene->addChild(f);
        director->tick(0);
        return f;
    }
    ImeDispatcher& ime() { return ImeDispatcher::shared(); }
    TouchDispatcher& touches() { return TouchDispatcher::current(); }

    Scene* scene = nullptr;
};

TEST_F(TextField, TapInsideOpensTheKeyboardAndATapOutsideClosesIt) {
    std::vector<std::string> posted;
    for (const char* name : {CursorTextField::kKeyboardWillShow, CursorTextField::kKeyboardWillHide}) {
        NotificationCenter::shared().addObserver(this, name, [&posted, name](Ref* info) {
            posted.push_back(name + std::string(dynamic_cast<KeyboardInfo*>(info) ? " with info" : ""));
        });
    }
    std::vector<bool> keyboard;
    ime().setKeyboardListener([&keyboard](bool open) { keyboard.push_back(open); });
    auto* f = field({360, 60});

    // The field is 360 by 60 and centred on (320, 600), so it covers x 140 to 500 and y 570 to
    // 630. This tap falls inside; the one at y 100 does not.
    touches().tap({320, 600});
    EXPECT_TRUE(f->isEditing());
    EXPECT_TRUE(f->getCursor()->isVisible());
    touches().tap({320, 100});
    EXPECT_FALSE(f->isEditing());
    EXPECT_FALSE(f->getCursor()->isVisible());
    EXPECT_EQ(posted, (std::vector<std::string>{"cursorkeyboardWillShow with info", "cursorkeyboardWillHide with info"}));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));

    // The field does not swallow: a handler after it still gets the touch.
    struct Behind : TargetedTouchDelegate {
        int began = 0;
        bool onTouchBegan(Touch*) override { return ++began, true; }
    } behind;
    touches().addTargetedDelegate(&behind, 10, true);
    // This tap also opens the field again, which is why closeIME() below has something to close
    // and returns true.
    touches().tap({320, 600});
    EXPECT_EQ(behind.began, 1);
    EXPECT_TRUE(f->closeIME());
    // The handlers refer to the local vector posted, so they are removed before it goes out of
    // scope.
    NotificationCenter::shared().removeAllObservers(this);
}

TEST_F(TextField, TakesCharactersOnlyWhileTheTextStaysNarrowerThanItsArea) {
    // Room for "ab" but not for "abc".
    const float area = (textWidth("ab", 32) + textWidth("abc", 32)) / 2;
    // The area is the midpoint between the two widths, so "ab" fits and "abc" does not, whatever
    // the font's exact measures.
    auto* f = field({area, 60});
    ASSERT_TRUE(f->openIME());

    ime().insertText("a");
    ime().insertText("bcd");  // "c" would overflow: neither it nor what follows is taken
    EXPECT_EQ(f->getString(), "ab");
    ime().insertText("c");
    EXPECT_EQ(f->getString(), "ab");
    EXPECT_EQ(f->getLabel()->getString(), "ab");

    ime().deleteBackward();
    EXPECT_EQ(f->getString(), "a");
    ime().insertText("好");  // a whole multi-byte character or nothing
    // Whether the character fits depends on the font, so the expectation is worked out by the same
    // rule: strictly narrower than the area.
    const std::string expected = textWidth("a好", 32) < area ? "a好" : "a";
    EXPECT_EQ(f->getString(), expected);
    // The text holds one or two characters here, so three deletions empty it either way and the
    // last one finds nothing.
    ime().deleteBackward();
    ime().deleteBackward();
    ime().deleteBackward();  // nothing left: harmless
    EXPECT_EQ(f->getString(), "");
    EXPECT_EQ(f->getLabel()->getString(), "昵称：");  // the placeholder shows again

    ime().insertText("x\n");  // Return ends the editing
    EXPECT_EQ(f->getString(), "x");
    EXPECT_FALSE(f->isEditing());
    // With the editing over there is no receiver, and insertText reports that by returning false.
    EXPECT_FALSE(ime().insertText("y"));
    EXPECT_EQ(f->getString(), "x");
}

TEST_F(TextField, CursorFollowsTheEndOfTheText) {
    auto* f = field({360, 60});
    f->openIME();
    // Measured while the text is empty, so the offsets below are exactly the widths of the typed
    // text; the placeholder's width plays no part.
    const float startX = f->getCursor()->getPositionX();
    ime().insertText("abc");
    EXPECT_NEAR(f->getCursor()->getPositionX() - startX, textWidth("abc", 32), 0.01);
    ime().deleteBackward();
    EXPECT_NEAR(f->getCursor()->getPositionX() - startX, textWidth("ab", 32), 0.01);
    // The cursor is 32 high, so its middle lies 16 above its position; that is the 16 added below,
    // against 30 as half of the area's height.
    EXPECT_EQ(f->getCursor()->getContentSize(), Size(4, 32));
    // Vertically centred in the 60-unit area.
    EXPECT_NEAR(f->getCursor()->getPositionY() + 16, 30, 3);
}

TEST_F(TextField, CursorBlinksOutAndInEveryHalfSecondForever) {
    auto* f = field({360, 60});
    f->openIME();
    Node* cursor = f->getCursor();
    // Time since the editing began, in seconds, and the opacity expected then. Halfway through a
    // fade it is 255 / 2 = 127.5, hence 128 with a tolerance of 2.
    struct Sample {
        double at;
        int opacity;
    };
    // Fade out over 0.5 s, in over 0.5 s; the same ten periods later.
    const Sample samples[] = {{0.25, 128}, {0.5, 0}, {0.75, 128}, {1.0, 255}, {10.25, 128}, {10.5, 0}};
    double now = 0;
    for (const Sample& s : samples) {
        // runFor takes a duration, not a point in time, so the last sample's time is subtracted:
        // from 1.0 to 10.25 it runs 9.25 s.
        director->runFor(s.at - now);
        now = s.at;
        EXPECT_NEAR(cursor->getOpacity(), s.opacity, 2) << "at " << s.at << " s";
    }
    f->closeIME();
    EXPECT_FALSE(cursor->isVisible());
    // Hiding alone is not enough: the endless blink has to be stopped as well, or it would go on
    // running on an invisible cursor.
    EXPECT_EQ(cursor->numberOfRunningActions(), 0u);
}

TEST_F(TextField, OneReceiverAtATimeAndAFieldLeavingTheStageLetsGo) {
    auto* first = field({360, 60});
    auto* second = field({360, 60});
    second->setPositionY(300);
    first->openIME();
    // Opening the second field has to take the keyboard from the first, cursor included, without a
    // closeIME() on it.
    second->openIME();
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(first->getCursor()->isVisible());
    EXPECT_TRUE(second->isEditing());
    // The field is still editing when it is removed. Leaving the scene has to detach it, or the
    // dispatcher would keep sending text to a field that is no longer on stage.
    second->removeFromParent();
    EXPECT_FALSE(ime().isAttached());
}

}  // namespace
