/*
 * Shared ground for the reward tests: a test sets the server's answers, opens a screen and then
 * reads what came out of it. The open method joins the screen to the recording hub, puts it on the
 * stage and runs a moment, so answers must be set before it is called. Results are read from the
 * hub's calls and from the request bodies.
 */
#pragma once
// The award screens on the stage, opened as the hub opens them, with a hub that notes the card
// details and backs it is asked for.

#include <string>
#include <vector>

#include "../framework/ScreenHelpers.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXTableView.h"
#include "Reward/GXRewardHub.h"
#include "Reward/GXRewardLayer.h"
#include "support/StageTest.h"

namespace rewardtest {

class RecordingHub : public GXLayerDelegate, public GXRewardHub {
public:
    void tableViewCellTouch(int, int, engine::Ref*) override {}
    void backClick(GXBaseLayer*) override { calls.push_back("back"); }
    // Joins the arguments into one line, such as "detail 4 1 cid=15 row 0", so a test can compare
    // whole calls.
    void goCardDetailWithData(int from, int type, int value, const std::string& field, int cellPosition) override {
        calls.push_back("detail " + std::to_string(from) + " " + std::to_string(type) + " " + field + "=" +
                        std::to_string(value) + " row " + std::to_string(cellPosition));
    }
    std::vector<std::string> calls;
};

class AwardScreenTest : public testsupport::StageTest {
protected:
    static constexpr float kScreenHeight = 900;

    void SetUp() override {
        StageTest::SetUp();
        useWindow(640, 1136);
    }

    // The delegate is set before the segments are opened, so the screen has its hub from the
    // start.
    template <class Screen>
    Screen* open(std::initializer_list<const char*> segments) {
        Screen* screen = Screen::create();
        screen->setLayerDelegate(&hub);
        screen->openWithSegments({640, kScreenHeight}, segments);
        screen->setPosition(0, 80);
        showOnStage({screen});
        run(0.05);
        return screen;
    }

    // Bodies in the order the server noted them; empty when nothing was sent to the path.
    std::vector<std::string> bodiesTo(const std::string& path) const {
        std::vector<std::string> bodies;
        for (const auto& transfer : server->sentTo(frameworktest::url(path))) bodies.push_back(transfer.body);
        return bodies;
    }

    RecordingHub hub;
};

}  // namespace rewardtest
