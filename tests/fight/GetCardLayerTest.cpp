// The acquisition screen: where one to twelve cards stand, their one-after-another growth,
// the tap that skips and the tap that leaves, and the treasure box of box mode.

#include <gtest/gtest.h>

#include "Fight/GXGetCardLayer.h"
#include "FightTestSupport.h"
#include "Framework/GXStarItem.h"
#include "Model/Equip.h"
#include "engine/network/InProcessHttpTransport.h"

using namespace fighttest;

namespace {

// Drives the card presentation in stepped time, pushed over a base scene, so the scene count tells
// whether a presentation has left. Cards enter by two routes: the first fixture hands an array
// straight to the layer, while the second sends them as "award_card" answers, which wait in the
// user data until a screen presents them. A tap finishes the growth first and leaves only
// afterwards, so tests run the clock past the growth before they expect one tap to leave. Results
// are read from the hub's call list, the audio journal and the names recorded at presentation
// time.
class GetCardLayerTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        director->runWithScene(GXScene::create());
        director->tick(0);
    }

    static engine::Array* cards(size_t count) {
        auto* array = engine::Array::create();
        for (size_t i = 0; i < count; ++i) {
            auto* card = Equip::create();
            card->setType(GXEquipTypeHero);
            card->setIco(int(i) + 1);
            card->setName(engine::String::create("卡" + std::to_string(i + 1)));
            array->addObject(card);
        }
        return array;
    }

    // The presentation in a root scene of its own, pushed over the caller's.
    GXGetCardLayer* present(size_t count, bool boxMode = false) { return presentCards(cards(count), boxMode); }
    // The RefPtr holds the array while the scene is pushed and ticked, before the layer receives
    // it. The cards are set last, so a caller's next run() measures the growth from its start.
    GXGetCardLayer* presentCards(engine::RefPtr<engine::Array> shown, bool boxMode = false) {
        auto* root = GXScene::create();
        layer = GXGetCardLayer::create();
        root->addChild(layer);
        director->pushScene(root);
        director->tick(0);
        layer->setCardSArray(shown.get(), boxMode);
        return layer;
    }

    std::vector<GXStarItem*> items() const { return layer->childrenOfKind<GXStarItem>(); }

    GXGetCardLayer* layer = nullptr;
};

}  // namespace

TEST_F(GetCardLayerTest, CardsStandInOneOrTwoLargeOrRowsOfFourSmallerOnes) {
    // b raises the block by 5% of the window height. The expected centres apply it to one and two
    // rows but not to three, where the middle row sits on H / 2 exactly.
    const float H = director->getWinSize().height, b = 0.05f * H;
    struct Case {
        size_t count;
        engine::Size size;
        float scale;
        std::vector<engine::Point> centres;
    };
    // Small cards are 240 x 400 at scale 0.6, so 144 x 240 on screen: columns 152 apart leave a
    // gap of 8, and rows 240 apart touch. The fifth card wraps to column 92, one row down, at H /
    // 2 + 120 + b - 240.
    const std::vector<Case> cases = {
        {1, {240, 520}, 1, {{320, H / 2 + b}}},
        {2, {240, 520}, 1, {{185, H / 2 + b}, {455, H / 2 + b}}},
        {3, {240, 400}, 0.6f, {{164, H / 2 + b}, {316, H / 2 + b}, {468, H / 2 + b}}},
        {5,
         {240, 400},
         0.6f,
         {{92, H / 2 + 120 + b},
          {244, H / 2 + 120 + b},
          {396, H / 2 + 120 + b},
          {548, H / 2 + 120 + b},
          {92, H / 2 + 120 + b - 240}}},
        {9,
         {240, 400},
         0.6f,
         {{92, H / 2 + 240},
          {244, H / 2 + 240},
          {396, H / 2 + 240},
          {548, H / 2 + 240},
          {92, H / 2},
          {244, H / 2},
          {396, H / 2},
          {548, H / 2},
          {92, H / 2 - 240}}},
    };
    for (const Case& c : cases) {
        present(c.count);
        auto shown = items();
        ASSERT_EQ(shown.size(), c.count);
        // Each card grows for 0.3 s after the one before it: with five cards the growth still runs
        // at 1.45 s and is done at 1.55 s.
        run(0.3 * double(c.count) - 0.05);
        EXPECT_FALSE(layer->isAnimationFinished()) << c.count;
        run(0.1);
        EXPECT_TRUE(layer->isAnimationFinished()) << c.count;
        for (size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(shown[i]->getContentSize(), c.size) << c.count << " cards, card " << i;
            EXPECT_NEAR(shown[i]->getPositionX(), c.centres[i].x, 0.01) << c.count << " cards, card " << i;
            EXPECT_NEAR(shown[i]->getPositionY(), c.centres[i].y, 0.01) << c.count << " cards, card " << i;
            EXPECT_FLOAT_EQ(shown[i]->getScale(), c.scale);
        }
        director->popScene();
        director->tick(0);
    }
}

