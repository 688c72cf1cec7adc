/*
 * Turns short specs into the model objects a card screen shows, or into the JSON text a server
 * answer would carry. cardOf and cardsJson work out the same figures from a CardSpec, so a change
 * to one needs the same change in the other. What a screen asks of the hub ends up as text in
 * hub.calls, in call order, for a test to compare. CardScreenTest puts the hub and audio engine in
 * place after the base set-up and resets them before the base tear-down.
 */
#pragma once
// The card screens on a stage of their own: a hub that notes what they ask of it, the silent
// audio back end, cards and line-up positions from compact descriptions, and taps on the
// buttons of a row.

#include <memory>
#include <string>
#include <vector>

#include "../framework/ScreenHelpers.h"
#include "Card/GXCardHub.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "Model/Team.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/menu/Menu.h"
#include "support/StageTest.h"

namespace cardtest {

class RecordingCardHub : public GXCardHub {
public:
    // The field name comes before its value in the text, unlike in the parameters: from 1, type 2,
    // value 7, field "bid" and position 0 give "detail 1 2 bid=7 0".
    void goCardDetailWithData(int from, int type, int value, const std::string& field, int cellPosition) override {
        calls.push_back("detail " + std::to_string(from) + " " + std::to_string(type) + " " + field + "=" +
                        std::to_string(value) + " " + std::to_string(cellPosition));
    }
    void goEquipListWith(int type, int position) override {
        calls.push_back("chooser " + std::to_string(type) + " " + std::to_string(position));
    }
    void goUpdateLevelLayer(int type, const std::string& params) override {
        calls.push_back("level-up " + std::to_string(type) + " " + params);
    }
    void goEvolveLayer(int type, const std::string& params) override {
        calls.push_back("evolve " + std::to_string(type) + " " + params);
    }
    void goComposeStoreLayer() override { calls.push_back("combine"); }
    void popLayer() override { calls.push_back("pop"); }
    // Shares the list with the navigation calls, so a test can also check whether the flag was set
    // before or after a pop.
    void setNeedLayout(bool needLayout) override { calls.push_back(needLayout ? "need-layout" : "no-layout"); }
    std::vector<std::string> calls;
};

// Only bid and name need giving; {7, "A"} is a level 10 card with attack 810 to 1010 and an info
// text ending in +100.
struct CardSpec {
    int bid;
    std::string name;
    int sort = 2, ico = 3, level = 10, star = 2, active = 0, price = 300;
};

inline Card* cardOf(const CardSpec& spec, int type) {
    Card* card = Card::create();
    card->setBid(spec.bid);
    card->setType(type);
    card->setName(engine::String::create(spec.name));
    card->setSort(spec.sort);
    card->setIco(spec.ico);
    card->setLevel(spec.level);
    card->setStar(spec.star);
    card->setActive(spec.active);
    card->setVMoney1(spec.price);
    card->setAtkMin(800 + spec.level);
    card->setAtkMax(1000 + spec.level);
    card->setUnvCrirate(engine::String::create("12"));
    card->setUnvDamrate(engine::String::create("55"));
    card->setInfo(engine::String::create("攻击 +" + std::to_string(spec.level * 10)));
    return card;
}

// A "list" member of the server's answers.
inline std::string cardsJson(const std::vector<CardSpec>& specs, int type) {
    std::string text = "[";
    for (const CardSpec& s : specs) {
        // The text is just "[" until the first card is in, so every later card gets a comma before
        // it and an empty list gives "[]".
        if (text.size() > 1) text += ",";
        text += "{\"bid\":" + std::to_string(s.bid) + ",\"type\":" + std::to_string(type) + ",\"name\":\"" + s.name +
                "\",\"sort\":" + std::to_string(s.sort) + ",\"ico\":" + std::to_string(s.ico) +
                ",\"level\":" + std::to_string(s.level) + ",\"star\":" + std::to_string(s.star) +
                ",\"active\":" + std::to_string(s.active) + ",\"v_money1\":" + std::to_string(s.price) +
                ",\"atk_min\":" + std::to_string(800 + s.level) + ",\"atk_max\":" + std::to_string(1000 + s.level) +
                ",\"unv_crirate\":\"12\",\"unv_damrate\":\"55\",\"info\":\"攻击 +" + std::to_string(s.level * 10) +
                "\"}";
    }
    return text + "]";
}

// The name, armour and stone count only when active is above 0; teamsOf ignores them otherwise.
struct PositionSpec {
    int active;  // -1 locked, 0 empty, 1 occupied
    std::string name = {};
    bool armour = false, stone = false;
};

inline engine::Array* teamsOf(const std::vector<PositionSpec>& positions) {
    engine::Array* teams = engine::Array::create();
    // One counter serves positions and equipment: a first occupied position with armour and stone
    // takes 100, 101 and 102, and the next occupied one 103.
    int bid = 100;
    for (const PositionSpec& p : positions) {
        Team* team = Team::create();
        team->setActive(p.active);
        // The team is not in the array yet, so count() is its own index: a locked third position
        // reads "等级10开放".
        team->setContent(engine::String::create(p.active < 0 ? "等级" + std::to_string(5 * int(teams->count())) + "开放" : ""));
        if (p.active > 0) {
            team->setBid(bid++);
            team->setName(engine::String::create(p.name));
            team->setSort(3);
            team->setIco(1 + int(teams->count()));
            team->setLevel(20);
            team->setStar(3);
            team->setAtkMin(1200);
            team->setAtkMax(1500);
            team->setUnv_crirate(engine::String::create("14"));
            team->setUnv_damrate(engine::String::create("70"));
            // Captures bid by reference so that worn pieces advance the shared counter; an unworn
            // piece gives null and uses up no number.
            auto equip = [&](bool worn, GXEquipType type, int ico) -> Equip* {
                if (!worn) return nullptr;
                Equip* e = Equip::create();
                e->setBid(bid++);
                e->setType(type);
                e->setSort(2);
                e->setIco(ico);
                e->setLevel(5);
                e->setStar(2);
                return e;
            };
            team->setEquip1(equip(p.armour, GXEquipTypeArmour, 101));
            team->setEquip2(equip(p.stone, GXEquipTypeStone, 201));
        }
        teams->addObject(team);
    }
    return teams;
}

// The button of a row's menu (the first item unless told otherwise).
inline engine::MenuItem* itemOf(engine::Menu* menu, size_t index = 0) {
    // Gives null for a missing menu or an index past the last item, so a test can assert on the
    // result before tapping.
    return menu && menu->items().size() > index ? menu->items().at(index) : nullptr;
}

class CardScreenTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        engine::AudioEngine::setShared(std::make_unique<engine::NullAudioEngine>());
        GXCardHub::resetForTests();
        // The hub is a member of this fixture, so its address is good only until the test object
        // is destroyed.
        GXCardHub::setCurrent(&hub);
    }
    void TearDown() override {
        stage = nullptr;
        GXCardHub::resetForTests();
        engine::AudioEngine::setShared(nullptr);
        StageTest::TearDown();
    }
    std::vector<engine::HttpTransfer> sentTo(const std::string& path) const {
        return server->sentTo(frameworktest::url(path));
    }

    // GoogleTest builds a new fixture object for each test, so calls starts empty every time.
    RecordingCardHub hub;
};

}  // namespace cardtest
