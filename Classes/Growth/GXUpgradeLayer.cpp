/*
 * Builds the level-up screen and keeps it in step with the server's answers. netJsonDataProcess
 * stores the card, the level table and the materials, then redraws through showCard and
 * showPrediction. A tap changes only the selected flag inside an Equip record of stuffList_, and
 * both the prediction and levelUp read the selection back from there. Requests leave through
 * buttonClickWithTag, and the tag string sent with each decides how its answer is handled.
 * initSubLayer has to run before the first answer, since the answer writes to labels created
 * there.
 */
#include "Growth/GXUpgradeLayer.h"

#include "Card/GXCardHub.h"
#include "Card/GXCardLayer.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Growth/GXCardSummary.h"
#include "Growth/GXGrowthTitle.h"
#include "Growth/GXUpgradeCardCell.h"
#include "Growth/GXUpgradePrediction.h"
#include "Guide/GXGuideHub.h"
#include "Model/Equip.h"
#include "Model/Level.h"
#include "Model/ModelDataTool.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

// initSubLayer and initUpsortLayer both derive the frame's top from this height and kPanelGap, so
// the list and the quality view start at the same y.
constexpr engine::Size kPanelSize{600, 180};
constexpr float kPanelGap = 10;
constexpr float kButtonY = 50;
constexpr float kCostY = 112;
// The list's frame normally ends here, which leaves the strip below it for the cost line at y 112
// and the buttons centred at y 50.
constexpr float kFrameBottom = 140;
constexpr float kPredictionX = 430;
constexpr engine::Color3B kPredictionColour{80, 230, 80};
constexpr const char* kSilverIcon = "homeImage/home_top_title_yb.png";
constexpr const char* kCrystalIcon = "homeImage/home_top_title_bs.png";

// Model texts may be null; they become an empty string, so callers can join the result without a
// check.
std::string textOf(engine::String* text) {
    return text ? text->getString() : std::string();
}

// The label becomes a child of `parent`, so the returned pointer is only for later updates and
// must not be used once the parent has let the label go.
engine::Label* textLabel(engine::Node* parent, const std::string& text, float fontSize, engine::Point anchor,
                         engine::Point position, engine::Color3B colour = engine::Color3B::white()) {
    engine::Label* label = engine::Label::create(text, "Helvetica-Bold", fontSize);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setColor(colour);
    parent->addChild(label, 2);
    return label;
}

}  // namespace

float GXUpgradeLayer::addTitle(const std::string& title) {
    const gxgrowth::Title plate = gxgrowth::addTitle(this, title, &GXUpgradeLayer::backButtonClick);
    titleLabel = plate.label;
    return plate.plateHeight;
}

// Can be called again: the old table leaves the screen before its pointer is overwritten. The
// final reloadData asks this object for rows at once, which works before any answer because a null
// stuffList_ counts as zero rows.
void GXUpgradeLayer::makeTable(engine::Size size, engine::Point topLeft) {
    if (tableView) tableView->removeFromParent();
    tableView = GXTableView::create(this, size);
    tableView->setDelegate(this);
    tableView->setTouchPriority(0);
    tableView->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    // With the anchor respected and set to the top left corner, `topLeft` is where that corner
    // lands; otherwise the position would not mean the table's top edge.
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setAnchorPoint({0, 1});
    tableView->setPosition(topLeft);
    addChild(tableView, 1);
    tableView->reloadData();
}

