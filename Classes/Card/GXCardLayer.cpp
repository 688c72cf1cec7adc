/*
 * Fills a tabbed list: the line-up, read from GXUser, and three bags, fetched from the server.
 * selectedSegment decides which array the rows come from, which cell class draws them and what a
 * tap does. Bag requests carry the tab number as their tag, sales the tags "4" and "5", and
 * netJsonDataProcess sorts the answers by it, renews the arrays and reloads. selectedIndex and
 * savedOffset remember the row and the scroll position across a detour to another screen or a
 * sale, so that the list can come back where the player left it.
 */
#include "Card/GXCardLayer.h"

#include "Card/GXCardBt.h"
#include "Card/GXCardCell.h"
#include "Card/GXCardHub.h"
#include "Card/GXZhengrCell.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Guide/GXGuideHub.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Model/Team.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/network/HttpResponse.h"
#include "engine/menu/MenuItem.h"
#include "engine/support/NotificationCenter.h"

namespace {

constexpr const char* kTabTitles[] = {"阵容", "辉铠使", "圣衣", "强化石"};
// Indexed by the alert tag in sendSale, so the order has to follow the kSell values: three sales
// of one card, then two of all cards alike.
constexpr const char* kSalePaths[] = {"", "card/sale_role", "card/sale_equip_1", "card/sale_equip_2",
                                      "card/sale_role_all", "card/sale_equip_1_all"};
constexpr engine::Color3B kRed{255, 0, 0};
constexpr const char* kBagFullPrefix = "(背包已满！商店里可购买)";

std::string textOf(const engine::String* text) { return text ? text->getString() : std::string(); }

std::string format(const char* pattern, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

engine::Sprite* picture(const char* name) { return engine::Sprite::create(name); }

}  // namespace

bool GXCardLayer::init() {
    if (!GXSegmentTableLayer::init()) return false;
    auto* tabs = engine::Array::create();
    for (const char* title : kTabTitles) {
        auto* item = engine::MenuItemImage::create("fightImage/fight_all_subnav_1.png",
                                                   "fightImage/fight_all_subnav_0.png");
        if (!item) continue;
        auto* label = engine::Label::create(title, "Helvetica-Bold", 28);
        label->setColor(kSegmentLabelColor);
        label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2 - 2);
        item->addChild(label, 1, kSegmentLabelTag);
        tabs->addObject(item);
    }
    setItemsWithCCArray(tabs);

    auto& centre = engine::NotificationCenter::shared();
    // The teams notification reads the line-up from GXUser again, the equip one asks the server
    // for the bag on show; each does nothing on the other's tabs.
    centre.addObserver(this, kTeamsNotification, [this](engine::Ref*) { upateTeamsData(); });
    centre.addObserver(this, kEquipNotification, [this](engine::Ref*) { updateEquipData(); });

    infoLabel = engine::Label::create("", "Helvetica-Bold", 20);
    // Anchored at its lower right corner, so that longer text grows to the left and the margin at
    // the right edge stays the same.
    infoLabel->setAnchorPoint({1, 0});
    addChild(infoLabel, 3);
    return true;
}

GXCardLayer::~GXCardLayer() {
    engine::NotificationCenter::shared().removeAllObservers(this);
}

void GXCardLayer::layoutSubLayers() {
    GXSegmentTableLayer::layoutSubLayers();
    infoLabel->setPosition(getContentSize().width - 16, 32);
    if (tableView) tableView->reloadData();
    setInfoLabel();
}

// --- tabs and requests -----------------------------------------------------------------------

void GXCardLayer::segmentSelectedClick(int index) {
    // The line-up is at hand in GXUser. A bag is requested anew each time its tab is chosen; until
    // the answer comes, the reload below shows the cards kept from the last one.
    if (index == kLineupTab) {
        setTeams(GXUser::sharedInstance()->getTeams());
    } else {
        requestBag();
    }
    if (tableView) tableView->reloadData();
    setInfoLabel();
}

