/*
 * Shows one card in a one-row table with a title and buttons, and turns button taps into hub calls
 * or requests. The card arrives as the answer to a tag "0" request or with the equip notification;
 * both paths end in updateEquipData, which stores it and reloads the table, so the row's count,
 * height and content come from CurrentCard_. EquipType_ and FromType_ must be set before
 * initDetailMenu, which picks the buttons by them. The pay button's lock lasts from init to the
 * destructor.
 */
#include "Card/GXCardDetailLayer.h"

#include "Card/GXCardBt.h"
#include "Card/GXCardDetailCell.h"
#include "Card/GXCardHub.h"
#include "Card/GXCardLayer.h"
#include "Framework/GXTableView.h"
#include "Guide/GXGuideHub.h"
#include "engine/base/Log.h"
#include "Model/ModelDataTool.h"
#include "engine/label/Label.h"
#include "engine/network/HttpResponse.h"
#include "engine/layers/Layer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/support/NotificationCenter.h"

namespace {

std::string textOf(const engine::String* text) { return text ? text->getString() : std::string(); }

}  // namespace

bool GXCardDetailLayer::init() {
    if (!GXBaseTableLayer::init()) return false;
    GXCardHub::current().lockPayButton();
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;

    if (auto* background = engine::Sprite::create("cardImage/card_detailbg.png")) {
        background->setAnchorPoint({0, 1});
        background->setPosition(0, H);
        // The image hangs from the top edge and is stretched to H - 105, so the lowest 105 points
        // stay uncovered. With H = 960 and an image 800 high the scale is 855 / 800, about 1.07.
        background->setScaleY((H - 105) / background->getContentSize().height);
        addChild(background, 0);
        backGroundSprite = background;
    }
    setTouchEnabled(true);
    titlePlate = engine::Sprite::create("cardImage/title_bg.png");
    const float plateHeight = titlePlate ? titlePlate->getContentSize().height : 0;
    titleLabel = engine::Label::create("", "Helvetica-Bold", 30);
    if (titlePlate) {
        titlePlate->setAnchorPoint({0.5f, 1});
        titlePlate->setPosition(W / 2, H);
        addChild(titlePlate, 2);
        titleLabel->setPosition(titlePlate->getContentSize().width / 2, plateHeight / 2);
        titlePlate->addChild(titleLabel);
    } else {
        titleLabel->setPosition(W / 2, H - 30);
        addChild(titleLabel, 2);
    }
    // An object that isn't a Card casts to null, which updateEquipData ignores. The lambda holds a
    // bare this, so the destructor has to remove the observer.
    engine::NotificationCenter::shared().addObserver(this, GXCardLayer::kEquipNotification, [this](engine::Ref* object) {
        updateEquipData(dynamic_cast<Card*>(object));
    });

    initTableViewWith({W, H - 286});
    tableView->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    // The anchor takes effect only with this switched off; the table then hangs by its top left
    // corner under the plate. Its lower edge is at 286 - plateHeight: a plate 60 high puts it at
    // 226, above the strip, which spans 116 to 218.
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setAnchorPoint({0, 1});
    tableView->setPosition(0, H - plateHeight);
    tableView->reloadData();

    auto* strip = engine::LayerColor::create({0, 0, 0, 127}, W - 24, 102);
    strip->setPosition(12, 116);
    addChild(strip, 1);
    return true;
}

GXCardDetailLayer::~GXCardDetailLayer() {
    engine::NotificationCenter::shared().removeAllObservers(this);
    // Pairs with the lock in init. It is given back here and not at the pop, so a detail kept
    // alive past its pop still holds its lock.
    GXCardHub::current().unlockPayButton();
}

// Needs buttonMenu, so initDetailMenu creates the menu first. x is the button's centre and
// kButtonY its lower edge. A missing image just leaves that button out.
void GXCardDetailLayer::addButton(int tag, const char* image, float x) {
    auto* item = engine::MenuItemImage::create(image, image, engine::menuCallback(this, &GXCardDetailLayer::menuBtEvent));
    if (!item) return;
    item->setTag(tag);
    item->setAnchorPoint({0.5f, 0});
    item->setPosition(x, kButtonY);
    buttonMenu->addChild(item);
}

