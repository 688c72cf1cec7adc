// The script driver on the headless director: game seconds, the visibility rule, input through
// the real dispatchers, files, and failures that name the line.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../engine/core/EngineFixture.h"
#include "../engine/support/TempDirectory.h"
#include "ScriptRunner.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/textinput/CursorTextField.h"
#include "engine/textinput/Ime.h"

using namespace desktop;
using namespace engine;

namespace {

// Every touch the dispatcher hands out, as "began x,y" lines.
class TouchRecorder : public TargetedTouchDelegate {
public:
    std::vector<std::string> seen;
    // The comma records first and then returns true; claiming the touch is what brings the later
    // moved and ended calls here.
    bool onTouchBegan(Touch* t) override { return record("began", t), true; }
    void onTouchMoved(Touch* t) override { record("moved", t); }
    void onTouchEnded(Touch* t) override { record("ended", t); }

private:
    // Default stream formatting prints whole coordinates without decimals, so a touch at (300,
    // 400) becomes "began 300,400".
    void record(const char* what, Touch* t) {
        std::ostringstream line;
        line << what << " " << t->getLocation().x << "," << t->getLocation().y;
        seen.push_back(line.str());
    }
};

// A modal overlay: it takes every touch ahead of the menus, as alerts and floats do.
class Overlay : public Layer {
public:
    // One-by-one mode with swallowing means that a touch claimed in onTouchBegan goes no further
    // down the priority order. The caller should add the overlay to a parent at once, since
    // autorelease() gives up the reference that new made.
    static Overlay* create(int priority) {
        auto* overlay = new Overlay();
        overlay->init();
        overlay->autorelease();
        overlay->setTouchMode(TouchMode::OneByOne);
        overlay->setTouchPriority(priority);
        overlay->setSwallowsTouches(true);
        overlay->setTouchEnabled(true);
        return overlay;
    }
    const char* kind() const override { return "Overlay"; }
    bool onTouchBegan(Touch*) override { return true; }
    // Counts ended touches alone, so a touch that is cancelled after it began leaves the count as
    // it was.
    void onTouchEnded(Touch*) override { ++touched; }
    int touched = 0;
};

class ScriptRunnerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        // The dispatcher gets the address of a fixture member at priority 0. An overlay at -129 is
        // served earlier, and then nothing reaches this recorder.
        TouchDispatcher::current().addTargetedDelegate(&touches, 0, true);
    }
    void TearDown() override {
        // Has to come before the base teardown and before the fixture dies, or the dispatcher
        // would keep a pointer to a dead recorder.
        TouchDispatcher::current().removeDelegate(&touches);
        EngineTest::TearDown();
    }

    // The position counts in the parent's coordinates, and the parent is the running scene unless
    // one is passed.
    Label* label(const std::string& text, Point at, Node* parent = nullptr) {
        auto* l = Label::create(text, "Helvetica", 20);
        l->setPosition(at);
        (parent ? parent : scene)->addChild(l);
        return l;
    }

    // Runs the script frame by frame (1/60 s) until it ends or `limit` game seconds pass.
    ScriptRunner::State run(const std::string& text, double limit = 60) {
        ParsedScript parsed = parseScript(text, "t.txt");
        EXPECT_EQ(parsed.error, "");
        // The shot callback just notes the path and reports success, so these tests check where a
        // picture would go and no image is made.
        runner = std::make_unique<ScriptRunner>(parsed.script, dir.path(), [this](const std::string& path) {
            shots.push_back(path);
            return true;
        });
        // The runner advances before the tick, so the script sees the current time first and the
        // frame then delivers what it caused. A script that ends on the first call costs no frame.
        while (runner->advance(director->getElapsedTime()) == ScriptRunner::State::Running &&
               director->getElapsedTime() < limit)
            director->tick(1.0f / 60);
        // A result of Running means the limit was reached; the caller's comparison with Finished
        // or Failed then fails instead of the loop going on for ever.
        return runner->state();
    }

    Scene* scene = nullptr;
    TouchRecorder touches;
    TempDirectory dir;
    // Kept after run() returns so that a test can read failure(); the next run replaces it.
    std::unique_ptr<ScriptRunner> runner;
    std::vector<std::string> shots;
};