void GXCardLayer::requestBag() {
    if (selectedSegment < kHeroTab || selectedSegment > kStoneTab) return;
    // One number serves as tab, type and tag: tab 2 posts "type=2" with tag "2", and
    // netJsonDataProcess compares that tag with the tab on show.
    const std::string tag = std::to_string(selectedSegment);
    postURLWithTag("card/bag_list", "type=" + tag, tag);
}

void GXCardLayer::upateTeamsData() {
    if (selectedSegment != kLineupTab) return;
    setTeams(GXUser::sharedInstance()->getTeams());
    if (tableView) {
        tableView->reloadData();
        restoreOffset();
    }
    setInfoLabel();
}

// The notification's card is not used; the whole bag is fetched again. On the line-up tab
// requestBag returns without sending.
void GXCardLayer::updateEquipData() { requestBag(); }

void GXCardLayer::layerDidAppear() {
    if (selectedSegment != kLineupTab) return;
    setTeams(GXUser::sharedInstance()->getTeams());
    // selectedIndex is the row last touched, so it is the one a detail or chooser may have
    // changed. With 8 teams, index 2 renews row 2 alone, while index 30, left over from a bag,
    // reloads everything.
    if (tableView) {
        // Only a line-up row can be refreshed alone; anything else rebuilds the list.
        if (selectedIndex >= 0 && teams_ && unsigned(selectedIndex) < teams_->count()) {
            tableView->updateCellAtIndex(unsigned(selectedIndex));
        } else {
            tableView->reloadData();
        }
    }
    setInfoLabel();
}

// Called right after a reload. savedOffset was noted by the last touch, by the tutorial's press or
// by sendSale.
void GXCardLayer::restoreOffset() {
    // The table clamps the offset to the list's range.
    if (tableView) tableView->setContentOffset(savedOffset);
}

engine::Array* GXCardLayer::currentArray() const {
    switch (selectedSegment) {
        case kLineupTab: return teams_.get();
        case kHeroTab: return orvArray_.get();
        case kArmourTab: return holyClothes_.get();
        case kStoneTab: return intensityStoneArray_.get();
        default: return nullptr;
    }
}

void GXCardLayer::setCurrentArray(engine::Array* cards) {
    switch (selectedSegment) {
        case kHeroTab: setOrvArray(cards); break;
        case kArmourTab: setHolyClothes(cards); break;
        case kStoneTab: setIntensityStoneArray(cards); break;
        default: break;
    }
}

void GXCardLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    // Tags "1" to "3" are bag answers, "4" is the sale of one card, "5" the sale of all cards
    // alike. Without a response the tag is empty and just the info line is renewed.
    const std::string tag = response ? response->getRequestTag() : std::string();
    if (tag == "1" || tag == "2" || tag == "3") {
        // A bag answer of a tab that is no longer shown is dropped. The tab on show asks
        // again: its own request was refused while this one was outstanding (same URL).
        if (tag == std::to_string(selectedSegment)) {
            updateListCell(value);
            if (tableView) tableView->reloadData();
        } else {
            requestBag();
        }
    } else if (tag == "4") {
        // The bid comes back with the request. saleBid can't be used here, because the player may
        // have opened the question for another card meanwhile.
        const std::optional<int> sold = answerTarget();
        if (value["ok"].isInteger() && value["ok"].getInt() == 1 && sold) {
            engine::Array* cards = currentArray();
            // Looked up by bid and not by row, since the list may have been replaced since the
            // sale was sent. A bid no longer found removes nothing.
            const size_t row = GXRequestTargets::indexOfId(cards, *sold, &Card::getBid);
            if (row != engine::Array::npos) cards->removeObjectAtIndex(row);
            updateListCell(value);
            if (tableView) {
                tableView->reloadData();
                restoreOffset();
            }
        }
    } else if (tag == "5") {
        updateListCell(value);
        if (tableView) tableView->reloadData();
    }
    setInfoLabel();
}

