// The card tab played for real, in two runs of one player.
// First a new player sells a spare hero from the hero bag (the top bar's silver rises by its
// price), finds the armour bag empty, fills the free line-up position from the chooser and
// puts the stone on it. Then, with a full hero bag of copies of a hero that also stands in
// the line-up, every copy is sold but that one; the details of a hero from the bag and from
// the line-up show their own buttons, "change" opens the chooser of the position, armour is
// put on and taken off, the stone taken off, and the stone bag's detail only closes.
// The server's request log shows the bodies the client sent: 0-based positions for the hero
// chooser, 1-based ones for the line-up changes. Last, a hero is levelled up with two
// materials and three stones are combined.
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using CardEndToEnd = e2e::EndToEndTest;
using nlohmann::json;

constexpr const char* kNickname = "卡牌测试";
// The heroes of a new player (the server's catalogue): the chosen gold hero, its companion,
// and the last of the four spare heroes.
constexpr const char* kGoldHero = "射手座";
constexpr int kGoldHeroCid = 9;  // the sign-up script's choice
constexpr const char* kCompanion = "小熊座";
constexpr int kCompanionCid = 14;
constexpr const char* kLastSpare = "天琴座";
constexpr const char* kStone = "攻击强化石1级";
constexpr int kArmourCid = 1;  // given by the test control

bool matches(const std::vector<std::string>& bodies, const std::vector<std::string>& patterns) {
    if (bodies.size() != patterns.size()) return false;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (!std::regex_match(bodies[i], std::regex(patterns[i]))) return false;
    return true;
}

std::string joined(const std::vector<std::string>& bodies) {
    std::string text;
    for (const auto& body : bodies) text += "[" + body + "] ";
    return text;
}

// The silver in the top bar: the label on the coin's line, right of it.
int topBarSilver(const json& scene) {
    const json* bar = e2e::findNode(scene, [](const json& node) { return node.value("image", "") == "homeImage/home_top_bg.png"; });
    const json* coin = bar ? e2e::findNode(*bar, [](const json& node) {
        return node.value("image", "") == "homeImage/home_top_title_yb.png";
    }) : nullptr;
    if (!coin) return -1;
    const float x = coin->at("position")[0], y = coin->at("position")[1];
    const json* silver = nullptr;
    for (const json& child : bar->at("children")) {
        if (!child.contains("text") || child["position"][0] <= x || std::abs(float(child["position"][1]) - y) > 10) continue;
        if (!silver || child["position"][0] < silver->at("position")[0]) silver = &child;
    }
    return silver ? std::stoi(silver->at("text").get<std::string>()) : -1;
}

// The price shown by the bag row of the card of this name: the row's label of digits only.
int priceInRowOf(const json& scene, const std::string& name) {
    const auto directText = [](const json& node, const std::function<bool(const std::string&)>& pred) -> const json* {
        const auto children = node.find("children");
        if (children == node.end()) return nullptr;
        for (const json& child : *children)
            if (child.contains("text") && pred(child["text"].get<std::string>())) return &child;
        return nullptr;
    };
    const json* row = e2e::findNode(scene, [&](const json& node) {
        return directText(node, [&](const std::string& text) { return text == name; }) != nullptr;
    });
    if (!row) return -1;
    const json* price = directText(*row, [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    });
    return price ? std::stoi(price->at("text").get<std::string>()) : -1;
}

// Every visible picture of the scene.
std::set<std::string> imagesShown(const json& scene) {
    std::set<std::string> images;
    e2e::forEachNode(scene, [&](const json& node) {
        if (node.value("visible", false) && node.contains("image")) images.insert(node["image"]);
    });
    return images;
}

// Which of the detail's buttons the scene shows, in the order of their tags.
std::vector<std::string> detailButtons(const json& scene) {
    static const char* const kButtons[] = {"close", "upgrade", "evolve", "combin", "change", "done"};
    const std::set<std::string> shown = imagesShown(scene);
    std::vector<std::string> buttons;
    for (const char* button : kButtons) {
        const std::string image = std::string(button) == "close" ? "cardImage/card_detailico_close_100.png"
                                                                 : "cardImage/button_detail_" + std::string(button) + ".png";
        if (shown.count(image)) buttons.push_back(button);
    }
    return buttons;
}

