/*
 * Lets fight screens run without a server, sound or real time, and records what they do so that
 * tests can compare it as plain lists. FightTest installs the recording hub and a settable clock
 * before a test and withdraws them afterwards. Tests either build their own scene or call
 * stagePlayback, which stages a RecordingPlayback wired to the fixture's RecordingColumn. As the
 * virtual time is ticked on, the playback notes its phases in order and still does the real work,
 * while the hub and the column only take notes.
 */
#pragma once
// Fight screens on the headless director: the recorded stage fight of the fixtures, a hub that
// notes what the fight screens ask of it, the silent audio back end, a chosen local clock, and
// a playback layer that notes when each of its phase steps starts.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/FrameworkFixture.h"
#include "../framework/ScreenHelpers.h"
#include "Fight/GXFightClock.h"
#include "Fight/GXFightFloatLayer1.h"
#include "Fight/GXFightHub.h"
#include "Fight/GXFightResultColumn.h"
#include "Framework/GXScene.h"
#include "Model/ModelDataTool.h"
#include "Model/Part.h"
#include "Model/Team.h"
#include "engine/audio/NullAudioEngine.h"

namespace fighttest {

// The element type is the base class, so one braced list can mix objects of different kinds.
inline engine::Array* arrayOf(std::initializer_list<engine::Ref*> objects) {
    auto* array = engine::Array::create();
    for (engine::Ref* object : objects) array->addObject(object);
    return array;
}

// Reads the whole file on each call. A file that cannot be opened gives an empty string and no
// error here, so a wrong name shows up only where the text is used.
inline std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(GX_FIGHT_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The hub as the fight screens see it, noting the calls that lead elsewhere.
class RecordingHub : public GXFightHub {
public:
    // A null script array and an empty one are both noted as 0.
    void goPlayScriptWith(engine::Array* scripts) override {
        calls.push_back("goPlayScriptWith " + std::to_string(scripts ? scripts->count() : 0));
    }
    void playBackgroundMusic() override { calls.push_back("playBackgroundMusic"); }
    // A missing part, or one without a name, is noted as "?", so the entry keeps its four fields.
    // With pass level 0, type 0 and level 2 it reads "goFithtSecondListWithData 0 ? 0 2".
    void goFithtSecondListWithData(int passLevel, Part* part, int partType, int currentLevel) override {
        calls.push_back("goFithtSecondListWithData " + std::to_string(passLevel) + " " +
                        (part && part->getName() ? part->getName()->getString() : "?") + " " +
                        std::to_string(partType) + " " + std::to_string(currentLevel));
    }
    void goSegmentLayer(int tab, int segment) override {
        calls.push_back("goSegmentLayer " + std::to_string(tab) + " " + std::to_string(segment));
    }
    void goUpdateLevelLayer(int type, const std::string& params) override {
        calls.push_back("goUpdateLevelLayer " + std::to_string(type) + " " + params);
    }
    void popLayer() override { calls.push_back("popLayer"); }
    void showFightFinishAward() override { calls.push_back("showFightFinishAward"); }
    // Kept in call order, with the arguments after the name, so that comparing the whole list also
    // catches extra or swapped calls.
    std::vector<std::string> calls;
};

// Stands in for the column and builds no cards, so the playback can be tested without a fight
// scene around it.
class RecordingColumn : public GXFightResultColumn {
public:
    void addAllCardItem() override { calls.push_back(-1); }
    void updateCardItemWith(int n) override { calls.push_back(n); }
    std::vector<int> calls;  // -1 for addAllCardItem
};

struct Step {
    std::string name;
    // The director's elapsed time, not the time since the fight began. Subtract two steps' times
    // to get the length of a phase.
    double at;
};

// The playback with every phase step noted, with the virtual time at which it began.
class RecordingPlayback : public GXFightFloatLayer1 {
public:
    GX_CREATE_FUNC(RecordingPlayback)

    std::vector<Step> steps;
    // After each bout end: the two total labels and the score bar.
    std::vector<std::string> boutEnds;

    // The overrides call this before the base method, so the time is that of the step's start, and
    // a step that the base method starts at once is listed after the one that caused it.
    void note(const std::string& name) {
        steps.push_back({name, engine::Director::getInstance()->getElapsedTime()});
    }

    void setFloatLayerType(int type) override {
        note("type " + std::to_string(type));
        GXFightFloatLayer1::setFloatLayerType(type);
    }
    void showFightStartBanner() override {
        note("banner");
        GXFightFloatLayer1::showFightStartBanner();
    }
    void initFightCommontLayer() override {
        note("layout");
        GXFightFloatLayer1::initFightCommontLayer();
    }
    void boutCardsArrived() override {
        note("arrived");
        GXFightFloatLayer1::boutCardsArrived();
    }
    void randomShowSkillAnimaiton() override {
        note("skill");
        GXFightFloatLayer1::randomShowSkillAnimaiton();
    }
    void textAniamtionStart() override {
        note("values");
        GXFightFloatLayer1::textAniamtionStart();
    }
    void showFightValueAnimationFinish() override {
        note("totals");
        GXFightFloatLayer1::showFightValueAnimationFinish();
    }
    // The side is part of the name, so "burst 1" can be matched with its own "burst done 1" when
    // both sides burst in the same bout.
    void smallCosmasleBreakWithIndex(int side) override {
        note("burst " + std::to_string(side));
        GXFightFloatLayer1::smallCosmasleBreakWithIndex(side);
    }
    void smallCosmosAnimationfinish(int side) override {
        note("burst done " + std::to_string(side));
        GXFightFloatLayer1::smallCosmosAnimationfinish(side);
    }
    void specialSkillWithIndex(int side) override {
        note("special " + std::to_string(side));
        GXFightFloatLayer1::specialSkillWithIndex(side);
    }
    void showSkillLayer() override {
        note("cut-in");
        GXFightFloatLayer1::showSkillLayer();
    }
    void showSkillText() override {
        note("texts");
        GXFightFloatLayer1::showSkillText();
    }
    void fadeoutTexts() override {
        note("texts out");
        GXFightFloatLayer1::fadeoutTexts();
    }
    void showSkillAnimate() override {
        note("skill animation");
        GXFightFloatLayer1::showSkillAnimate();
    }
    void skillAnimateDone() override {
        note("skill done");
        GXFightFloatLayer1::skillAnimateDone();
    }
    void cardDeadAnimation() override {
        note("dead");
        GXFightFloatLayer1::cardDeadAnimation();
    }
    void cardDeadFinishAnimation() override {
        note("dead done");
        GXFightFloatLayer1::cardDeadFinishAnimation();
    }
    void cardfightEndAnimation() override {
        note("bout end");
        GXFightFloatLayer1::cardfightEndAnimation();
        // Read after the base method has run, so the entry holds the labels and the bar as that
        // call leaves them. The cast cuts off the fraction: totals of 120 and 95 with the bar at
        // 49.8 give "120:95 bar 49".
        boutEnds.push_back(getLeftTotalLabel()->getString() + ":" + getRightTotalLabel()->getString() +
                           " bar " + std::to_string(int(getScoreBar()->getValue())));
    }
    void calculateResultAnimation1() override {
        note("rates");
        GXFightFloatLayer1::calculateResultAnimation1();
    }
    void calculateResultAnimation2() override {
        note("bonus");
        GXFightFloatLayer1::calculateResultAnimation2();
    }
    void allFightDidFinish(float dt) override {
        note("result");
        GXFightFloatLayer1::allFightDidFinish(dt);
    }

    using GXFightFloatLayer1::speed;
};

// Base for the fight tests. A derived SetUp must call this one first, since it puts in place the
// hub and the clock that the screens ask for.
class FightTest : public frameworktest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::AudioEngine::setShared(nullptr);
        // The function reads the member at each call, so a test moves the clock by assigning
        // clockSeconds. It holds this fixture's address, which is why TearDown has to take it out
        // again.
        GXFightClock::setClock([this] { return clockSeconds; });
        GXFightHub::resetForTests();
        // Comes after the reset, which would otherwise take this hub away again. The hub is a
        // member of the fixture, so TearDown resets once more before it is destroyed.
        GXFightHub::setCurrent(&hub);
        user->setspeedFightShow(1);
        user->setspeedFight(1);
    }
    void TearDown() override {
        GXFightHub::resetForTests();
        GXFightClock::setClock(nullptr);
        FrameworkTest::TearDown();
        engine::AudioEngine::setShared(nullptr);
    }