TEST_F(GetCardLayerTest, FirstTapSkipsTheGrowthAndTheNextLeavesWithTheAfterFightDialogue) {
    // The user data and the layer share this one array, which the getAwardCard() check after
    // leaving relies on.
    user->setAwardCard(cards(3));
    hub.setScript2Array(arrayOf({engine::String::create("line")}));
    presentCards(user->getAwardCard());
    layer->setAfterFight(true);
    EXPECT_EQ(audio().journalLines().back(), "playEffect sound/getCard.mp3");
    run(0.35);  // the first card has grown, the second is growing
    // Left alone, three cards would need 0.9 s. This tap brings every item to its final scale at
    // once and must not call the hub yet.
    frameworktest::tapNode(layer);
    EXPECT_TRUE(layer->isAnimationFinished());
    auto shown = items();
    ASSERT_EQ(shown.size(), 3u);
    for (auto* item : shown) EXPECT_FLOAT_EQ(item->getScale(), 0.6f);
    EXPECT_EQ(hub.calls, std::vector<std::string>{});

    frameworktest::tapNode(layer);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"playBackgroundMusic", "goPlayScriptWith 1"}));
    EXPECT_EQ(hub.getScript2Array(), nullptr);
    // Leaving clears the user's array here because it is the one on screen. Cards that arrive
    // during a presentation must survive its leaving, as the hand-over tests below expect, so an
    // unconditional clear would lose them.
    EXPECT_EQ(user->getAwardCard(), nullptr);
    run(0.1);
    EXPECT_EQ(director->getSceneCount(), 1u);
}

// Without setAfterFight() there is no playBackgroundMusic call. The 0.4 s outlast the single
// card's 0.3 s, so one tap is enough to leave.
TEST_F(GetCardLayerTest, LeavingAfterAPurchaseLeavesTheMusicAlone) {
    present(1);
    run(0.4);
    frameworktest::tapNode(layer);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"goPlayScriptWith 0"}));
}

TEST_F(GetCardLayerTest, WithoutCardsTheFirstTapFinishesAndTheSecondLeaves) {
    present(0);
    EXPECT_TRUE(items().empty());
    frameworktest::tapNode(layer);
    EXPECT_TRUE(layer->isAnimationFinished());
    EXPECT_EQ(director->getSceneCount(), 2u);
    frameworktest::tapNode(layer);
    run(0.1);
    EXPECT_EQ(director->getSceneCount(), 1u);
}

// The box takes 13 x 0.1 = 1.3 s. The tap at 0.5 s brings out both cards early, and the clock then
// runs on to 1.5 s, past the box's own end: a second delivery there would make four items.
TEST_F(GetCardLayerTest, BoxModeOpensTheBoxFirstAndATapDuringItShowsEveryCardOnce) {
    present(2, true);
    EXPECT_TRUE(items().empty());
    ASSERT_NE(layer->getBoxSprite(), nullptr);
    run(0.5);
    frameworktest::tapNode(layer);  // during the box's 13 frames of 0.1 s
    EXPECT_EQ(items().size(), 2u);
    // back() is undefined on an empty vector, so emptiness is tested first.
    EXPECT_TRUE(audio().journalLines().empty() ||
                audio().journalLines().back() != "playEffect sound/getCard.mp3");
    run(1.0);
    EXPECT_EQ(audio().journalLines().back(), "playEffect sound/getCard.mp3");
    EXPECT_EQ(items().size(), 2u);
    EXPECT_GT(layer->getBoxSprite()->numberOfRunningActions(), 0u) << "the open box keeps looping";
}

