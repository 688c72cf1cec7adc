/*
 * Shows a server catalogue of cards in rows of three and exchanges an item when its button is
 * pressed. init requests the catalogue, netJsonDataProcess stores it and reloads the table, and
 * GXMallGodCell builds each row the table asks for. An item's index in datas links the steps: it
 * is the button's tag, the argument of sendExchange and the target sent with the request. An
 * answer with ok 2 brings that index back into confirmIndex, and agreeing in the alert sends the
 * same item again. The child pointers are null until layoutSubLayers has run, so the reply code
 * checks them.
 */
#include "Shop/GXMallGodLayer.h"

#include <cstdio>

#include "Card/GXCardBt.h"
#include "Fight/GXGetCardLayer.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXMenu.h"
#include "Framework/GXTableView.h"
#include "Model/Equip.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Shop/GXImageTextItem.h"
#include "Shop/GXShopScreenFrame.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/FileUtils.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kFont = "Helvetica-Bold";
constexpr float kInfoHeight = 60;

// The pattern must hold exactly one int conversion: "x%d" with 25 gives "x25". snprintf cuts a
// result longer than 63 characters instead of writing past the buffer.
std::string numbered(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Shared by the price, VIP and currency items, so that they get the same box and label offset.
GXImageTextItem* priceItem(const std::string& icon, float scale, float fontSize, const std::string& text) {
    GXImageTextItem* item = GXImageTextItem::create({140, 50});
    item->iconScale = scale;
    item->fontSize = fontSize;
    item->labelOffset = {-30, -4};
    item->initItem(icon, text);
    return item;
}

// One catalogue row: up to three cards at the centres of three equal columns.
class GXMallGodCell : public GXBaseTableViewCell {
public:
    GX_CREATE_FUNC(GXMallGodCell)
    const char* kind() const override { return "GXMallGodCell"; }

    // Needs the content size set beforehand, since the columns and the upper edge are taken from
    // it. In row 0 the information text uses the top 60 points and the cards start below it.
    void initWithItemWithArray(engine::Array* items, unsigned row, const std::string& text, GXTableCellDelegate* delegate) {
        const engine::Size size = getContentSize();
        float top = size.height;
        if (row == 0) {
            engine::Label* infoLabel = engine::Label::create(text, kFont, 23, {size.width - 40, kInfoHeight},
                                                             engine::TextHAlignment::Left, engine::TextVAlignment::Top);
            infoLabel->setAnchorPoint({0, 1});
            infoLabel->setPosition(20, size.height);
            addChild(infoLabel);
            top -= kInfoHeight;
        }
        // With a width of 600 a column is 200 wide and the centres lie at 100, 300 and 500.
        const float column = size.width / GXMallGodLayer::kItemsPerRow;
        for (unsigned i = 0; i < GXMallGodLayer::kItemsPerRow; ++i) {
            // Counts through the whole catalogue, so row 2 covers indices 6, 7 and 8. Past the end
            // the loop stops and leaves the last row short.
            const unsigned index = row * GXMallGodLayer::kItemsPerRow + i;
            if (!items || index >= items->count()) break;
            auto* item = dynamic_cast<Equip*>(items->objectAtIndex(index));
            // A skipped entry still uses up its column, so the items after it keep their places
            // and indices.
            if (!item || item->getType() == 0) continue;
            createItem(item, static_cast<int>(index), {column * (i + 0.5f), top}, delegate);
        }
    }

private:
    // Works downwards from `top`, the middle of the column's upper edge. Without a card nothing is
    // added; without a button face the card and its texts stay, with nothing to press.
    void createItem(Equip* item, int index, engine::Point top, GXTableCellDelegate* delegate) {
        GXCardBt* card = GXCardBt::createCardBtWithType(int(item->getType()), item->getSort(), item->getIco(), 0,
                                                        item->getStar(), 0, true);
        if (!card) return;
        card->setScale(0.6f);
        card->setAnchorPoint({0.5f, 1});
        card->setPosition(top.x, top.y - 10);
        addChild(card);
        const engine::Size box = card->getContentSize();
        // The strip is a child of the card, so it is laid out in the card's unscaled size and
        // shrinks with it, as does the price inside.
        engine::LayerColor* strip = engine::LayerColor::create({0, 0, 0, 117}, box.width - 20, 40);
        strip->setPosition(10, 10);
        card->addChild(strip, 5);
        const bool hero = item->getType() == 1;
        GXImageTextItem* price = priceItem(hero ? "homeImage/ico_money_s4.png" : "homeImage/ico_money_p4.png", hero ? 0.6f : 0.3f,
                                           32, numbered("x%d", item->getPrice()));
        const engine::Size shown = price->getVisibleContentSize();
        // Centred by the visible size, because the item's own box is a fixed 140 by 50, then
        // shifted 20 right and 20 up. The first 20 in the height is half of the strip's 40.
        price->setPosition((box.width - 20 - shown.width) / 2 + 20, 20 - shown.height / 2 + 20);
        strip->addChild(price);

        // The content size ignores the scale, so the shown height is worked out with the 0.6 given
        // to setScale; the two must change together. For a card 300 high, `under` is 190 below
        // top.y.
        const float under = top.y - 10 - box.height * 0.6f;
        engine::Label* name = engine::Label::create(item->getName() ? item->getName()->getString() : "", kFont, 22);
        name->setPosition(top.x, under - 16);
        addChild(name);
        float buttonY = under - 70;
        const std::string vipPicture = numbered("homeImage/vip/ico_vip%d.png", item->getVip());
        // The VIP line only when the item needs a level, says so, and the level has a picture.
        if (item->getVip() > 0 && item->getvipSale() && !item->getvipSale()->getString().empty() &&
            engine::FileUtils::shared().isFileExist(vipPicture)) {
            GXImageTextItem* vip = priceItem(vipPicture, 1, 21, item->getvipSale()->getString());
            // Under the name, and the button under the line.
            const float lineHeight = vip->getIcon()->getContentSize().height;
            // With a picture 30 high the line goes to under - 62, and the button moves from under
            // - 70 to under - 100.
            vip->setPosition(top.x - vip->getVisibleContentSize().width / 2 + 20, under - 32 - lineHeight);
            addChild(vip);
            buttonY -= lineHeight;
        }
        GXItemSprite* face = GXItemSprite::createWithTitle("cardImage/button.png", "兑换");
        if (!face) return;
        face->getTitleLabel()->setFontSize(26);
        // One face serves both the normal and the pressed state. The handler passes on the tag,
        // not the item, so the layer looks the item up itself.
        auto* button = engine::MenuItemSprite::create(face, face, [this, delegate](engine::Ref* sender) {
            auto* pressed = dynamic_cast<engine::Node*>(sender);
            if (delegate && pressed) delegate->selectedsubLayerWithCell(this, pressed->getTag());
        });
        // The place in the catalogue, not the column: the layer uses it directly as an index into
        // datas.
        button->setTag(index);
        button->setPosition(top.x, buttonY);
        GXMenu* menu = GXMenu::create({button});
        menu->setPosition(0, 0);
        addChild(menu, 1);
    }
};

}  // namespace