void GXCardLayer::updateListCell(const JsonValue& value) {
    // A missing list keeps the cards on show, whereas an empty one empties the bag and, for armour
    // and stones, brings up the text below.
    if (value.isNull() || value["list"].isNull()) return;
    if (selectedSegment < kHeroTab || selectedSegment > kStoneTab) return;
    engine::Array* cards = ModelDataTool::initCardsArrayWithJsonBoxVAlue(value["list"]);
    setCurrentArray(cards);
    // Hidden first, so that the text of an earlier empty bag does not stay over a filled one.
    if (tipLabel) tipLabel->setVisible(false);
    if (cards->count() == 0 && selectedSegment != kHeroTab) showEmptyBagText(value["info"].getString());
}

void GXCardLayer::showEmptyBagText(const std::string& serverText) {
    if (!tipLabel) return;
    // updateListCell calls this for the armour and stone tabs only, so whatever isn't armour is
    // stone.
    const char* own = selectedSegment == kArmourTab ? kEmptyArmourText : kEmptyStoneText;
    tipLabel->setString(serverText.empty() ? own : serverText);
    tipLabel->setColor(engine::Color3B::white());
    tipLabel->setVisible(true);
}

int GXCardLayer::occupiedPositions() const {
    // The comparison adds 1 for each team with a bid: bids 12, 0 and 7 give 2.
    int occupied = 0;
    if (teams_)
        for (auto* team : teams_->as<Team>()) occupied += team->getBid() != 0;
    return occupied;
}

void GXCardLayer::setInfoLabel() {
    if (!infoLabel) return;
    GXUser* user = GXUser::sharedInstance();
    const int maxBag = user->getMaxBag();
    engine::Array* cards = currentArray();
    const int count = cards ? int(cards->count()) : 0;
    std::string text;
    engine::Color3B colour = engine::Color3B::white();
    switch (selectedSegment) {
        case kLineupTab: {
            const int occupied = occupiedPositions();
            text = format("上阵卡牌数 %d / %d", occupied, user->getMaxLead());
            // Red means opposite things: here a place is still free (4 of 6 is red, 6 of 6 white),
            // in the hero and armour bags below there is none left.
            if (occupied < user->getMaxLead()) colour = kRed;
            break;
        }
        case kHeroTab:
        case kArmourTab: {
            text = format(selectedSegment == kHeroTab ? "人物卡牌数 %d / %d" : "圣衣卡牌数 %d / %d", count, maxBag);
            // At 50 of 50 the text turns red and gets the prefix; >= also covers a bag that holds
            // more than the limit.
            if (count >= maxBag) {
                text = kBagFullPrefix + text;
                colour = kRed;
            }
            break;
        }
        case kStoneTab: text = format("强化石卡牌数 %d / %d", count, maxBag); break;
        default: break;
    }
    infoLabel->setString(text);
    infoLabel->setColor(colour);
}

// --- rows ------------------------------------------------------------------------------------

Card* GXCardLayer::cardAt(int row) const {
    engine::Array* cards = selectedSegment == kLineupTab ? nullptr : currentArray();
    return cards && row >= 0 ? dynamic_cast<Card*>(cards->objectAtIndex(size_t(row))) : nullptr;
}

Team* GXCardLayer::teamAt(int row) const {
    return teams_ && row >= 0 ? dynamic_cast<Team*>(teams_->objectAtIndex(size_t(row))) : nullptr;
}

// Active below 0 is locked, 0 is open but empty, above 0 is occupied. A missing team counts as
// locked, so a touch on its row doesn't open the chooser.
int GXCardLayer::rowKindOf(Team* team) {
    if (!team || team->getActive() < 0) return kLockedRow;
    return team->getActive() == 0 ? kEmptyRow : kOccupiedRow;
}

unsigned GXCardLayer::numberOfCellsInTableView(engine::TableView*) {
    engine::Array* rows = currentArray();
    return rows ? unsigned(rows->count()) : 0;
}

engine::Size GXCardLayer::tableCellSizeForIndex(engine::TableView*, unsigned) {
    return {getContentSize().width, selectedSegment == kLineupTab ? kLineupRowPitch : kBagRowPitch};
}