namespace {

// Screens whose answers may carry award cards: one presents them, the other shows none.
class PresentingScreen : public GXBaseLayer {
public:
    GX_CREATE_FUNC(PresentingScreen)
    void netJsonDataProcess(JsonValue, engine::HttpResponse*) override {
        // presentAwardCards() takes no argument, so the cards of an answer must already be in the
        // user data when this hook runs. It returns null when none wait, and then nothing is
        // recorded.
        if (GXGetCardLayer* shown = GXGetCardLayer::presentAwardCards()) {
            std::vector<std::string> names;
            for (auto* card : shown->getCardArray()->as<Equip>()) names.push_back(card->getName()->getString());
            presented.push_back(names);
        }
    }
    std::vector<std::vector<std::string>> presented;
};

class AwardCardHandOver : public GetCardLayerTest {
protected:
    void SetUp() override {
        GetCardLayerTest::SetUp();
        presenter = PresentingScreen::create();
        quiet = GXBaseLayer::create();
        director->getRunningScene()->addChild(presenter);
        director->getRunningScene()->addChild(quiet);
    }
    // The answer to a request of the screen; `cards` is the "award_card" member, if any.
    void answer(GXBaseLayer* screen, const std::string& path, const std::string& cards) {
        // With no cards the body is {"ok":1}; with "[]" the member is present but empty, which is
        // a different case for the receiver.
        std::string body = R"({"ok":1)" + (cards.empty() ? "" : R"(,"award_card":)" + cards) + "}";
        server->answerOnce(frameworktest::url(path), engine::HttpReply::ok(body));
        screen->postURL(path, "");
        run(0.05);
    }
    static std::string card(const std::string& name) { return R"({"type":1,"ico":1,"name":")" + name + R"("})"; }
    // A null array and an empty one both give an empty list.
    std::vector<std::string> waiting() const {
        std::vector<std::string> names;
        if (user->getAwardCard())
            for (auto* c : user->getAwardCard()->as<Equip>()) names.push_back(c->getName()->getString());
        return names;
    }
    // Looks only at the running scene, so a presentation covered by a later one is not found until
    // that one has left.
    GXGetCardLayer* onScreen() const {
        auto* running = director->getRunningScene();
        auto shown = running ? running->childrenOfKind<GXGetCardLayer>() : std::vector<GXGetCardLayer*>{};
        return shown.empty() ? nullptr : shown.front();
    }
    // Two seconds cover six cards at 0.3 s each, more than a test here presents, so goOn() leaves
    // instead of skipping the growth.
    void leave(GXGetCardLayer* presentation) {
        run(2);  // grown
        presentation->goOn();
        run(0.1);
    }

    PresentingScreen* presenter = nullptr;
    GXBaseLayer* quiet = nullptr;
    using Names = std::vector<std::vector<std::string>>;
};

}  // namespace

TEST_F(AwardCardHandOver, CardsArePresentedOnceWhenTwoAnswersBringThemDuringThePresentation) {
    answer(presenter, "shop/buy", "[" + card("甲") + "]");
    GXGetCardLayer* first = onScreen();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(waiting().empty()) << "the presenter took them";

    // While the first presentation is on screen: two answers with new cards, then one without.
    answer(presenter, "shop/luck", "[" + card("乙") + "," + card("丙") + "]");
    GXGetCardLayer* second = onScreen();
    answer(presenter, "shop/luck", "[" + card("丁") + "]");
    GXGetCardLayer* third = onScreen();
    // Brings no cards, so it would present 丁 again if the presenter had left them in the user
    // data.
    answer(presenter, "shop/buy", "");
    EXPECT_EQ(presenter->presented, (Names{{"甲"}, {"乙", "丙"}, {"丁"}}));
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(director->getSceneCount(), 4u);

    // Topmost first: each leave() must uncover exactly the presentation below it, until only the
    // base scene remains.
    for (GXGetCardLayer* shown : {third, second, first}) {
        ASSERT_EQ(onScreen(), shown);
        leave(shown);
    }
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_TRUE(waiting().empty());
    answer(presenter, "shop/buy", "");
    EXPECT_EQ(presenter->presented.size(), 3u) << "nothing is presented twice";
}

TEST_F(AwardCardHandOver, CardsDeliveredToAScreenThatShowsNoneReachTheNextPresenter) {
    // Two answers to a screen that shows none: the second adds to the first, nothing is lost.
    answer(quiet, "mission/collect", "[" + card("甲") + "]");
    answer(quiet, "mission/collect", "[" + card("乙") + "]");
    // An empty list must neither replace nor clear the two cards already waiting.
    answer(quiet, "mission/collect", "[]");
    EXPECT_EQ(waiting(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(onScreen(), nullptr);

    answer(presenter, "shop/buy", "");
    EXPECT_EQ(presenter->presented, (Names{{"甲", "乙"}}));

    // Cards arriving at the quiet screen while a presentation is on screen outlive its leaving.
    answer(quiet, "mission/collect", "[" + card("丙") + "]");
    leave(onScreen());
    EXPECT_EQ(waiting(), (std::vector<std::string>{"丙"}));
    answer(presenter, "shop/buy", "");
    EXPECT_EQ(presenter->presented, (Names{{"甲", "乙"}, {"丙"}}));
    EXPECT_TRUE(waiting().empty());
}