void GXCardDetailLayer::initDetailMenu() {
    if (buttonMenu) buttonMenu->removeFromParent();
    buttonMenu = engine::Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 3);
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    auto* close = engine::MenuItemImage::create("cardImage/card_detailico_close_100.png",
                                                "cardImage/card_detailico_close_100.png",
                                                engine::menuCallback(this, &GXCardDetailLayer::menuBtEvent));
    if (close) {
        close->setTag(kClose);
        close->setPosition(W - 33, H - 33);
        buttonMenu->addChild(close);
    }
    // The upgrade button's width is the unit for the positions below; the sprite is only measured
    // and never added to the layer. A missing image gives 0.
    const float w = [] {
        auto* probe = engine::Sprite::create("cardImage/button_detail_upgrade.png");
        return probe ? probe->getContentSize().width : 0.0f;
    }();
    const bool hero = EquipType_ == GXEquipTypeHero, armour = EquipType_ == GXEquipTypeArmour;
    const bool stone = EquipType_ == GXEquipTypeStone;
    if ((hero || armour) && FromType_ == GXFromLineup) {
        // With W = 640 and w = 150 the centres are 121, 311 and 519: 46 points of margin at both
        // sides and 40 between the first two buttons. A hero can be changed but not taken off;
        // armour is the other way round.
        addButton(kUpgrade, "cardImage/button_detail_upgrade.png", w / 2 + 46);
        addButton(kEvolve, "cardImage/button_detail_evolve.png", 1.5f * w + 86);
        addButton(hero ? kChange : kTakeOff, hero ? "cardImage/button_detail_change.png" : "cardImage/button_detail_done.png",
                  W - w / 2 - 46);
    } else if ((hero && FromType_ == GXFromHeroBag) ||
               (armour && (FromType_ == GXFromHeroBag || FromType_ == GXFromArmourBag))) {
        addButton(kUpgrade, "cardImage/button_detail_upgrade.png", w / 2 + 128);
        addButton(kEvolve, "cardImage/button_detail_evolve.png", 1.5f * w + 228);
    } else if (stone && FromType_ == GXFromLineup) {
        addButton(kCombine, "cardImage/button_detail_combin.png", W / 4 + 20);
        addButton(kTakeOff, "cardImage/button_detail_done.png", 3 * W / 4 - 20);
    } else if (stone && (FromType_ == GXFromHeroBag || FromType_ == GXFromArmourBag)) {
        addButton(kCombine, "cardImage/button_detail_combin.png", W / 2);
    }
}

void GXCardDetailLayer::postURL(const std::string& path, const std::string& params) {
    postURLWithTag(path, params, "0");
}

void GXCardDetailLayer::menuBtEvent(engine::Ref* sender) {
    if (auto* node = dynamic_cast<engine::Node*>(sender)) buttonClickWithTag(node->getTag());
}

void GXCardDetailLayer::buttonClickWithTag(int tag) {
    GXCardHub& hub = GXCardHub::current();
    Card* card = CurrentCard_.get();
    // Stones and cards with bid 0 fail this, so upgrade and evolve do nothing for them.
    const bool levelable = card && card->getBid() != 0 && (EquipType_ == GXEquipTypeHero || EquipType_ == GXEquipTypeArmour);
    // A hero with bid 57 and the field "bid" gives "type=1&bid=57".
    const std::string params = card ? "type=" + std::to_string(EquipType_) + "&" + EquipField_ + "=" +
                                          std::to_string(card->getBid())
                                    : std::string();
    switch (tag) {
        case kClose: hub.popLayer(); break;
        case kUpgrade:
            if (levelable) hub.goUpdateLevelLayer(EquipType_, params);
            break;
        case kEvolve:
            if (levelable) hub.goEvolveLayer(EquipType_, params);
            break;
        case kCombine:
            if (EquipType_ == GXEquipTypeStone) hub.goComposeStoreLayer();
            break;
        case kChange:
            if (EquipType_ == GXEquipTypeHero) {
                // Read before the pop: the pop may release this layer.
                const int position = CellPosition_;
                hub.popLayer();
                hub.goEquipListWith(GXEquipTypeHero, position);
            }
            break;
        case kTakeOff:
            // CellPosition_ counts from 0, the request from 1: the first position sends
            // "position=1". Tag "2" makes the answer close the detail.
            if (EquipType_ == GXEquipTypeArmour || EquipType_ == GXEquipTypeStone)
                postURLWithTag(EquipType_ == GXEquipTypeArmour ? "card/off_equip_1" : "card/off_equip_2",
                               "position=" + std::to_string(CellPosition_ + 1), "2");
            break;
        default: break;
    }
}

void GXCardDetailLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    if (value.isNull()) return;
    const std::string tag = response ? response->getRequestTag() : std::string();
    if (tag == "2") {
        // popLayer may drop the last reference to this layer while it is still running this
        // method; keep holds it to the end of the block.
        engine::RefPtr<GXCardDetailLayer> keep = this;
        // Set before the pop, because the pop is what shows the screen beneath again.
        GXCardHub::current().setNeedLayout(true);
        GXCardHub::current().popLayer();
    } else if (tag == "0") {
        cardDetailNetDataProcess(value);
    }
    // Reached for any non-null answer, whatever its tag; a null one has returned above and does
    // not report to the tutorial.
    GXGuideHub::current().answerOnChannel(GXGuideHub::kCardDetail);
}

void GXCardDetailLayer::processNetStateWith(JsonValue value) {
    GXBaseTableLayer::processNetStateWith(value);
    GXGuideHub& guide = GXGuideHub::current();
    if (guide.guideWaitingIndex() != GXGuideHub::kCardDetail) return;
    // The tutorial opened this detail and its card was refused: the detail closes, so that the
    // card screen beneath takes the step's repeated tap.
    engine::RefPtr<GXCardDetailLayer> keep = this;
    GXCardHub::current().popLayer();
    guide.refusalOnChannel(GXGuideHub::kCardDetail);
}

void GXCardDetailLayer::onEnter() {
    GXBaseTableLayer::onEnter();
    GXGuideHub::current().registerGuideScreen(this);
}

void GXCardDetailLayer::guideAction(int step) {
    engine::log("guideAction=%d", step);
    GXGuideHub& guide = GXGuideHub::current();
    if (step == 11) {
        // The wait is set before the press, because the press opens the screen the tutorial then
        // waits for.
        guide.guideWatingIndex(GXGuideHub::kChooser);
        buttonClickWithTag(kChange);
    } else if (step == 15) {
        guide.guideWatingIndex(GXGuideHub::kLevelUp);
        buttonClickWithTag(kUpgrade);
    }
}

void GXCardDetailLayer::cardDetailNetDataProcess(const JsonValue& value) {
    if (value["card_info"].isNull()) return;
    updateEquipData(ModelDataTool::initCardWithJsonBoxValue(value["card_info"]));
}

void GXCardDetailLayer::updateEquipData(Card* card) {
    if (!card) return;
    // Stored before the reload, because the row count, height and content are all taken from
    // CurrentCard_.
    setCurrentCard(card);
    if (card->getName()) titleLabel->setString(textOf(card->getName()));
    if (tableView) tableView->reloadData();
}

unsigned GXCardDetailLayer::numberOfCellsInTableView(engine::TableView*) { return CurrentCard_ ? 1 : 0; }

// tableCellAtIndex calls this too, so the cell gets the same size as the table's row. The
// description is measured at the table's width; one that measures 80 gives kBaseRowHeight + 80.
engine::Size GXCardDetailLayer::cellSizeForTable(engine::TableView* table) {
    const float width = table ? table->getViewSize().width : getContentSize().width;
    if (!CurrentCard_) return {width, GXCardDetailCell::kBaseRowHeight};
    return {width, GXCardDetailCell::kBaseRowHeight +
                       GXCardDetailCell::getHeightWithContent(textOf(CurrentCard_->getCardDesc()), width)};
}

engine::TableViewCell* GXCardDetailLayer::tableCellAtIndex(engine::TableView* table, unsigned) {
    const engine::Size rowSize = cellSizeForTable(table);
    auto* cell = dynamic_cast<GXCardDetailCell*>(table->dequeueCell());
    // A reused cell is laid out again when the row changed its height (a longer description
    // after a level-up); a new one for the first time.
    if (!cell) cell = GXCardDetailCell::create();
    if (cell->getContentSize() != rowSize || !cell->getQualityLabel()) {
        cell->setContentSize(rowSize);
        cell->initSubLayer();
    }
    Card* card = CurrentCard_.get();
    if (!card) return cell;
    if (card->getCardScore() != 0) cell->getQualityLabel()->setString("卡牌品质 " + std::to_string(card->getCardScore()));
    cell->getMemoLabel()->setString("");
    if (EquipType_ >= GXEquipTypeHero && EquipType_ <= GXEquipTypeStone)
        detailCard = GXCardBt::createDetailCardBtWithType(EquipType_, card->getSort(), card->getIco(), card->getLevel(),
                                                          card->getStar(), 0);
    // A node can have only one parent, so a picture still hanging in an earlier cell is detached
    // before it is handed on. The RefPtr detailCard keeps it alive in between.
    if (detailCard && detailCard->getParent()) detailCard->removeFromParent();
    cell->setCardWithSprite(detailCard.get(), card, EquipType_);
    return cell;
}