GXCardBgCell* GXCardLayer::createCellWith(int listKind, int rowKind) {
    const float height = listKind == kLineupTab ? kLineupRowHeight : kBagRowHeight;
    GXCardBgCell* cell = nullptr;
    if (listKind != kLineupTab) {
        cell = GXCardCell::create();
    } else if (rowKind == kOccupiedRow) {
        cell = GXZhengrCell::create();
    } else {
        cell = GXRightSpriteCell::create();
    }
    // The size is set before initSubLayer, so that the parts can be placed by it.
    cell->setContentSize({getContentSize().width, height});
    cell->initSubLayer();
    cell->listKind = listKind;
    cell->rowKind = rowKind;
    cell->setCellDelegate(this);
    return cell;
}

engine::TableViewCell* GXCardLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    const int listKind = selectedSegment;
    Team* team = listKind == kLineupTab ? teamAt(int(idx)) : nullptr;
    // Bag rows are all of kind 0, so cells of different bags are told apart by listKind alone.
    const int rowKind = listKind == kLineupTab ? rowKindOf(team) : 0;
    // A free cell is reused only for the same list and row kind; another one is released.
    auto* cell = dynamic_cast<GXCardBgCell*>(table->dequeueCell());
    if (!cell || cell->listKind != listKind || cell->rowKind != rowKind) cell = createCellWith(listKind, rowKind);
    if (listKind == kLineupTab) {
        fillLineupRow(cell, team);
    } else {
        fillBagRow(cell, cardAt(int(idx)));
    }
    return cell;
}

void GXCardLayer::fillLineupRow(GXCardBgCell* cell, Team* team) {
    auto* row = dynamic_cast<GXRightSpriteCell*>(cell);
    if (!row || !team) return;
    if (cell->rowKind == kEmptyRow) {
        row->setCardSpriteContent(GXCardBt::create("newCardBg/card_add.png", "", "", "", GXCardBt::kLargeBox), false);
        row->getLabel()->setFontSize(50);
        row->getLabel()->setString("点击上阵卡牌");
        return;
    }
    if (cell->rowKind == kLockedRow) {
        row->setCardSpriteContent(GXCardBt::create("newCardBg/card_lock.png", "", "", "", GXCardBt::kLargeBox), false);
        row->getLabel()->setFontSize(30);
        row->getLabel()->setString(textOf(team->getContent()));
        return;
    }
    // An occupied row has to pass the cast above and this one too, so GXZhengrCell must remain a
    // GXRightSpriteCell.
    auto* occupied = dynamic_cast<GXZhengrCell*>(cell);
    if (!occupied) return;
    occupied->setCardSpriteContent(GXCardBt::createCardBtWithType(GXEquipTypeHero, team->getSort(), team->getIco(),
                                                                  team->getLevel(), team->getStar(), 0, true),
                                   true);
    occupied->getNameLabel()->setString(textOf(team->getName()));
    occupied->getAttackLabel()->setString(format("战斗力: %d-%d", team->getAtkMin(), team->getAtkMax()));
    occupied->getCosmoLabel()->setString("小宇宙: " + textOf(team->getUnv_crirate()) + "%爆 " +
                                         textOf(team->getUnv_damrate()) + "%伤");
    occupied->setRelationArray(team->getRelations());
    occupied->setSKillArray(team->getSkills());
    // A filled and an empty slot differ only in the picture; a tap on either arrives with the same
    // tag, and processEquipWithEquip then chooses between the detail and the chooser.
    auto slotCard = [](Equip* equip, int kind, const char* emptyTile) -> engine::Node* {
        if (equip)
            return GXCardBt::createCardBtWithType(kind, equip->getSort(), equip->getIco(), equip->getLevel(),
                                                  equip->getStar(), 0, false);
        return GXCardBt::create(emptyTile, "", "", "", GXCardBt::kFaceBox);
    };
    occupied->setSySprite(slotCard(team->getEquip1(), GXEquipTypeArmour, "cardImage/card_add_sy.png"));
    occupied->setQhsSprite(slotCard(team->getEquip2(), GXEquipTypeStone, "cardImage/card_add_qhs.png"));
}