bool GXMallGodLayer::init() {
    if (!GXBaseTableLayer::init()) return false;
    // Until the answer has filled datas, itemCount() is 0 and the table has no rows.
    postURL("shop/product_list_sort_4", "");
    return true;
}

void GXMallGodLayer::layoutSubLayers() {
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    const GXShopScreenFrame frame = GXShopScreenFrame::add(this, "cardImage/card_bg2.png", "神卡兑换");
    titleLabel = frame.title;
    const float plateHeight = frame.plateHeight;
    const float currencyTop = H - plateHeight - 10;
    if (auto* panel = engine::Scale9Sprite::create("cardImage/godshop_bg.png", {0, 0, 610, 624})) {
        // The panel hangs from currencyTop - 70 and is currencyTop - 100 high, so it ends at 30.
        // The table hangs from currencyTop - 80, is currencyTop - 110 high and ends at 30 too;
        // change these figures together.
        panel->setContentSize({W - 30, currencyTop - 80 - 20});
        panel->setAnchorPoint({0.5f, 1});
        panel->setPosition(W / 2, currencyTop - 70);
        addChild(panel);
    }
    GXUser* user = GXUser::sharedInstance();
    // Souls on the left half, fragments on the right. With W at 640 the captions start at 40 and
    // 360 and the amounts at 190 and 510.
    for (int line = 0; line < 2; ++line) {
        const float x = 40 + line * (W / 2);
        engine::Label* caption = engine::Label::create(line == 0 ? "我的战魂:" : "我的碎片:", kFont, 24, {120, 30},
                                                       engine::TextHAlignment::Left, engine::TextVAlignment::Top);
        caption->setAnchorPoint({0, 1});
        caption->setPosition(x, currencyTop);
        addChild(caption);
        // Kept in soulsItem or fragmentsItem at the end of the loop, so that refreshCurrencies can
        // rewrite the amount after an exchange.
        GXImageTextItem* item = priceItem(line == 0 ? "homeImage/ico_money_s4.png" : "homeImage/ico_money_p4.png",
                                          line == 0 ? 0.5f : 0.3f, 24,
                                          numbered("x%d", line == 0 ? user->getVMoneyS4() : user->getVMoneyP4()));
        item->setAnchorPoint({0, 1});
        // Makes setPosition place the upper left corner, as the anchor says.
        item->ignoreAnchorPointForPosition(false);
        item->setPosition(x + 120 + 30, currencyTop - 10);
        addChild(item);
        (line == 0 ? soulsItem : fragmentsItem) = item;
    }
    GXShopScreenFrame::addBackButton(this, [this] { backClicked(); });
    initTableViewWith({W - 40, currencyTop - 80 - 30});
    tableView->setAnchorPoint({0.5f, 1});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setPosition(W / 2, currencyTop - 80);
}

