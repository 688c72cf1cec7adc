// A screen remembers the row a request acts on only when the request goes out, and its answer
// acts on that row by id: a list screen that collects missions, through the base layer.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "Framework/GXBaseLayer.h"
#include "Framework/GXRequestTargets.h"
#include "Framework/GXScene.h"
#include "Model/Mission.h"
#include "ScreenHelpers.h"

using namespace frameworktest;
using engine::HttpReply;

namespace {

constexpr const char* kCollect = "mission/collect";

// Rows of missions; a tap on a row collects it, and a collected mission leaves the list.
class MissionListScreen : public GXBaseLayer {
public:
    GX_CREATE_FUNC(MissionListScreen)
    bool init() override {
        if (!GXBaseLayer::init()) return false;
        missions = engine::Array::create();
        return true;
    }
    void setMissionIds(const std::vector<int>& ids) {
        missions->removeAllObjects();
        for (int id : ids) {
            auto* mission = Mission::create();
            mission->setMId(id);
            missions->addObject(mission);
        }
    }
    void tapRow(size_t row) {
        auto* mission = dynamic_cast<Mission*>(missions->objectAtIndex(row));
        postURLForTarget(kCollect, "id=" + std::to_string(mission->getMId()), mission->getMId());
    }
    void netJsonDataProcess(JsonValue, engine::HttpResponse*) override {
        std::optional<int> id = answerTarget();
        collected.push_back(id.value_or(0));
        size_t row = GXRequestTargets::indexOfId(missions.get(), id.value_or(0), &Mission::getMId);
        if (row != engine::Array::npos) missions->removeObjectAtIndex(row);
    }
    void processNetStateWith(JsonValue value) override {
        refusedTargets.push_back(answerTarget().value_or(0));
        GXBaseLayer::processNetStateWith(value);
    }
    std::vector<int> ids() const {
        std::vector<int> shown;
        for (auto* mission : missions->as<Mission>()) shown.push_back(mission->getMId());
        return shown;
    }

    engine::RefPtr<engine::Array> missions;
    std::vector<int> collected;       // the target each successful answer acted on
    std::vector<int> refusedTargets;  // the target each refusal belonged to
};

class RequestTargets : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        auto* scene = GXScene::create();
        screen = MissionListScreen::create();
        scene->addChild(screen);
        director->runWithScene(scene);
        director->tick(0);
        screen->setMissionIds({11, 22, 33});
    }
    size_t collectsSent() const { return server->sentTo(url(kCollect)).size(); }

    MissionListScreen* screen = nullptr;
};

}  // namespace

TEST_F(RequestTargets, ASecondTapWhileTheFirstIsOutDoesNotMoveTheFirstAnswersTarget) {
    server->answerOnce(url(kCollect), HttpReply::ok(R"({"ok":1})").after(1.0));
    screen->tapRow(0);
    run(0.2);
    screen->tapRow(1);  // refused by the in-flight registry
    EXPECT_EQ(collectsSent(), 1u);
    // The list changes under the outstanding request: row 0 is another mission by now.
    screen->setMissionIds({44, 11, 22, 33});
    run(1.0);
    EXPECT_EQ(screen->collected, std::vector<int>{11});
    EXPECT_EQ(screen->ids(), (std::vector<int>{44, 22, 33}));

    // Once the answer is in, the other row's tap goes out with its own target.
    server->answerOnce(url(kCollect), HttpReply::ok(R"({"ok":1})"));
    screen->tapRow(1);
    run(0.1);
    EXPECT_EQ(collectsSent(), 2u);
    EXPECT_EQ(server->sentTo(url(kCollect)).back().body, "id=22&token=tok-secret-42");
    EXPECT_EQ(screen->collected, (std::vector<int>{11, 22}));
    EXPECT_EQ(screen->ids(), (std::vector<int>{44, 33}));
}

TEST_F(RequestTargets, ARetryKeepsItsTargetAndARefusalForgetsIt) {
    server->answerOnce(url(kCollect), HttpReply::transferFailure());
    screen->tapRow(0);
    run(0.1);
    auto alerts = alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);

    // The retry is not in the registry; a tap meanwhile must not take its target.
    server->answerOnce(url(kCollect), HttpReply::ok(R"({"ok":0,"msg":"已领取"})").after(1.0));
    ASSERT_TRUE(tapButton(alerts.front(), "重新连接"));
    run(0.1);
    screen->tapRow(2);
    EXPECT_EQ(collectsSent(), 2u);
    run(1.0);
    EXPECT_EQ(screen->refusedTargets, std::vector<int>{11});
    EXPECT_TRUE(screen->collected.empty());

    // The refusal was an answer: the target is gone and the next tap goes out.
    for (auto* alert : alertsOnScreen()) tapButton(alert, "确定");
    server->answerOnce(url(kCollect), HttpReply::ok(R"({"ok":1})"));
    screen->tapRow(2);
    run(0.1);
    EXPECT_EQ(screen->collected, std::vector<int>{33});

    // A request sent without a target answers with none.
    server->answerOnce(url(kCollect), HttpReply::ok(R"({"ok":1})"));
    screen->postURL(kCollect, "");
    run(0.1);
    EXPECT_EQ(screen->collected, (std::vector<int>{33, 0}));
}

TEST_F(RequestTargets, AFailureWhoseRetryNeverWentOutDoesNotBlockTheNextTap) {
    server->answerOnce(url(kCollect), HttpReply::transferFailure());
    screen->tapRow(0);
    run(0.1);
    for (auto* alert : alertsOnScreen()) alert->removeFromParent();  // its scene went away

    server->answerOnce(url(kCollect), HttpReply::ok(R"({"ok":1})"));
    screen->tapRow(1);
    run(0.1);
    EXPECT_EQ(collectsSent(), 2u);
    EXPECT_EQ(screen->collected, std::vector<int>{22});

    // Nor does it lend its target to a later request sent without one.
    server->answerOnce(url(kCollect), HttpReply::transferFailure());
    screen->tapRow(0);
    run(0.1);
    for (auto* alert : alertsOnScreen()) alert->removeFromParent();
    server->answerOnce(url(kCollect), HttpReply::ok(R"({"ok":1})"));
    screen->postURL(kCollect, "");
    run(0.1);
    EXPECT_EQ(screen->collected, (std::vector<int>{22, 0}));
}
