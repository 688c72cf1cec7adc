#pragma once
// The growth screens on a stage of their own, as the hub opens them: sized like the hub's
// content area (640 × 890 under the bars of a 640 × 1136 window), built, and asked for their
// data with the answer the test gives. The hub only notes what the screens ask of it.

#include <string>

#include "../card/CardScreenFixture.h"
#include "Framework/GXTableView.h"
#include "engine/support/NotificationCenter.h"
#include "support/ReferenceImage.h"

namespace growthtest {

inline const std::string kToken = std::string("&token=") + frameworktest::kToken;

class GrowthScreenTest : public cardtest::CardScreenTest {
  protected:
    static constexpr engine::Size kScreenSize{640, 890};

    void SetUp() override {
        CardScreenTest::SetUp();
        frame = useSoftwareWindow(640, 1136);
        engine::NotificationCenter::shared().addObserver(
            this, "UPDATE_EQUIP_NOTIFICATION", [this](engine::Ref* card) { posted.push_back(card); });
    }
    void TearDown() override {
        engine::NotificationCenter::shared().removeAllObservers(this);
        CardScreenTest::TearDown();
    }

    // Builds the screen as the hub does and sends its first request with `answer` waiting.
    template <class Screen>
    Screen* open(Screen* screen, const std::string& path, const std::string& params,
                 const std::string& answer) {
        engine::RefPtr<Screen> keep = screen;  // the stage's first frame drains the pool
        server->answer(frameworktest::url(path), engine::HttpReply::ok(answer));
        screen->setContentSize(kScreenSize);
        screen->initSubLayer();
        screen->setPosition(0, 1136 - 128 - kScreenSize.height);
        if (!stage) showOnStage({});
        if (shown) shown->removeFromParent();
        shown = screen;
        stage->addChild(screen);
        screen->postURL(path, params);
        run(0.1);
        return screen;
    }
    // Answers the next request to `path` with `answer`.
    void answer(const std::string& path, const std::string& answer) {
        server->answer(frameworktest::url(path), engine::HttpReply::ok(answer));
    }
    std::string lastBody(const std::string& path) const {
        const auto sent = sentTo(path);
        return sent.empty() ? std::string("(none)") : sent.back().body;
    }
    void expectLooksLike(const std::string& name) {
        director->tick(0);
        testsupport::expectFrameMatchesReference(*frame, GX_GROWTH_REFERENCE_DIR, name);
    }
    // The texts of every visible label under `root`.
    static std::vector<std::string> visibleTexts(engine::Node* root) {
        std::vector<std::string> texts;
        for (auto* label : frameworktest::findAll<engine::Label>(root)) {
            bool shown = true;
            for (engine::Node* n = label; n && shown; n = n->getParent()) shown = n->isVisible();
            if (shown && !label->getString().empty()) texts.push_back(label->getString());
        }
        return texts;
    }
    static bool shows(engine::Node* root, const std::string& text) {
        const auto texts = visibleTexts(root);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    engine::SdlRenderer* frame = nullptr;
    engine::Node* shown = nullptr;     // the screen on the stage
    std::vector<engine::Ref*> posted;  // objects of "UPDATE_EQUIP_NOTIFICATION"
};

}  // namespace growthtest