void GXMallGodLayer::backClicked() {
    // The hub hears of the back tap only when markClosed() returns true.
    if (!markClosed()) return;
    if (GXLayerDelegate* hub = getLayerDelegate()) hub->backClick(this);
}

unsigned GXMallGodLayer::numberOfCellsInTableView(engine::TableView*) {
    // Rounds up: 7 items give (7 + 2) / 3 = 3 rows. An empty catalogue gives 0, and then the
    // information text has no row to appear in.
    return static_cast<unsigned>((itemCount() + kItemsPerRow - 1) / kItemsPerRow);
}

engine::Size GXMallGodLayer::tableCellSizeForIndex(engine::TableView* table, unsigned idx) {
    // Row 0 is higher by the 60 points of the information text: 440 - 60 leaves the same 380 for
    // cards as in the other rows.
    return {table->getViewSize().width, idx == 0 ? kFirstRowHeight : kRowHeight};
}

engine::TableViewCell* GXMallGodLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    GXMallGodCell* cell = GXMallGodCell::create();
    // Must come before initWithItemWithArray, which lays everything out from the content size.
    cell->setContentSize(tableCellSizeForIndex(table, idx));
    cell->initWithItemWithArray(datas.get(), idx, info, this);
    return cell;
}

// Callers must check the index against itemCount() first. That also covers a null datas, which is
// used here without a check. A confirmed request for type 1 and ico 205 sends
// "type=1&cid=205&confirm_do=1".
void GXMallGodLayer::sendExchange(int index, bool confirmed) {
    auto* item = dynamic_cast<Equip*>(datas->objectAtIndex(static_cast<size_t>(index)));
    if (!item) return;
    std::string params = "type=" + std::to_string(int(item->getType())) + "&cid=" + std::to_string(item->getIco());
    if (confirmed) params += "&confirm_do=1";
    // Refused, and nothing remembered, while an exchange is out.
    postURLForTarget(kExchangePath, params, index, "1");
}

void GXMallGodLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, index);
    engine::log("%d", index);
    if (index < 0 || static_cast<size_t>(index) >= itemCount()) return;
    sendExchange(index, false);
}

// Only ok 2 is treated as a question; all other states go to the base class. An answer without a
// target leaves confirmIndex as it was.
void GXMallGodLayer::processNetStateWith(JsonValue value) {
    if (value["ok"].getInt() != 2) {
        GXBaseTableLayer::processNetStateWith(value);
        return;
    }
    if (std::optional<int> target = answerTarget()) confirmIndex = *target;
    GXAlertLayer::showInLayer(this, value["msg"].getString(), "取消", "确定", this, kConfirmAlertTag);
}

// The base class handles the alert first. The tag then picks out the exchange question, and index
// 1 is its "确定" button.
void GXMallGodLayer::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    GXBaseTableLayer::alertLayerClickedButtonAtIndex(alert, index);
    if (!alert || alert->getTag() != kConfirmAlertTag || index != 1) return;
    // The range is checked again because datas can be replaced while the question is open; -1
    // means that no question has set an index yet.
    if (confirmIndex >= 0 && static_cast<size_t>(confirmIndex) < itemCount()) sendExchange(confirmIndex, true);
}

// Takes the amounts from GXUser, not from the reply, so the user's figures must be up to date
// before this runs.
void GXMallGodLayer::refreshCurrencies() {
    GXUser* user = GXUser::sharedInstance();
    if (soulsItem) soulsItem->setText(numbered("x%d", user->getVMoneyS4()));
    if (fragmentsItem) fragmentsItem->setText(numbered("x%d", user->getVMoneyP4()));
}

void GXMallGodLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    // A call without a response or request counts as the catalogue too.
    const bool catalogue = !response || !response->getRequest() || response->getRequest()->getTag() == "0";
    if (catalogue) {
        // Both keys are optional, and a missing one keeps the former value. They are stored before
        // reloadData because the rows are built from them.
        if (value.has("info")) info = value["info"].getString();
        if (value.has("product_list")) datas = ModelDataTool::initEquipArrayWithJsonBoxValue(value["product_list"]);
        if (tableView) tableView->reloadData();
    } else {
        refreshCurrencies();
    }
    GXGetCardLayer::presentAwardCards(false);
}