// Works from top to bottom, each part placed from the one above it. The panel must exist before
// initUpsortLayer, which reads its position, and the cost and prediction labels before any answer
// is shown.
void GXUpgradeLayer::initSubLayer() {
    const engine::Size size = getContentSize();
    const float w = size.width;
    const float plateHeight = addTitle("升级");

    // The summary panel.
    const float panelTop = size.height - plateHeight - kPanelGap;
    if (auto* frame =
            engine::Scale9Sprite::create("homeImage/home_zr_bg_2.png", {0, 0, 640, 256}, {0, 30, 640, 180})) {
        frame->setContentSize(kPanelSize);
        panel = frame;
    } else {
        // Without the background image a plain node of the same size takes its place, so the
        // summary and labels still have a parent and the layout below does not move.
        panel = engine::Node::create();
        panel->setContentSize(kPanelSize);
    }
    // Anchored at its top edge, the panel's y position is its top; initUpsortLayer relies on this
    // when it subtracts the panel's height.
    panel->setAnchorPoint({0.5f, 1});
    panel->setPosition(w / 2, panelTop);
    addChild(panel, 1);
    summary = GXCardSummary::create(kPanelSize);
    panel->addChild(summary);
    const float ph = kPanelSize.height;
    predictFight = textLabel(panel, "", 20, {0, 0.5f}, {kPredictionX, ph - 100}, kPredictionColour);
    predictCosmo = textLabel(panel, "", 20, {0, 0.5f}, {kPredictionX, ph - 128}, kPredictionColour);
    qualityLabel = textLabel(panel, "", 20, {0, 0.5f}, {GXCardSummary::kTextX, 20});
    maxQualityLabel = textLabel(panel, "", 20, {0, 0.5f}, {GXCardSummary::kTextX + 180, 20});

    // The material list in its frame, the cost and the buttons.
    levelUpPart = engine::Node::create();
    addChild(levelUpPart, 1);
    const float frameTop = panelTop - kPanelSize.height - kPanelGap;
    // With frameTop at 500 the frame is 360 high and ends at y 140. On a short screen it keeps at
    // least one row's height and reaches below kFrameBottom instead.
    const float frameHeight = std::max(kRowHeight, frameTop - kFrameBottom);
    if (auto* frame =
            engine::Scale9Sprite::create("cardImage/shenji/update_bg.png", {0, 0, 16, 16}, {7, 7, 1, 1})) {
        frame->setContentSize({w - 20, frameHeight});
        frame->setAnchorPoint({0, 1});
        frame->setPosition(10, frameTop);
        levelUpPart->addChild(frame);
    }
    // Inset by 5 at the top and bottom of the frame: for frameTop 500 and height 360 the table is
    // 350 high and spans y 495 down to 145.
    makeTable({w - 20, frameHeight - 10}, {20, frameTop - 5});

    engine::Label* costText = textLabel(levelUpPart, "消耗银币", 24, {0, 0.5f}, {20, kCostY});
    // The cost line is laid out by measured widths: if the text is 96 wide the coin starts at 122,
    // and a coin 40 wide puts the number at 168. Without the coin image the number simply moves up
    // to the text.
    float costX = 20 + costText->getContentSize().width + 6;
    if (auto* coin = engine::Sprite::create(kSilverIcon)) {
        coin->setAnchorPoint({0, 0.5f});
        coin->setPosition(costX, kCostY);
        levelUpPart->addChild(coin, 2);
        costX += coin->getContentSize().width + 6;
    }
    costLabel = textLabel(levelUpPart, "0", 24, {0, 0.5f}, {costX, kCostY});

    buttons = engine::Menu::create();
    buttons->setPosition(0, 0);
    levelUpPart->addChild(buttons, 2);
    auto addButton = [this](int tag, const char* image, float x) {
        auto* item = engine::MenuItemImage::create(
            image, image, engine::menuCallback(this, &GXUpgradeLayer::upgradeBtClick));
        // A button whose image cannot be made is left out, so getButton returns nullptr for its
        // tag and callers have to check.
        if (!item) return;
        item->setTag(tag);
        item->setPosition(x, kButtonY);
        buttons->addChild(item);
    };
    addButton(kLevelUpTag, "cardImage/button_big_update.png", w - 130);
    addButton(kUpsortTag, "cardImage/button_upsort.png", w - 370);
    // Hidden until the answer with tag "0" carries upsort_enable 1.
    if (engine::MenuItem* upsort = getButton(kUpsortTag)) upsort->setVisible(false);

    initUpsortLayer();
}