TEST_F(ScriptRunnerTest, WaitsAndExpectationsCountGameSecondsAndFailuresNameTheLine) {
    // The label appears at 2 s. The wait ends at about 0.5 s, so the expectation may last until
    // about 3.5 s but is met at 2 s, which shows that it stops as soon as the text is there.
    scene->scheduleOnce("show", [this](float) { label("你好", Point(100, 100)); }, 2);
    EXPECT_EQ(run("wait 0.5\nexpect-text 你好 3\n"), ScriptRunner::State::Finished);
    EXPECT_NEAR(director->getElapsedTime(), 2, 0.05);

    double before = director->getElapsedTime();
    EXPECT_EQ(run("expect-text 你好\n# nothing else shows it\nexpect-text 再见 1.5\nquit\n"), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->failure(), "script t.txt line 3 (expect-text 再见 1.5): no visible label showed '再见' within 1.5 s");
    EXPECT_NEAR(director->getElapsedTime() - before, 1.5, 0.05);
}

TEST_F(ScriptRunnerTest, OnlyWhatThePlayerSeesCanBeTappedAndTheTopmostWins) {
    label("hidden", Point(10, 10))->setVisible(false);
    auto* hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    scene->addChild(hiddenParent);
    label("under hidden", Point(10, 10), hiddenParent);
    label("transparent", Point(10, 10))->setOpacity(0);
    // The label in this layer keeps its own opacity and visible flag; only the zero alpha handed
    // down by the cascade hides it.
    auto* faded = LayerColor::create({0, 0, 0, 0}, 10, 10);
    faded->setCascadeOpacityEnabled(true);
    scene->addChild(faded);
    label("faded", Point(5, 5), faded);
    label("outside", Point(-30, 100));
    for (const char* text : {"hidden", "under hidden", "transparent", "faded", "outside"}) {
        EXPECT_EQ(run(std::string("tap-text ") + text), ScriptRunner::State::Failed) << text;
        EXPECT_NE(runner->failure().find("no visible label or text item shows"), std::string::npos);
    }
    // A tap that finds no target fails before any touch is sent, so all five failures leave the
    // recorder empty.
    EXPECT_TRUE(touches.seen.empty());

    label("twice", Point(100, 200));
    label("twice", Point(300, 400))->setZOrder(5);
    label("twice", Point(500, 600));  // later, but below the z 5 one
    EXPECT_EQ(run("tap-text twice"), ScriptRunner::State::Finished);
    // A tap is one began and one ended at the same point, with no move between them.
    EXPECT_EQ(touches.seen, (std::vector<std::string>{"began 300,400", "ended 300,400"}));
}

TEST_F(ScriptRunnerTest, InputGoesThroughTheDispatchersOneCommandAFrame) {
    struct Back : KeypadDelegate {
        int presses = 0;
        void keyBackClicked() override { ++presses; }
    } back;
    // The dispatcher holds the address of a local object, so the removal at the end of the test
    // must stay.
    KeypadDispatcher::current().addDelegate(&back);
    struct Field : ImeDelegate {
        std::string text;
        void insertText(std::string_view utf8) override { text += utf8; }
        void deleteBackward() override {}
    } field;

    // Nothing is attached to the input method yet, so typing has to fail with a reason instead of
    // losing the text.
    EXPECT_EQ(run("type 小明"), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->failure(), "script t.txt line 1 (type 小明): no text field has the keyboard");

    ImeDispatcher::shared().attach(&field);
    uint64_t frames = director->getTotalFrames();
    EXPECT_EQ(run("tap 1 2\nkey back\ntype 小明 abc\ndrag 0 0 60 30 0.5\n"), ScriptRunner::State::Finished);
    EXPECT_EQ(back.presses, 1);
    EXPECT_EQ(field.text, "小明 abc");
    // Guards the fixed indexes and the size() - 2 below, which would wrap round on a list that is
    // too short.
    ASSERT_GE(touches.seen.size(), 6u);
    EXPECT_EQ(touches.seen[0], "began 1,2");
    EXPECT_EQ(touches.seen[1], "ended 1,2");
    EXPECT_EQ(touches.seen[2], "began 0,0");
    EXPECT_EQ(touches.seen[3], "moved 2,1");  // the first frame of the drag: 1/60 s of 0.5 s
    // The last move lands exactly on the end point before the touch ends there, so the end brings
    // no jump.
    EXPECT_EQ(touches.seen[touches.seen.size() - 2], "moved 60,30");
    EXPECT_EQ(touches.seen.back(), "ended 60,30");
    // Each input command took its own frame; the drag took half a second of them.
    EXPECT_GE(director->getTotalFrames() - frames, 3u + 30u);
    KeypadDispatcher::current().removeDelegate(&back);
    // The shared dispatcher outlives this test and was given the address of the local field, so it
    // is reset before that field goes.
    ImeDispatcher::shared().resetForTests();
}

