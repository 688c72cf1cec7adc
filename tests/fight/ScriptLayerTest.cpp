// The story dialogue: typing at 0.1 s a character with its sound, the tap that completes a
// line and the tap that ends the dialogue, and the two portraits with their tints.

#include <gtest/gtest.h>

#include "Fight/GXScriptLayer.h"
#include "FightTestSupport.h"
#include "Model/Script.h"
#include "engine/label/Label.h"

using namespace fighttest;

namespace {

// Plays short scripts on a layer in a running scene and reads back its label, portraits and
// sounds. This builder fixes the speaker types, both names and the right-hand id, so a test varies
// only the text, the left id, the two states and the action. The fixture is also the layer's
// delegate: the action reported at the end of a dialogue lands in finished. A line of n characters
// stops printing after n + 2 ticks of 0.1 s, and the tests time their runs by that.
Script* line(const std::string& text, int leftId, int leftState, int rightState = 0, int action = 0) {
    auto* script = Script::create();
    script->setContent(engine::String::create(text));
    script->setLeftType(1);
    script->setLeftId(leftId);
    script->setLeftName(engine::String::create("星矢"));
    script->setLeftStat(leftState);
    script->setRightType(1);
    script->setRightId(5);
    script->setRightName(engine::String::create("魔铃"));
    script->setRightStat(rightState);
    script->setAction(action);
    return script;
}

class ScriptLayerTest : public FightTest, public GXWordPrintDelegate {
protected:
    void allPrintFinish(engine::Node*, int action) override { finished.push_back(action); }

    // The delegate and the lines are set before the layer enters the scene, and startTalk() comes
    // last, once the scene is on stage, so typing starts at time zero for the caller.
    GXScriptLayer* play(std::initializer_list<engine::Ref*> lines) {
        auto* root = GXScene::create();
        layer = GXScriptLayer::create();
        layer->setDelegate(this);
        layer->setScriptArray(arrayOf(lines));
        root->addChild(layer);
        director->runWithScene(root);
        director->tick(0);
        layer->startTalk();
        return layer;
    }

    std::string shown() const { return layer->getTextLabel()->getString(); }

    GXScriptLayer* layer = nullptr;
    std::vector<int> finished;
};

}  // namespace

TEST_F(ScriptLayerTest, TypesACharacterEveryTenthOfASecondWithTheTypingSound) {
    // Four characters but eight bytes in UTF-8, so typing byte by byte would show broken text on
    // the first tick.
    play({line("你好ab", 3, 0)});
    EXPECT_EQ(audio().loopingEffects(), std::vector<std::string>{"sound/print.mp3"});
    std::vector<std::string> typed;
    for (int tick = 0; tick < 4; ++tick) {
        run(0.1);
        typed.push_back(shown());
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"你", "你好", "你好a", "你好ab"}));
    // The fifth of 4 + 2 = 6 ticks: the text is complete, but the line still counts as printing.
    run(0.1);
    EXPECT_TRUE(layer->isPrinting());
    run(0.1);  // length + 2 ticks
    EXPECT_FALSE(layer->isPrinting());
    EXPECT_TRUE(audio().loopingEffects().empty());
    run(1.0);
    EXPECT_GT(layer->getContinueMark()->getOpacity(), 200) << "the continue mark blinks";
}

TEST_F(ScriptLayerTest, ATapCompletesTheLineAndTheTapAfterTheLastLineEndsTheDialogue) {
    play({line("第一句话很长很长", 3, 0), line("第二句", 3, 0, 0, 7)});
    // Two of eight characters are typed by now; without the tap the line would need ten ticks, or
    // 1.0 s.
    run(0.25);
    frameworktest::tapNode(layer);
    run(0.1);
    EXPECT_EQ(shown(), "第一句话很长很长");
    run(0.1);
    EXPECT_FALSE(layer->isPrinting());

    frameworktest::tapNode(layer);
    EXPECT_TRUE(layer->isPrinting());
    run(0.6);
    EXPECT_EQ(shown(), "第二句");
    EXPECT_TRUE(finished.empty());
    frameworktest::tapNode(layer);
    // The action comes from the last line; the first line's 0 is not reported.
    EXPECT_EQ(finished, std::vector<int>{7});
    EXPECT_EQ(layer->getLineIndex(), 1u);
}

TEST_F(ScriptLayerTest, APortraitOfTheSameSpeakerIsTintedNotRebuilt) {
    play({line("一", 3, 0), line("二", 3, 1), line("三", 3, 0), line("四", 4, 2)});
    engine::Sprite* first = layer->getLeftPortrait();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), engine::Point(120, 280));
    EXPECT_EQ(layer->getLeftName()->getString(), "星矢");
    run(0.4);

    // A one-character line is done after 0.3 s. Each pause before a goOn() is longer than that, so
    // the call moves to the next line instead of completing the current one.
    layer->goOn();  // a higher state: greyed
    run(0.35);
    EXPECT_EQ(layer->getLeftPortrait(), first);
    EXPECT_EQ(first->getColor(), (engine::Color3B{128, 128, 128}));
    EXPECT_FALSE(layer->getLeftName()->isVisible());
    run(0.1);

    layer->goOn();  // back to a lower state: white again
    run(0.35);
    EXPECT_EQ(first->getColor(), engine::Color3B::white());
    EXPECT_TRUE(layer->getLeftName()->isVisible());
    run(0.1);

    // The id changes from 3 to 4, which forces the rebuild. Colour and name are checked without
    // running the clock, so no fade may be involved here.
    layer->goOn();  // another speaker in state 2: a new portrait, grey at once, no name
    engine::Sprite* second = layer->getLeftPortrait();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->imageName(), "cardjiaosebody/card_role_body_4.png");
    EXPECT_EQ(second->getColor(), (engine::Color3B{64, 64, 64}));
    EXPECT_FALSE(layer->getLeftName()->isVisible());
    EXPECT_EQ(layer->getRightPortrait()->getPosition(),
              engine::Point(director->getWinSize().width - 120, 280));
}

TEST_F(ScriptLayerTest, WithEffectsOffNoTypingSoundYetEffectsStopWhenALineIsDone) {
    user->effectOff = true;
    play({line("好", 3, 0)});
    EXPECT_TRUE(audio().journalLines().empty());
    // Three ticks finish the single character. The stop is issued even though no typing sound was
    // started.
    run(0.35);
    EXPECT_EQ(audio().journalLines(), std::vector<std::string>{"stopAllEffects"});
}

TEST_F(ScriptLayerTest, AMissingPortraitLeavesItsSideEmpty) {
    // No portrait exists for this id; the right side, with id 5, must still be built.
    play({line("好", 99999, 0)});
    EXPECT_EQ(layer->getLeftPortrait(), nullptr);
    EXPECT_NE(layer->getRightPortrait(), nullptr);
}