    engine::NullAudioEngine& audio() {
        // The cast is unchecked. It relies on the null set in SetUp making shared() fall back to
        // the silent engine, so a test that installs another engine must not call this.
        return static_cast<engine::NullAudioEngine&>(engine::AudioEngine::shared());
    }

    // Goes straight from the answer's "fight" member to the model, without a scene or the start
    // delay.
    static Fight* fightOf(const std::string& answer) {
        return ModelDataTool::initFightWithJsonBoxValue(JsonValue::parse(answer)["fight"]);
    }
    // Parses the fixture anew on each call, so changes made to one fight do not carry over to the
    // next.
    static Fight* stageFight() { return fightOf(readFixture("stage_fight.json")); }

    // A playback of the fight on stage in a root scene of its own.
    RecordingPlayback* stagePlayback(Fight* fight) {
        scene = GXScene::create();
        playback = RecordingPlayback::create();
        // The fight and the column are handed over before the layer joins the scene and the scene
        // runs, so both are there when the playback comes on stage.
        playback->setFightData(fight);
        playback->setResultColumn(&column);
        scene->addChild(playback);
        director->runWithScene(scene);
        director->tick(0);
        return playback;
    }

    // Runs the manual clock in small frames, so that the steps' times are close to exact.
    void runFine(double seconds, double frame = 0.001) {
        // The small tolerance stops rounding in the running sum from adding a frame: 0.003 s at
        // 0.001 gives 3 ticks. A length between frames is rounded up, so 0.0025 s also gives 3.
        // The frame must be above zero or the loop never ends.
        for (double done = 0; done < seconds - 1e-9; done += frame) director->tick(float(frame));
    }

    int clockSeconds = 0;
    RecordingHub hub;
    RecordingColumn column;
    // Null until stagePlayback fills in this and the playback.
    GXScene* scene = nullptr;
    RecordingPlayback* playback = nullptr;
};

}  // namespace fighttest