TEST_F(ScriptRunnerTest, ShotAndDumpWriteIntoTheOutputDirectory) {
    label("存档", Point(320, 500))->setTag(7);
    EXPECT_EQ(run("shot first\ndump scene\n"), ScriptRunner::State::Finished);
    // The command gives the bare name "first"; the runner adds the output directory and ".png". In
    // the same way the dump of "scene" is read back from scene.json.
    EXPECT_EQ(shots, std::vector<std::string>{dir.path("first.png")});
    std::ifstream json(dir.path("scene.json"));
    // Reads the file byte for byte, blanks included. If the file is missing the string is empty
    // and the searches below fail.
    std::string content((std::istreambuf_iterator<char>(json)), {});
    EXPECT_NE(content.find("\"kind\": \"Scene\""), std::string::npos);
    EXPECT_NE(content.find("\"text\": \"存档\""), std::string::npos);
    EXPECT_NE(content.find("\"tag\": 7"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ATapUnderAnOverlayFailsNamingItWhileTapsOnTheOverlayGoThrough) {
    label("开始游戏", Point(320, 300));
    auto* overlay = Overlay::create(-129);
    overlay->setTag(42);
    overlay->setName("alert");
    scene->addChild(overlay, 10);
    // A child of the overlay, so the node that swallows this tap is the label's own parent.
    label("确定", Point(320, 500), overlay);

    // The overlay claims the touch at -129, ahead of the recorder at 0. The runner must notice
    // that the taker is unrelated to the label, and the script stops before quit.
    EXPECT_EQ(run("tap-text 开始游戏\nquit\n"), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->failure(), "script t.txt line 1 (tap-text 开始游戏): '开始游戏' is covered by Overlay (tag 42, "
                                 "name 'alert') at touch priority -129, which swallowed the tap");
    EXPECT_TRUE(touches.seen.empty());
    EXPECT_EQ(overlay->touched, 0);  // cancelled, not ended: the tap did nothing on the overlay either

    // The same overlay swallows this tap too, but it holds the label, so the tap counts as
    // delivered and its end raises the count to 1.
    EXPECT_EQ(run("tap-text 确定"), ScriptRunner::State::Finished);
    EXPECT_EQ(overlay->touched, 1);

    // A list or menu beside the target (served after the menus' priority) is not a cover.
    overlay->removeFromParent();
    EXPECT_EQ(run("tap-text 开始游戏"), ScriptRunner::State::Finished);
    EXPECT_EQ(touches.seen, (std::vector<std::string>{"began 320,300", "ended 320,300"}));
}

TEST_F(ScriptRunnerTest, ExpectTextOutsideFieldsIgnoresWhatATextFieldShows) {
    auto* field = CursorTextField::create("昵称", "Helvetica", 24);
    field->setPosition(320, 600);
    scene->addChild(field);
    field->setString("星矢");
    // Without the option, the string inside the text field is enough to meet the expectation.
    EXPECT_EQ(run("expect-text 星矢 0.5"), ScriptRunner::State::Finished);
    EXPECT_EQ(run("expect-text --outside-fields 星矢 0.5"), ScriptRunner::State::Failed);
    EXPECT_EQ(runner->failure(), "script t.txt line 1 (expect-text --outside-fields 星矢 0.5): no visible label "
                                 "outside text fields showed '星矢' within 0.5 s");
    // The field still shows the same string, so only this new label can meet the expectation, 0.3
    // s into the 2 s allowed.
    scene->scheduleOnce("greet", [this](float) { label("星矢", Point(100, 100)); }, 0.3f);
    EXPECT_EQ(run("expect-text --outside-fields 星矢 2"), ScriptRunner::State::Finished);
}

}  // namespace
