#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/layers/Layer.h"

using namespace engine;

namespace {

using Layers = enginetest::EngineTest;

TEST_F(Layers, LayersCoverTheWindowAndIgnoreTheirAnchor) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), director->getWinSize());
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Point(0.5f, 0.5f));
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->boundingBox().origin, Point(10, 20));

    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 127}, 640, 80);
    EXPECT_EQ(dim->getContentSize(), Size(640, 80));
    EXPECT_EQ(dim->getOpacity(), 127);
    EXPECT_EQ(dim->getColor(), Color3B::black());
    dim->ignoreAnchorPointForPosition(false);
    dim->setPosition(320, 40);
    EXPECT_EQ(dim->boundingBox(), Rect(0, 0, 640, 80));

    LayerGradient* gradient = LayerGradient::create(Color4B{0, 0, 0, 125}, Color4B{0, 0, 0, 200}, Point(320, 120));
    gradient->setContentSize(Size(640, 240));
    // Along the direction: the start where the vector comes from, the end where it points.
    EXPECT_EQ(gradient->colorAt(Point(0, 0)).a, 125);
    EXPECT_EQ(gradient->colorAt(Point(640, 240)).a, 200);
    EXPECT_NEAR(gradient->colorAt(Point(320, 120)).a, 163, 1);
}

class BackLayer : public Layer {
public:
    static BackLayer* create(std::string name, std::vector<std::string>* journal) {
        auto* layer = createAutoreleased<BackLayer>();
        layer->name_ = std::move(name);
        layer->journal_ = journal;
        layer->setKeypadEnabled(true);
        return layer;
    }
    void keyBackClicked() override { journal_->push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

TEST_F(Layers, TheBackKeyReachesOnStageLayersThatAskedForIt) {
    std::vector<std::string> journal;
    Scene* hub = runScene();
    hub->addChild(BackLayer::create("hub", &journal));
    Layer* deaf = Layer::create();
    hub->addChild(deaf);
    EXPECT_TRUE(KeypadDispatcher::current().backKey());  // the host learns the game used it
    EXPECT_EQ(journal, (std::vector<std::string>{"hub"}));

    // A scene pushed over the hub covers it: only the new scene's layers hear the key.
    Scene* fight = Scene::create();
    fight->addChild(BackLayer::create("fight", &journal));
    director->pushScene(fight);
    director->tick(0);
    KeypadDispatcher::current().backKey();
    EXPECT_EQ(journal, (std::vector<std::string>{"hub", "fight"}));

    director->popScene();
    director->tick(0);
    KeypadDispatcher::current().backKey();
    EXPECT_EQ(journal, (std::vector<std::string>{"hub", "fight", "hub"}));

    // With no layer asking for it, the key is left to the host (a phone leaves the app).
    hub->removeAllChildren();
    EXPECT_FALSE(KeypadDispatcher::current().backKey());
    EXPECT_EQ(journal.size(), 3u);
}

}  // namespace
