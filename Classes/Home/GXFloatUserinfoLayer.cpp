/*
 * Shows a player's profile panel above a table of that player's team, over a dimmed window that
 * takes every touch left to it. init lays out empty labels and an empty table; a request sent
 * through postURL brings the data, and netJsonDataProcess fills the panel from "user_info" and the
 * table from "team_list". The table then asks this layer for its rows, which are read from Teams_.
 * Tapping a row's card opens the card detail and removes this layer.
 */
#include "Home/GXFloatUserinfoLayer.h"

#include <cstdio>

#include "Card/GXCardBt.h"
#include "Card/GXZhengrCell.h"
#include "Framework/GXCloseButton.h"
#include "Framework/GXTableView.h"
#include "Home/GXMainScene.h"
#include "Model/ModelDataTool.h"
#include "Model/Team.h"
#include "Model/User.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr float kPanelTop = 40;     // below the window's top edge
constexpr float kPanelHeight = 140;
constexpr int kPanelTextZ = 1;      // over the rank backdrop
constexpr int kVipItemOffset = 110;  // item pictures of the VIP cards

// The longest pattern used here, with two ten-digit numbers and their signs, stays well below 64
// bytes even with its Chinese characters; a longer result would be cut off, not overflow.
std::string format(const char* pattern, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string textOf(engine::String* text) { return text ? text->getString() : std::string(); }

// The label starts empty and grows with its text, so the anchor decides which corner stays in
// place: (0, 1) keeps the top left corner, (1, 0) the bottom right one.
engine::Label* panelLabel(engine::Node* panel, float size, engine::TextHAlignment align, engine::Point anchor,
                          engine::Point position) {
    engine::Label* label = engine::Label::create("", "Helvetica-Bold", size, {}, align);
    label->setColor(GXFloatUserinfoLayer::kTextColour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    panel->addChild(label, kPanelTextZ);
    return label;
}

}  // namespace

bool GXFloatUserinfoLayer::init() {
    if (!GXBaseTableLayer::init()) return false;
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    addChild(engine::LayerColor::create({0, 0, 0, 153}, W, H));

    engine::Scale9Sprite* card = engine::Scale9Sprite::create("homeImage/home_zr_bg_2.png", {0, 0, 640, 240}, {0, 30, 640, 180});
    panel = card;
    // Without the picture a plain node carries the labels, so the rest of the layout needs no null
    // test. The width is then 0.9 of the window's instead of the picture's; a picture 640 wide
    // gives 576.
    if (!panel) panel = engine::Node::create();
    const float panelWidth = (card ? card->getOriginalSize().width : W) * 0.9f;
    panel->setContentSize({panelWidth, kPanelHeight});
    panel->setAnchorPoint({0.5f, 1});
    panel->setPosition(W * 0.5f, H - kPanelTop);
    addChild(panel);

    // The button and the table use kInnerTouchPriority and not the layer's own priority, because
    // the layer claims whatever touch reaches it and would leave them none.
    if (engine::ControlButton* close = GXCloseButton::create(this, &GXFloatUserinfoLayer::closeClick, kInnerTouchPriority)) {
        close->setPosition(W * 0.9f, H - 72);
        addChild(close);
        closeButton = close;
    }

    nameLabel = panelLabel(panel, 28, engine::TextHAlignment::Left, {0, 1}, {120, kPanelHeight - 20});
    engine::Sprite* powerIcon = engine::Sprite::create("homeImage/home_top_title_zd.png");
    // The name hangs from y = 120 in the panel, so the icon's lower left corner is at (120, 40).
    // The power label starts 12 to the right of the icon, or at x = 132 when the icon is missing.
    const engine::Point iconAt(nameLabel->getPositionX(), nameLabel->getPositionY() - 80);
    float iconWidth = 0;
    if (powerIcon) {
        powerIcon->setAnchorPoint({0, 0});
        powerIcon->setPosition(iconAt);
        panel->addChild(powerIcon, kPanelTextZ);
        iconWidth = powerIcon->getContentSize().width;
    }
    combatPowerLabel =
        panelLabel(panel, 24, engine::TextHAlignment::Left, {0, 0}, {iconAt.x + iconWidth + 12, iconAt.y});
    textLabel = panelLabel(panel, 20, engine::TextHAlignment::Right, {1, 0}, {panelWidth - 10, 6});

    // The list background overlaps the panel's lower edge by 5 and ends 130 above the window's
    // bottom. With a height of 960 its top is at 785 and it is 655 high, which leaves 130.
    const float listTop = H - kPanelTop - kPanelHeight + 5;
    const float listHeight = H - kPanelTop - kPanelHeight - 130 + 5;
    if (auto* listBackground = engine::Scale9Sprite::create("cardImage/card_bg2.png", {0, 0, 640, 650}, {5, 5, 630, 640})) {
        listBackground->setPreferredSize({W * 0.9f, listHeight});
        listBackground->setAnchorPoint({0, 1});
        listBackground->setPosition(W * 0.05f, listTop);
        addChild(listBackground);
    }
    // Creates tableView, so the settings below must come after it. The table is 10 shorter than
    // its background and starts 5 lower, which leaves a margin of 5 above and below.
    initTableViewWith({W * 0.87f, listHeight - 10});
    tableView->setTouchPriority(kInnerTouchPriority);
    tableView->setAnchorPoint({0.5f, 1});
    // A layer-like view ignores its anchor when positioned unless told otherwise; without this
    // line the top centre anchor would not place it.
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setPosition(W * 0.5f, listTop - 5);

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Claiming every touch keeps the screens below from reacting while the float is open.
bool GXFloatUserinfoLayer::onTouchBegan(engine::Touch*) { return true; }

void GXFloatUserinfoLayer::closeClick(engine::Ref*, engine::ControlEvent) { removeFromParent(); }

// Takes the previous picture off the panel before letting go of it. The new one is not added here:
// showUser does that, and a null face just clears the place.
void GXFloatUserinfoLayer::setFace(GXCardBt* face) {
    if (Face_ == face) return;
    if (Face_) Face_->removeFromParent();
    Face_ = face;
}

void GXFloatUserinfoLayer::postURL(const std::string& path, const std::string& params) {
    postURLWithTag(path, params, "0");
}

// The two parts are independent, so a reply may carry either one alone, and a null reply leaves
// the display unchanged. The teams are stored before reloadData because the reload reads the row
// count from them.
void GXFloatUserinfoLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    if (value.isNull()) return;
    if (value.has("user_info")) showUser(value["user_info"]);
    if (value.has("team_list")) {
        setTeams(ModelDataTool::initTeamsArrayWithJsonBoxValue(value["team_list"]));
        tableView->reloadData();
    }
}

void GXFloatUserinfoLayer::showUser(const JsonValue& info) {
    User* user = ModelDataTool::initUserWithJsonBoxValue(info);
    if (!user) return;
    const engine::Size size = panel->getContentSize();
    // The first three places get a backdrop of their own; place 2 loads sign_rank_bg_2_2.png. It
    // is added at the default z of 0, below the texts and cards at kPanelTextZ.
    if (user->getNoSort() >= 1 && user->getNoSort() <= 3) {
        char file[64];
        std::snprintf(file, sizeof file, "homeImage/sign_rank_bg_%d_2.png", user->getNoSort());
        if (auto* backdrop = engine::Scale9Sprite::create(file, {0, 0, 640, 180}, {0, 0, 640, 180})) {
            backdrop->setPreferredSize({size.width, kPanelHeight});
            backdrop->setAnchorPoint({0, 0});
            backdrop->setPosition(0, 0);
            panel->addChild(backdrop);
        }
    }

    GXCardBt* face = GXCardBt::createCardBtWithType(GXEquipTypeHero, user->getSort(), user->getFace(),
                                                    user->getVLevel(), user->getStar(), user->getVIP(), false);
    setFace(face);
    if (face) {
        face->setAnchorPoint({0, 1});
        face->setPosition(10, size.height - 10);
        panel->addChild(face, kPanelTextZ);
    }
    // The VIP card is an ordinary item picture whose number is the VIP level plus 110, so level 3
    // shows picture 113. It sits where the name normally begins, which is why the name moves 70 to
    // the right.
    if (user->getVIP() != 0) {
        if (GXCardBt* vipCard = GXCardBt::createCardBtWithType(GXEquipTypeOther, 0, user->getVIP() + kVipItemOffset, 0,
                                                               0, 0, false)) {
            vipCard->setScale(0.8f);
            vipCard->setAnchorPoint({0.5f, 0.5f});
            vipCard->setPosition(146, size.height - 32);
            panel->addChild(vipCard, kPanelTextZ);
        }
        nameLabel->setPositionX(nameLabel->getPositionX() + 70);
    }

    nameLabel->setString(textOf(user->getNickname()));
    combatPowerLabel->setString(format("%d-%d", user->getAtkMin(), user->getAtkMax()));
    if (engine::LabelAtlas* rank = createLelveLabelWithNumber(user->getNumber())) {
        rank->setAnchorPoint({0, 1});
        rank->setPosition(size.width - 180, size.height - 40);
        panel->addChild(rank, kPanelTextZ);
    }
    if (user->getInfo()) textLabel->setString(user->getInfo()->getString());
}

engine::Size GXFloatUserinfoLayer::cellSizeForTable(engine::TableView* table) {
    return {table->getViewSize().width, kRowHeight};
}

// The table may ask before the reply has arrived; without teams it gets zero rows.
unsigned GXFloatUserinfoLayer::numberOfCellsInTableView(engine::TableView*) {
    return Teams_ ? static_cast<unsigned>(Teams_->count()) : 0;
}

// Rows are recycled while scrolling. The size, scale, sublayers and delegate are set once on a new
// cell and stay with it; only fillRow runs for each use.
engine::TableViewCell* GXFloatUserinfoLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXZhengrCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXZhengrCell::create();
        cell->setContentSize({getContentSize().width - 40, 230});
        cell->setScale(kRowScale);
        cell->highPriority = true;  // the layer swallows every touch at -129
        cell->initSubLayer();
        cell->setCellDelegate(this);
    }
    fillRow(cell, idx);
    return cell;
}