// Builds the quality view hidden, in the place of the list. For frameTop 500 it is 460 high and
// its bottom sits at y 40, as it also covers most of the strip used by the cost and buttons, which
// are hidden while it shows.
void GXUpgradeLayer::initUpsortLayer() {
    const float frameTop =
        panel ? panel->getPositionY() - kPanelSize.height - kPanelGap : getContentSize().height;
    const engine::Size viewSize{getContentSize().width, std::max(kRowHeight, frameTop - kFrameBottom + 100)};
    upsortView = engine::Node::create();
    upsortView->setContentSize(viewSize);
    upsortView->setPosition(0, frameTop - viewSize.height);
    upsortView->setVisible(false);
    addChild(upsortView, 1);
    priceButtons = engine::Menu::create();
    priceButtons->setPosition(0, 0);
    upsortView->addChild(priceButtons, 1);
    struct Side {
        int tag;
        const char *normal, *selected, *title, *icon;
        float x;
        // Addresses of the members to fill, so that one loop can create both sides and still store
        // each label in its own field.
        engine::Label** titleLabel;
        engine::Label** priceLabel;
    } sides[] = {
        {kSilverTag, "cardImage/button_upsort_1_1.png", "cardImage/button_upsort_1_2.png", "银币提升品质",
         kSilverIcon, viewSize.width * 0.25f, &silverTitle, &silverPrice},
        {kCrystalTag, "cardImage/button_upsort_2_1.png", "cardImage/button_upsort_2_2.png", "晶石提升品质",
         kCrystalIcon, viewSize.width * 0.75f, &crystalTitle, &crystalPrice},
    };
    const float y = viewSize.height * 0.4f;
    for (const Side& side : sides) {
        if (auto* item = engine::MenuItemImage::create(
                side.normal, side.selected, engine::menuCallback(this, &GXUpgradeLayer::upgradeBtClick))) {
            item->setTag(side.tag);
            item->setPosition(side.x, y);
            priceButtons->addChild(item);
        }
        *side.titleLabel = textLabel(upsortView, side.title, 28, {0.5f, 0}, {side.x, y + 50});
        // Icon and price meet near the side's centre: in a view 640 wide the silver side is at x
        // 160, its icon ends at 150 and its price starts at 154.
        float priceX = side.x - 10;
        if (auto* icon = engine::Sprite::create(side.icon)) {
            icon->setAnchorPoint({1, 0.5f});
            icon->setPosition(priceX, y - 60);
            upsortView->addChild(icon, 2);
        }
        *side.priceLabel = textLabel(upsortView, "x0", 26, {0, 0.5f}, {priceX + 4, y - 60});
    }
}

// The tag selects the menu first, because the price buttons and the two main buttons have
// different parents. The result is nullptr before the menus are built or when the button was not
// created.
engine::MenuItem* GXUpgradeLayer::getButton(int tag) const {
    engine::Menu* menu = tag == kSilverTag || tag == kCrystalTag ? priceButtons : buttons;
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

bool GXUpgradeLayer::isUpsortViewShown() const {
    return upsortView && upsortView->isVisible();
}

// The table is a child of the screen, not of levelUpPart, so it has to be switched separately or
// it would stay visible over the quality view.
void GXUpgradeLayer::showUpsortView(bool shown) {
    if (upsortView) upsortView->setVisible(shown);
    if (levelUpPart) levelUpPart->setVisible(!shown);
    if (tableView) tableView->setVisible(!shown);
}

// --- the material list -------------------------------------------------------------------------

unsigned GXUpgradeLayer::numberOfCellsInTableView(engine::TableView*) {
    // Rounds up so that an odd last material gets its own row: 5 materials give 3 rows, 0 give
    // none.
    return stuffList_ ? unsigned((stuffList_->count() + 1) / 2) : 0;
}

engine::Size GXUpgradeLayer::cellSizeForTable(engine::TableView* table) {
    // The table is made 20 narrower than the screen, so this width equals the screen's width less
    // 40, the size given to new cells in tableCellAtIndex.
    return {(table ? table->getViewSize().width : getContentSize().width) - 20, kRowHeight};
}

engine::TableViewCell* GXUpgradeLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXUpgradeCardCell*>(table->dequeueCell());
    // Only a new cell is sized and built, in that order, since initSubLayer lays out for the size
    // it finds. A recycled cell keeps its halves and just receives other materials below.
    if (!cell) {
        cell = GXUpgradeCardCell::create();
        cell->setContentSize({getContentSize().width - 40, kRowHeight});
        cell->setCellDelegate(this);
        cell->initSubLayer();
    }
    // Gives nullptr past the end of the list, which hides the right half of the last row when the
    // count is odd.
    auto material = [this](size_t index) {
        return stuffList_ && index < stuffList_->count()
                   ? dynamic_cast<Equip*>(stuffList_->objectAtIndex(index))
                   : nullptr;
    };
    cell->setMaterials(material(2 * size_t(idx)), material(2 * size_t(idx) + 1), cUrUpGradeType_);
    return cell;
}

void GXUpgradeLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    GXSounds::playClick();
    // A negative index must stop here, as the cast to size_t would turn it into a huge one.
    // Otherwise row 2 with the right tag gives material 5.
    if (!cell || cell->getIdx() < 0) return;
    toggleMaterial(2 * size_t(cell->getIdx()) + (tag == GXUpgradeCardCell::kRightTag ? 1 : 0));
}