const json* labelMatching(const json& scene, const std::string& pattern) {
    return e2e::findNode(scene, [&](const json& node) {
        return node.contains("text") && std::regex_match(node["text"].get<std::string>(), std::regex(pattern));
    });
}

// From the welcome screen of a known player to the card tab's line-up.
std::string toTheLineup(const std::string& count) {
    return e2e::script({
        "expect-text 一区 星辰 30",
        "tap-image welcome/buttonStar0.png",
        // The day's first login shows the sign-in awards (every login until one is taken): closed.
        "expect-text 签到奖励 15",
        "tap 576 1064",
        "expect-text 世界BOSS 每日20:00开启 15",
        "tap-image homeImage/nav_button_2_0.png",
        "expect-text 上阵卡牌数 " + count + " 10",
    });
}

TEST_F(CardEndToEnd, SellFillEquipAndTakeOff) {
    const e2e::fs::path log = dir_ / "requests.jsonl";
    e2e::ServerProcess server(dir_ / "world.sqlite", log);
    const int port = server.httpPort();
    ASSERT_GT(port, 0) << "gxserver did not report its ports";
    const e2e::ClientRun signUp =
        play(port, "sign-up", e2e::signUpScript(kNickname) + e2e::script({"quit"}), kOrderAndContent);
    ASSERT_EQ(signUp.exitCode, 0) << signUp.output;

    // A new player: the chosen hero and its companion stand, four spare heroes and one stone.
    const e2e::ClientRun cards = play(port, "cards",
                                      toTheLineup("2 / 3") + e2e::script({
                                          "wait 0.5",  // the tab slides in
                                          "shot lineup",
                                          "tap-text 辉铠使",
                                          "expect-text 人物卡牌数 6 / 60 10",
                                          "shot hero-bag",
                                          // The topmost sale button is the last row's.
                                          "tap-image cardImage/botton_double_sale.png",
                                          "expect-text 确认出售" + std::string(kLastSpare) + "？ 5",
                                          "tap-text 确定",
                                          "expect-text 人物卡牌数 5 / 60 10",
                                          "shot sold",
                                          "tap-text 圣衣",
                                          // The text ends with a space: two before the time-out.
                                          "expect-text 你还没有圣衣！获得途径：“战斗—副本”中获得  10",
                                          "shot empty-armour",
                                          "tap-text 阵容",
                                          "tap-text 点击上阵卡牌",
                                          "expect-text 选择上阵 - 辉铠使",
                                          "expect-image cardImage/button_battle.png 10",
                                          "wait 0.5",  // the chooser slides in
                                          "shot chooser",
                                          "tap-image cardImage/button_battle.png",
                                          "expect-text 上阵卡牌数 3 / 3 10",
                                          "tap-image cardImage/card_add_qhs.png",
                                          "expect-text 选择装备 - 强化石",
                                          "expect-image cardImage/button_equip.png 10",
                                          "tap-image cardImage/button_equip.png",
                                          "expect-text 上阵卡牌数 3 / 3 10",
                                          "wait 0.5",
                                          "shot equipped",
                                          "quit",
                                      }),
                                      kOrderAndContent);
    ASSERT_EQ(cards.exitCode, 0) << cards.output;

    EXPECT_EQ(e2e::loggedBodies(log, "card/bag_list"), (std::vector<std::string>{"type=1", "type=2"}));
    const auto sales = e2e::loggedBodies(log, "card/sale_role");
    EXPECT_TRUE(matches(sales, {"bid=[0-9]+"})) << joined(sales);
    // The silver rose by the price the row showed.
    const int price = priceInRowOf(dump("hero-bag"), kLastSpare);
    ASSERT_GT(price, 0);
    EXPECT_EQ(topBarSilver(dump("sold")), topBarSilver(dump("hero-bag")) + price);
    // Each chooser asks once, and once more when the choice's answer brings the new line-up.
    EXPECT_EQ(e2e::loggedBodies(log, "card/choose_role"), (std::vector<std::string>{"position=2", "position=2"}));
    const auto heroIn = e2e::loggedBodies(log, "card/active_role");
    EXPECT_TRUE(matches(heroIn, {"position=3&bid=[0-9]+"})) << joined(heroIn);
    // The tile tapped is the stone slot of the position just filled (the third).
    EXPECT_EQ(e2e::loggedBodies(log, "card/choose_equip_2"), (std::vector<std::string>{"", ""}));
    const auto stoneOn = e2e::loggedBodies(log, "card/active_equip_2");
    EXPECT_TRUE(matches(stoneOn, {"position=3&bid=[0-9]+"})) << joined(stoneOn);

    // The filled position shows its hero's fight values; the stone shows in its slot.
    const json equipped = dump("equipped");
    int fightLines = 0;
    e2e::forEachNode(equipped, [&](const json& node) {
        fightLines += std::regex_match(node.value("text", ""), std::regex("战斗力: [0-9]+-[0-9]+"));
    });
    EXPECT_EQ(fightLines, 3);
    const json* stone = e2e::findNode(equipped, [](const json& node) {
        return std::regex_match(node.value("image", ""), std::regex("cardqhs/card_equip2_[0-9]+_face\\.png"));
    });
    ASSERT_NE(stone, nullptr) << "no stone in the line-up";
    const std::string stoneFace = stone->at("image");

    // A full bag (60): 55 more copies of the companion, and one armour.
    ASSERT_TRUE(e2e::postTestControl(port, "give_cards",
                                     json{{"nickname", kNickname}, {"type", 1}, {"cid", kCompanionCid}, {"count", 55}}.dump()));
    ASSERT_TRUE(e2e::postTestControl(port, "give_cards",
                                     json{{"nickname", kNickname}, {"type", 2}, {"cid", kArmourCid}}.dump()));
    const std::string companionSale = "确认出售" + std::string(kCompanion) + "？ 5";
    const e2e::ClientRun details = play(port, "details",
                                        toTheLineup("3 / 3") + e2e::script({
                                            "tap-text 辉铠使",
                                            "expect-text (背包已满！商店里可购买)人物卡牌数 60 / 60 10",
                                            "shot full-bag",
                                            // The last rows are copies of the companion: all go but the one
                                            // in the line-up.
                                            "tap-image cardImage/botton_double_sale.png",
                                            "expect-text " + companionSale,
                                            "tap-text 出售相同",
                                            "expect-text 确认出售 所有“" + std::string(kCompanion) + "”卡牌？ 5",
                                            "tap-text 确定",
                                            "expect-text 人物卡牌数 5 / 60 10",
                                            // A spare hero's detail from the bag: upgrade and evolve.
                                            "tap-image cardjiaose/card_role_16_face.png",
                                            "expect-image cardImage/button_detail_evolve.png 10",
                                            "expect-text 猎户座 10",  // its title, once the detail arrived
                                            "shot hero-from-bag",
                                            "tap-image cardImage/card_detailico_close_100.png",
                                            "tap-text 阵容",
                                            "expect-text " + std::string(kCompanion) + " 10",
                                            "shot kept-lineup",
                                            // The gold hero's detail from the line-up, then "change".
                                            "tap-image cardjiaose/card_role_" + std::to_string(kGoldHeroCid) + ".png",
                                            "expect-text 来自" + std::string(kGoldHero) + "的守护者。 10",
                                            "shot hero-from-lineup",
                                            "tap-image cardImage/button_detail_change.png",
                                            "expect-text 选择上阵 - 辉铠使",
                                            "expect-image cardImage/button_battle.png 10",
                                            "wait 0.5",  // the chooser slides in
                                            "tap-image cardImage/button2_back.png",
                                            "expect-text " + std::string(kGoldHero) + " 10",
                                            // Armour onto the topmost free armour slot, and off again.
                                            "tap-image cardImage/card_add_sy.png",
                                            "expect-text 选择装备 - 圣衣",
                                            "expect-image cardImage/button_equip.png 10",
                                            "tap-image cardImage/button_equip.png",
                                            "expect-text 上阵卡牌数 3 / 3 10",
                                            "wait 0.5",
                                            "shot armour-on",
                                            "tap-image cardsy/card_equip1_" + std::to_string(kArmourCid) + "_face.png",
                                            "expect-image cardImage/button_detail_done.png 10",
                                            "expect-text 大熊座圣衣 10",
                                            "shot armour-from-lineup",
                                            "tap-image cardImage/button_detail_done.png",
                                            "expect-text 上阵卡牌数 3 / 3 10",
                                            // The stone of the third position: combine and take-off.
                                            "tap-image " + stoneFace,
                                            "expect-image cardImage/button_detail_combin.png 10",
                                            "expect-text " + std::string(kStone) + " 10",
                                            "shot stone-from-lineup",
                                            "tap-image cardImage/button_detail_done.png",
                                            "expect-text 上阵卡牌数 3 / 3 10",
                                            "wait 0.5",
                                            "shot taken-off",
                                            // The stone's detail from its bag only closes.
                                            "tap-text 强化石",
                                            "expect-text 强化石卡牌数 1 / 60 10",
                                            "tap-image " + stoneFace,
                                            "expect-text " + std::string(kStone) + " 10",
                                            "shot stone-from-bag",
                                            // Beside the close button, over the top bar's pay button: locked.
                                            "tap 480 1096",
                                            "wait 0.5",
                                            "tap-image cardImage/card_detailico_close_100.png",
                                            "expect-text 强化石卡牌数 1 / 60 10",
                                            "quit",
                                        }),
                                        kOrderAndContent);
    ASSERT_EQ(details.exitCode, 0) << details.output;
    EXPECT_TRUE(matches(e2e::loggedBodies(log, "card/sale_role_all"), {"bid=[0-9]+"}));
    EXPECT_EQ(detailButtons(dump("hero-from-bag")), (std::vector<std::string>{"close", "upgrade", "evolve"}));
    EXPECT_EQ(detailButtons(dump("hero-from-lineup")),
              (std::vector<std::string>{"close", "upgrade", "evolve", "change"}));
    EXPECT_TRUE(labelMatching(dump("hero-from-lineup"), "最小值  [0-9]+   最大值  [0-9]+"));
    const json fullBag = dump("full-bag");
    const json* full = labelMatching(fullBag, "\\(背包已满！商店里可购买\\)人物卡牌数 60 / 60");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->value("color", json()), (json{255, 0, 0}));
    EXPECT_EQ(e2e::loggedBodies(log, "card/choose_role").back(), "position=0");
    EXPECT_EQ(e2e::loggedBodies(log, "card/choose_equip_1"), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(matches(e2e::loggedBodies(log, "card/active_equip_1"), {"position=1&bid=[0-9]+"}));
    EXPECT_EQ(detailButtons(dump("armour-from-lineup")), (std::vector<std::string>{"close", "upgrade", "evolve", "done"}));
    EXPECT_EQ(detailButtons(dump("stone-from-lineup")), (std::vector<std::string>{"close", "combin", "done"}));
    EXPECT_EQ(detailButtons(dump("stone-from-bag")), (std::vector<std::string>{"close"}));
    EXPECT_TRUE(e2e::loggedBodies(log, "pay/product_list").empty());
    EXPECT_EQ(e2e::loggedBodies(log, "card/off_equip_1"), std::vector<std::string>{"position=1"});
    EXPECT_EQ(e2e::loggedBodies(log, "card/off_equip_2"), std::vector<std::string>{"position=3"});
    const auto detailsAsked = e2e::loggedBodies(log, "card/card_info");
    EXPECT_TRUE(matches(detailsAsked, {"type=1&bid=[0-9]+", "type=1&bid=[0-9]+", "type=2&bid=[0-9]+", "type=3&bid=[0-9]+",
                                       "type=3&bid=[0-9]+"}))
        << joined(detailsAsked);
    // Both slots show their add tiles again.
    const std::set<std::string> shown = imagesShown(dump("taken-off"));
    EXPECT_FALSE(shown.count(stoneFace));
    EXPECT_FALSE(shown.count("cardsy/card_equip1_" + std::to_string(kArmourCid) + "_face.png"));

    // Growth: the last hero of the bag eats the two spare heroes, and three more stones of the first kind make four, three of which combine.
    ASSERT_TRUE(e2e::postTestControl(port, "give_cards", R"({"nickname":"卡牌测试","type":3,"cid":1,"count":3})"));
    const e2e::ClientRun growth = play(port, "growth",
                                       toTheLineup("3 / 3") + e2e::script({
                                           "wait 0.5",
                                           "tap-text 辉铠使",
                                           "expect-text 人物卡牌数 5 / 60 10",
                                           // The topmost level-up button is the last row's.
                                           "tap-image cardImage/button_update.png",
                                           "expect-text 消耗银币 10",
                                           "expect-text 仙后座 10",
                                           "wait 0.5",  // the screen slides in
                                           "tap-text 仙后座",
                                           "tap-text 猎户座",
                                           "expect-text 200 5",  // two bronze materials
                                           "shot level-up-chosen",
                                           "dump level-up-chosen",
                                           "tap-image cardImage/button_big_update.png",
                                           "expect-text 0 10",  // the answer: nothing selected any more
                                           "shot level-up-done",
                                           "dump level-up-done",
                                           "key back",
                                           "tap-text 强化石",
                                           "expect-image cardImage/botton_double_combin.png 10",
                                           "tap-image cardImage/botton_double_combin.png",
                                           "expect-text 合成强化石 10",
                                           "expect-text *每3个强化石，合成1个更高等级强化石 10",
                                           "expect-image cardImage/button_small_combin.png 10",
                                           "wait 0.5",
                                           "tap-image cardImage/button_small_combin.png",
                                           "wait 1",
                                           "shot combined",
                                           "dump combined",
                                           "quit",
                                       }));
    ASSERT_EQ(growth.exitCode, 0) << growth.output;
    const auto updates = e2e::loggedBodies(log, "card/card_update_do");
    ASSERT_EQ(updates.size(), 1u);
    std::smatch update;
    ASSERT_TRUE(std::regex_match(updates[0], update, std::regex("type=1&bid=([0-9]+)&stuff=([0-9]+),([0-9]+),")))
        << updates[0];
    EXPECT_NE(update[2], update[3]);
    EXPECT_EQ(e2e::loggedBodies(log, "card/combin_equip_2"), std::vector<std::string>{"cid=1"});

    // The level the screen predicted is the level the server gave.
    const auto levelDigits = [](const json& screen) {
        const json* summary =
            e2e::findNode(screen, [](const json& node) { return node.value("kind", "") == "GXCardSummary"; });
        const json* digits = summary ? e2e::findNode(*summary, [](const json& node) {
            return node.value("image", "") == "numeric/numeric_1.png";
        }) : nullptr;
        return digits ? digits->value("text", "") : std::string("(none)");
    };
    EXPECT_EQ(levelDigits(dump("level-up-chosen")), "2");
    EXPECT_EQ(levelDigits(dump("level-up-done")), "2");
    // Four stones of the first level: one left, and one of the second level.
    std::vector<std::string> counts;
    e2e::forEachNode(dump("combined"), [&](const json& node) {
        if (node.value("image", "") == "numeric/fight_final.png") counts.push_back(node.value("text", ""));
    });
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[0], "1");
    EXPECT_EQ(counts[1], "1");
}

}  // namespace