// The row may have shown another team before, so each branch sets every slot and label, also the
// empty ones. The cast relies on the rows being the GXZhengrCell objects made in tableCellAtIndex.
void GXFloatUserinfoLayer::fillRow(GXBaseTableViewCell* row, unsigned idx) {
    auto* cell = static_cast<GXZhengrCell*>(row);
    Team* team = Teams_ ? dynamic_cast<Team*>(Teams_->objectAtIndex(idx)) : nullptr;
    if (!team || team->getIco() == 0) {
        // A closed or empty position: the locked card alone.
        cell->setCardSpriteContent(GXCardBt::create("cardImage/card_lock.png", "", "", "", GXCardBt::kLargeBox), false);
        cell->setSySprite(nullptr);
        cell->setQhsSprite(nullptr);
        cell->getNameLabel()->setString("");
        cell->getAttackLabel()->setString("");
        cell->getCosmoLabel()->setString("");
        cell->setRelationArray(nullptr);
        cell->setSKillArray(nullptr);
        return;
    }
    cell->setCardSpriteContent(GXCardBt::createCardBtWithType(GXEquipTypeHero, team->getSort(), team->getIco(),
                                                              team->getLevel(), team->getStar(), 0, true),
                               true);
    cell->getNameLabel()->setString(textOf(team->getName()));
    cell->getCosmoLabel()->setString("小宇宙: " + textOf(team->getUnv_crirate()) + "%爆 " +
                                     textOf(team->getUnv_damrate()) + "%伤");
    cell->getAttackLabel()->setString(format("战斗力: %d-%d", team->getAtkMin(), team->getAtkMax()));
    cell->setSKillArray(team->getSkills());
    cell->setRelationArray(team->getRelations());
    // The view is read-only: the slots show the cards but take no taps.
    Equip* armour = team->getEquip1();
    // An open position without armour or stone shows a placeholder picture, unlike a locked row,
    // which gets no slot pictures at all. The stone is created with level and star 0, whatever the
    // record holds.
    cell->setSySprite(armour ? GXCardBt::createCardBtWithType(GXEquipTypeArmour, armour->getSort(), armour->getIco(),
                                                              armour->getLevel(), armour->getStar(), 0, false)
                             : GXCardBt::create("cardImage/card_face_sy.png", "", "", "", GXCardBt::kFaceBox),
                      false);
    Equip* stone = team->getEquip2();
    cell->setQhsSprite(stone ? GXCardBt::createCardBtWithType(GXEquipTypeStone, stone->getSort(), stone->getIco(), 0, 0,
                                                              0, false)
                             : GXCardBt::create("cardImage/card_face_qhs.png", "", "", "", GXCardBt::kFaceBox),
                       false);
}

// A row without a team ends after the base class's handling. The index is used for the detail
// before the float goes, since the cell belongs to the table that is removed with it; the local
// reference keeps this object alive until the method returns.
void GXFloatUserinfoLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, index);
    Team* team = Teams_ ? dynamic_cast<Team*>(Teams_->objectAtIndex(static_cast<size_t>(cell->getIdx()))) : nullptr;
    if (!team) return;
    GXMainScene::sharedInstance()->goCardDetailWithData(5, GXEquipTypeHero, team->getBid(), "bid", cell->getIdx());
    // The float lies above the detail and swallows every touch: it closes (it is read-only,
    // and the detail's close returns to the hub).
    engine::RefPtr<GXFloatUserinfoLayer> keep = this;
    removeFromParent();
}