// Shared by taps and by the tutorial's steps 16 to 19. An index outside the list is ignored.
void GXUpgradeLayer::toggleMaterial(size_t index) {
    auto* material = stuffList_ && index < stuffList_->count()
                         ? dynamic_cast<Equip*>(stuffList_->objectAtIndex(index))
                         : nullptr;
    if (!material) return;
    // The limit is tested only when selecting, so with ten selected a material can still be
    // deselected.
    if (!material->getSelected() && getCurrentSelectedEquip(stuffList_.get())->count() >= kMaxMaterials) {
        GXAlertLayer::showInLayer(alertHost(), kTooManyText);
        return;
    }
    material->setSelected(!material->getSelected());
    // Two materials share a row, so only that one is refreshed: material 5 is in row 2.
    if (tableView) tableView->updateCellAtIndex(unsigned(index / 2));
    showPrediction();
}

// --- what the card will become -----------------------------------------------------------------

void GXUpgradeLayer::showPrediction() {
    Card* card = updateCard_.get();
    if (!card || !summary) return;
    const GXUpgradePrediction prediction = predictUpgrade(card, levels_.get(), stuffList_.get());
    summary->setLevel(prediction.level);
    summary->setBarPercent(prediction.barPercent);
    costLabel->setString(std::to_string(prediction.cost));
    // Both texts start empty, so deselecting until no level is gained also erases the earlier
    // prediction.
    std::string fight, cosmo;
    if (Level* values = prediction.levelsUp ? prediction.values : nullptr) {
        if (card->getType() == GXEquipTypeHero) {
            fight = std::to_string(values->getAtkMin()) + " - " + std::to_string(values->getAtkMax());
            cosmo = textOf(values->getUnvCrirate()) + "%爆发 " + textOf(values->getUnvDamrate()) + "%伤害";
        } else {
            fight = "+" + std::to_string(values->getAtk());
        }
    }
    predictFight->setString(fight);
    predictCosmo->setString(cosmo);
}

// Shows the card's own values and blanks the prediction lines; showPrediction has to run
// afterwards, or its level and bar would be overwritten here.
void GXUpgradeLayer::showCard() {
    Card* card = updateCard_.get();
    if (!card || !summary) return;
    summary->show(card, card->getType());
    predictFight->setString("");
    predictCosmo->setString("");
    // A score of 0 leaves the line blank rather than showing a zero.
    qualityLabel->setString(card->getCardScore() != 0 ? "卡牌品质 " + std::to_string(card->getCardScore())
                                                      : "");
    maxQualityLabel->setString(
        card->getCardScoreMax() != 0 ? "最高品质 " + std::to_string(card->getCardScoreMax()) : "");
    silverTitle->setString(card->getUpsortTitle1() ? textOf(card->getUpsortTitle1()) : "银币提升品质");
    crystalTitle->setString(card->getUpsortTitle2() ? textOf(card->getUpsortTitle2()) : "晶石提升品质");
    silverPrice->setString("x" + std::to_string(card->getUposrtModey1()));
    crystalPrice->setString("x" + std::to_string(card->getUposrtModey2()));
}

// --- buttons and answers -----------------------------------------------------------------------

void GXUpgradeLayer::upgradeBtClick(engine::Ref* sender) {
    if (auto* node = dynamic_cast<engine::Node*>(sender)) buttonClickWithTag(node->getTag());
}

// Every request needs a card with a non-zero bid, so a tap before the first answer only plays the
// click. levelUp relies on this check when it uses updateCard_ directly.
void GXUpgradeLayer::buttonClickWithTag(int tag) {
    GXSounds::playClick();
    Card* card = updateCard_.get();
    if (!card || card->getBid() == 0) return;
    const std::string target =
        "type=" + std::to_string(cUrUpGradeType_) + "&bid=" + std::to_string(card->getBid());
    switch (tag) {
        case kLevelUpTag:
            levelUp();
            break;
        case kUpsortTag:
            showUpsortView(true);
            break;
        case kSilverTag:
            postURLWithTag("card/card_upsort_do", "moneyType=1&" + target, "2");
            break;
        case kCrystalTag:
            postURLWithTag("card/card_upsort_do", "moneyType=2&" + target, "2");
            break;
        default:
            break;
    }
}

// Bids 12 and 15 are sent as "stuff=12,15,", with the comma after the last one too.
void GXUpgradeLayer::levelUp() {
    engine::Array* selected = getCurrentSelectedEquip(stuffList_.get());
    std::string stuff;
    std::vector<int> bids;
    for (size_t i = 0; i < selected->count(); ++i) {
        const int bid = static_cast<Equip*>(selected->objectAtIndex(i))->getBid();
        stuff += std::to_string(bid) + ",";
        bids.push_back(bid);
    }
    const std::string params = "type=" + std::to_string(cUrUpGradeType_) +
                               "&bid=" + std::to_string(updateCard_->getBid()) + "&stuff=" + stuff;
    // The bids are kept only if postURLWithTag returns true, so a call that returns false does not
    // replace those of an earlier request.
    if (postURLWithTag("card/card_update_do", params, "1")) sentBids_ = std::move(bids);
}