void GXCardLayer::fillBagRow(GXCardBgCell* cell, Card* card) {
    auto* row = dynamic_cast<GXCardCell*>(cell);
    if (!row) return;
    row->setCardContent(card, selectedSegment);
    if (!card) {
        row->setQhBtWithSprite(nullptr, nullptr);
        row->setMoneyWithSprite("");
        return;
    }
    const bool stone = selectedSegment == kStoneTab;
    // An active card gets one button and no price. Any other gets two half buttons, the second for
    // the sale, with getVMoney1 as the price shown.
    if (card->getActive() > 0) {
        row->setQhBtWithSprite(picture(stone ? "cardImage/button_combin.png" : "cardImage/button_update.png"), nullptr);
        row->setMoneyWithSprite("");
    } else {
        row->setQhBtWithSprite(
            picture(stone ? "cardImage/botton_double_combin.png" : "cardImage/botton_double_upgrade.png"),
            picture("cardImage/botton_double_sale.png"));
        row->setMoneyWithSprite(std::to_string(card->getVMoney1()));
    }
}

// --- touches ---------------------------------------------------------------------------------

void GXCardLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    const int row = cell->getIdx();
    selectedIndex = row;
    // Noted before another screen opens, so that upateTeamsData can scroll back to it.
    savedOffset = table->getContentOffset();
    // Only an empty position reacts as a whole row. Occupied rows are tapped part by part, which
    // arrives in selectedsubLayerWithCell.
    if (selectedSegment == kLineupTab && rowKindOf(teamAt(row)) == kEmptyRow) {
        GXSounds::playClick();
        GXCardHub::current().goEquipListWith(GXEquipTypeHero, row);
    }
}

void GXCardLayer::processEquipWithEquip(Equip* equip, int position, int from, int equipType) {
    if (equip) {
        selectedIndex = position;
        GXCardHub::current().goCardDetailWithData(from, equipType, equip->getBid(), "bid", position);
    } else {
        GXCardHub::current().goEquipListWith(equipType, position);
    }
}

void GXCardLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    GXSounds::playClick();
    const int row = cell ? cell->getIdx() : -1;
    if (row < 0) return;
    GXCardHub& hub = GXCardHub::current();
    if (selectedSegment == kLineupTab) {
        Team* team = teamAt(row);
        if (!team) return;
        // Lets layerDidAppear renew just this row when the player comes back.
        selectedIndex = row;
        if (tag == GXZhengrCell::kArmourTag) processEquipWithEquip(team->getEquip1(), row, 0, GXEquipTypeArmour);
        if (tag == GXZhengrCell::kStoneTag) processEquipWithEquip(team->getEquip2(), row, 0, GXEquipTypeStone);
        if (tag == GXRightSpriteCell::kCardTag) hub.goCardDetailWithData(0, GXEquipTypeHero, team->getBid(), "bid", row);
        return;
    }
    Card* card = cardAt(row);
    if (!card) return;
    switch (tag) {
        case GXCardCell::kFaceTag:
            // Tab numbers double as GXFromType and as card kind: the armour tab passes 2 both
            // times, as GXFromArmourBag and as the armour type.
            hub.goCardDetailWithData(selectedSegment, selectedSegment, card->getBid(), "bid", row);
            break;
        case GXCardCell::kFirstButtonTag:
            if (selectedSegment == kStoneTab) {
                hub.goComposeStoreLayer();
            } else {
                hub.goUpdateLevelLayer(selectedSegment, format("type=%d&bid=%d", selectedSegment, card->getBid()));
            }
            break;
        case GXCardCell::kSecondButtonTag:
            // Active cards show no sale button; the server refuses their sale anyway.
            if (card->getActive() <= 0) offerSale(row);
            break;
        default: break;
    }
}

// --- selling ---------------------------------------------------------------------------------