void GXUpgradeLayer::backButtonClick(engine::Ref*, engine::ControlEvent) {
    GXSounds::playClick();
    if (isUpsortViewShown()) {
        showUpsortView(false);
        return;
    }
    GXCardHub::current().popLayer();
}

// The order matters: the card is replaced before showCard draws it, and the table and materials
// are renewed before showPrediction computes from them. An answer without card_info keeps the
// present card.
void GXUpgradeLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    if (value.isNull()) return;
    const std::string tag = response ? response->getRequestTag() : std::string();
    if (!value["card_info"].isNull())
        updateCard_ = ModelDataTool::initCardWithJsonBoxValue(value["card_info"]);
    showCard();
    if (tag == "0") {
        levels_ = ModelDataTool::initLevelsArrayWithJsonBoxValue(value["levelup_info"]);
        if (engine::MenuItem* upsort = getButton(kUpsortTag))
            upsort->setVisible(value["upsort_enable"].getInt() == 1);
    }
    if (tag == "0" || tag == "1") {
        costLabel->setString("0");
        if (!value["stuff_list"].isNull()) {
            stuffList_ = ModelDataTool::initEquipArrayWithJsonBoxValue(value["stuff_list"]);
        } else if (tag == "1" && stuffList_) {
            // The materials sent are gone even when the answer lists none: never send them again.
            for (size_t i = stuffList_->count(); i-- > 0;) {
                auto* equip = static_cast<Equip*>(stuffList_->objectAtIndex(i));
                if (std::find(sentBids_.begin(), sentBids_.end(), equip->getBid()) != sentBids_.end())
                    stuffList_->removeObjectAtIndex(i);
                else
                    equip->setSelected(false);
            }
        }
        sentBids_.clear();
        if (tag == "1")
            engine::NotificationCenter::shared().postNotification(GXCardLayer::kEquipNotification,
                                                                  updateCard_.get());
        if (tableView) tableView->reloadData();
        showPrediction();
    } else if (tag == "2") {
        engine::NotificationCenter::shared().postNotification(GXCardLayer::kEquipNotification,
                                                              updateCard_.get());
    }
    GXGuideHub& guide = GXGuideHub::current();
    if (tag == "1" && guideAdvanceOnLevelUp) {
        // Cleared before moving on, so one tap of step 20 advances the tutorial by one step at
        // most.
        guideAdvanceOnLevelUp = false;
        guide.nextGuide();
    }
    // The hub clears its wait on the first match, so later answers pass through here without
    // moving the tutorial.
    guide.answerOnChannel(GXGuideHub::kLevelUp);
}

void GXUpgradeLayer::processNetStateWith(JsonValue value) {
    GXMainCenterBaseLayer::processNetStateWith(value);
    // A refused level-up leaves step 20 on show: it may be tapped again.
    guideAdvanceOnLevelUp = false;
    GXGuideHub& guide = GXGuideHub::current();
    // Once the first answer has ended the wait, a refusal leaves the screen open.
    if (guide.guideWaitingIndex() != GXGuideHub::kLevelUp) return;
    // The tutorial opened this screen and its card was refused: back to the detail, whose
    // step shows again.
    engine::RefPtr<GXUpgradeLayer> keep = this;
    GXCardHub::current().popLayer();
    guide.refusalOnChannel(GXGuideHub::kLevelUp);
}

void GXUpgradeLayer::onEnter() {
    GXMainCenterBaseLayer::onEnter();
    GXGuideHub::current().registerGuideScreen(this);
}

void GXUpgradeLayer::guideAction(int step) {
    engine::log("guideAction=%d", step);
    GXGuideHub& guide = GXGuideHub::current();
    if (step >= 16 && step <= 19) {
        // Materials 0 to 3: the left and right ones of the first two rows.
        const size_t index = size_t(step - 16);
        // Step 18, for example, needs material 2, the left one of the second row.
        if (!stuffList_ || stuffList_->count() <= index) return;
        toggleMaterial(index);
        guide.nextGuide();
    } else if (step == 20) {
        // Set before the click, so the flag is already in place whenever the answer is processed.
        guideAdvanceOnLevelUp = true;
        buttonClickWithTag(kLevelUpTag);
    } else if (step == 21) {
        guide.nextGuide();
    } else if (step == 22) {
        guide.setTabBarSelected(3);
        guide.lazyNextGuide();
    }
}