void GXCardLayer::offerSale(int row) {
    Card* card = cardAt(row);
    if (!card) return;
    selectedIndex = row;
    // The bid is kept instead of the row, because a bag answer may replace the list while the
    // question is open.
    saleBid = card->getBid();
    saleName = textOf(card->getName());
    const std::string question = "确认出售" + saleName + "？";
    if (selectedSegment == kStoneTab) {
        GXAlertLayer::showInLayer(alertHost(), question, "取消", "确定", this, kSellStone);
    } else {
        // The third button, index 2, offers the sale of all cards alike; stones have no such path
        // in kSalePaths.
        GXAlertLayer::showInLayer(alertHost(), question, "取消", "确定", "出售相同", this,
                                  selectedSegment == kHeroTab ? kSellHero : kSellArmour);
    }
}

void GXCardLayer::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    const int tag = alert ? alert->getTag() : 0;
    if (tag < kSellHero || tag > kSellAllArmour) {
        GXSegmentTableLayer::alertLayerClickedButtonAtIndex(alert, index);
        return;
    }
    if (index == 2 && (tag == kSellHero || tag == kSellArmour)) {
        // Selling all alike takes a second question. Its tag is one of the kSellAll values, so
        // confirming it arrives here again with index 1 and goes to sendSale; saleBid and saleName
        // still hold the same card.
        GXAlertLayer::showInLayer(alertHost(), "确认出售 所有“" + saleName + "”卡牌？", "取消", "确定", this,
                                  tag == kSellHero ? kSellAllHeroes : kSellAllArmour);
    } else if (index == 1) {
        sendSale(tag);
    }
}

void GXCardLayer::sendSale(int alertTag) {
    // The sold card is the request's target: its answer removes that card, wherever it stands.
    const engine::Point offset = tableView ? tableView->getContentOffset() : engine::Point();
    // False means nothing was sent, and savedOffset must then stay as it is. Tag "4" has the
    // answer remove the one card by its bid, "5" only takes over the list it brings.
    if (!postURLForTarget(kSalePaths[alertTag], "bid=" + std::to_string(saleBid), saleBid,
                          alertTag <= kSellStone ? "4" : "5"))
        return;  // a sale of this kind is still out: nothing sent, nothing moves
    // After a single sale the list is one row shorter, so y moves by one pitch: -500 with a pitch
    // of 120 would become -380.
    savedOffset = offset;
    // One row pitch further down, so that the rows above the sold one stay in place.
    if (alertTag <= kSellStone) savedOffset.y += kBagRowPitch;
}

// --- the tutorial ----------------------------------------------------------------------------

void GXCardLayer::onEnter() {
    GXSegmentTableLayer::onEnter();
    GXGuideHub::current().registerGuideScreen(this);
}

void GXCardLayer::guideAction(int step) {
    engine::log("guideAction=%d", step);
    GXGuideHub& guide = GXGuideHub::current();
    // Steps 10, 14 and 27 press a button of a line-up row: the hero's card (the detail) or the
    // empty armour slot (the chooser); the screen that opens continues the guide.
    auto pressOnRow = [&](int row, int tag, int channel) {
        // The press needs the line-up on show and a cell for that row; without either nothing is
        // pressed and the tutorial's wait is not changed.
        auto* cell = tableView && selectedSegment == kLineupTab && unsigned(row) < numberOfCellsInTableView(tableView)
                         ? dynamic_cast<GXBaseTableViewCell*>(tableView->cellAtIndex(unsigned(row)))
                         : nullptr;
        if (!cell) return;
        // This press doesn't pass through tableCellTouched, which otherwise notes the offset.
        savedOffset = tableView->getContentOffset();
        guide.guideWatingIndex(channel);
        selectedsubLayerWithCell(cell, tag);
    };
    switch (step) {
        // Rows count from 0, so this is the second position; step 14 takes the first.
        case 10: pressOnRow(1, GXRightSpriteCell::kCardTag, GXGuideHub::kCardDetail); break;
        case 13: guide.nextGuide(); break;
        case 14: pressOnRow(0, GXRightSpriteCell::kCardTag, GXGuideHub::kCardDetail); break;
        case 27: pressOnRow(1, GXZhengrCell::kArmourTag, GXGuideHub::kChooser); break;
        case 29:
            guide.setOpenFirstArea(true);
            guide.hiddenGuide();
            guide.setTabBarSelected(3);
            break;
        default: break;
    }
}
