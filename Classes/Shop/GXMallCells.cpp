/*
 * Builds the contents of the shop's rows. Each build method places its children from the cell's
 * content size, mostly downwards from the top edge, so the size has to be set first and the
 * heights in GXMall have to fit the distances used here. Balances are read from GXUser during the
 * build, so a cell shows new figures only after it is rebuilt. The cells send no requests: a press
 * passes the cell and a tag to the delegate, which decides what it means.
 */
#include "Shop/GXMallCells.h"

#include <algorithm>
#include <cstdio>

#include "Framework/GXItemSprite.h"
#include "Framework/GXMenu.h"
#include "Model/Commerce.h"
#include "Model/GXUser.h"
#include "Shop/GXImageTextItem.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kFont = "Helvetica-Bold";
constexpr const char* kCoin = "homeImage/home_top_title_bs.png";
// Badge positions are in the button's own coordinates, since the badge is added as a child of the
// button.
constexpr engine::Point kDrawBadge{130, 46};
constexpr engine::Point kExchangeBadge{110, 46};

// The pattern must take exactly one int, so pass literals and not server text. Results longer than
// 95 characters are cut off.
std::string numbered(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

engine::Label* label(const std::string& text, float size, engine::Point anchor, engine::Point position,
                     engine::Color3B colour = engine::Color3B::white()) {
    engine::Label* made = engine::Label::create(text, kFont, size);
    made->setAnchorPoint(anchor);
    made->setPosition(position);
    made->setColor(colour);
    return made;
}

engine::Sprite* sprite(const std::string& file) {
    engine::Sprite* made = engine::Sprite::create(file);
    // Callers use the result unchecked, so a picture that can't be loaded becomes an empty sprite
    // instead of null.
    return made ? made : engine::Sprite::create();
}

GXImageTextItem* currencyItem(const std::string& icon, float scale, int value, engine::Point position) {
    GXImageTextItem* item = GXImageTextItem::create({140, 50});
    // Scale, font size and offset are read inside initItem; set after it, they would not move or
    // resize anything.
    item->iconScale = scale;
    item->fontSize = 24;
    item->labelOffset = {-30, -4};
    item->initItem(icon, numbered("x%d", value));
    item->setAnchorPoint({0, 1});
    // A layer ignores its anchor for positioning by default; with this off, the position given is
    // the item's top left corner.
    item->ignoreAnchorPointForPosition(false);
    item->setPosition(position);
    return item;
}

}  // namespace

// --- shared ----------------------------------------------------------------------------------

engine::MenuItem* GXMallCell::button(const std::string& picture, int tag, int count, engine::Point badgeAt) {
    engine::Sprite* face = sprite(picture);
    // One sprite serves as both the normal and the selected face, so a press doesn't change the
    // picture. The delegate is read at press time, which lets GXMall set it after build.
    auto* item = engine::MenuItemSprite::create(face, face, [this](engine::Ref* sender) {
        auto* pressed = dynamic_cast<engine::Node*>(sender);
        if (delegate_ && pressed) delegate_->selectedsubLayerWithCell(this, pressed->getTag());
    });
    item->setTag(tag);
    // A count of 0 means no badge; the entries to other screens pass 0 for that reason. If the
    // badge picture can't be made, the button still works without it.
    if (count >= 1) {
        if (GXItemSprite* badge = GXItemSprite::createWithTitle(kBadgePicture, badgeText(count))) {
            badge->getTitleLabel()->setFontSize(22);
            badge->getTitleLabel()->setPositionY(badge->getContentSize().height / 2 + 2);
            badge->setPosition(badgeAt);
            item->addChild(badge, 1);
        }
    }
    return item;
}

void GXMallCell::addMenu(engine::MenuItem* item) {
    GXMenu* menu = GXMenu::create({item});
    // With the menu at the cell's origin, the positions given to the buttons are cell coordinates.
    menu->setPosition(0, 0);
    addChild(menu, 1);
}

engine::Node* GXMallCell::sectionPlate(const std::string& title, float top) {
    const float W = getContentSize().width;
    engine::Sprite* plate = sprite("cardImage/get_card_title2.png");
    // Top is the plate's upper edge. The plate is returned for callers that need its height to
    // place what comes below.
    plate->setAnchorPoint({0.5f, 1});
    plate->setPosition(W / 2, top);
    addChild(plate);
    const engine::Size size = plate->getContentSize();
    plate->addChild(label(title, 26, {0.5f, 0.5f}, {size.width / 2, size.height / 2 + 4}));
    return plate;
}

// --- row 0: the luck boxes ---------------------------------------------------------------------

void GXMallStoneCell::build(const GXMallPrices& prices, bool isFirst, const std::string& description, int luckLayout) {
    const float W = getContentSize().width, h = getContentSize().height;
    // The 80 high banner takes the top of the row, and the plate starts right under it. Without it
    // h is 675 and the plate starts at 635; with it h is 705 and the plate starts at 625.
    float top = h - 40;
    if (isFirst) {
        if (auto* banner = engine::Scale9Sprite::create("homeImage/adv/banner_shop_1.png", {0, 0, 640, 80})) {
            banner->setContentSize({W - 20, 80});
            banner->setAnchorPoint({0.5f, 1});
            banner->setPosition(W / 2, h);
            addChild(banner);
        }
        top = h - 80;
    }
    sectionPlate("潘多拉宝盒", top);
    const float panelY = top - 90;
    if (auto* panel = engine::Scale9Sprite::create("homeImage/shop_bg.png", {0, 0, 608, 404})) {
        panel->setContentSize({608, 404});
        panel->setAnchorPoint({0.5f, 1});
        panel->setPosition(W / 2, panelY);
        addChild(panel);
    }
    // Without a priced third box the two-box layout holds whatever the server says.
    const int boxes = luckLayout != 2 && prices.hasZ10 ? 3 : 2;
    // With W = 640, three boxes get columns of 200 centred at 120, 320 and 520, and two boxes get
    // columns of 300 centred at 170 and 470.
    const float column = (W - 40) / boxes;
    const int money = GXUser::sharedInstance()->getVMoney2();
    struct Box {
        const char* background;
        const char* picture;
        int price;
        const char* button;
    };
    // The third entry is filled in even when it has no price; the loop stops at boxes and doesn't
    // reach it then.
    const Box all[3] = {{"newCardBg/card_bg_2_2.png", "cardImage/luck_box_1.png", prices.m1, "cardImage/button_get_1.png"},
                        {"newCardBg/card_bg_3_2.png", "cardImage/luck_box_2.png", prices.m10, "cardImage/button_get_10.png"},
                        {"newCardBg/card_bg_3_2.png", "cardImage/luck_box_2.png", prices.z10, "cardImage/button_get_10_1.png"}};
    const float buttonY = isFirst ? h - 520 : h - 500;
    for (int i = 0; i < boxes; ++i) {
        const float x = column / 2 + 20 + i * column;
        engine::Sprite* background = sprite(all[i].background);
        // The children shrink with the background, so their own 1.26 brings them back to about
        // 0.93 of full size (0.74 * 1.26).
        background->setScale(0.74f);
        // This is the unscaled size, which is right for placing children, as they live in the
        // background's own coordinates.
        const engine::Size size = background->getContentSize();
        engine::Sprite* picture = sprite(all[i].picture);
        picture->setScale(1.26f);
        picture->setPosition(size.width / 2, size.height / 2 + 30);
        background->addChild(picture);
        engine::Sprite* coin = sprite(kCoin);
        coin->setScale(1.26f);
        coin->setPosition(size.width / 2 - 32, size.height / 2 - 60);
        background->addChild(coin);
        engine::Label* price = label(numbered("x%i", all[i].price), 24, {0, 0.5f}, {size.width / 2, size.height / 2 - 60},
                                     {54, 32, 7});
        price->setScale(1.26f);
        background->addChild(price);
        background->setAnchorPoint({0.5f, 1});
        background->setPosition(x, panelY - 54);
        addChild(background);

        // Tags start at 1 here, and GXMall takes 1 off to find the price key. The badge count
        // comes from the player's balance and this box's price.
        engine::MenuItem* draw = button(all[i].button, i + 1, affordable(money, all[i].price), kDrawBadge);
        draw->setPosition(x, buttonY);
        addMenu(draw);
    }
    // Long descriptions wrap at 600. The box hangs from its top edge, so the first line keeps its
    // place however many lines follow.
    engine::Label* text = engine::Label::create(description, kFont, 20, {600, 200}, engine::TextHAlignment::Left,
                                                engine::TextVAlignment::Top);
    text->setAnchorPoint({0.5f, 1});
    text->setPosition(W / 2, buttonY - 60);
    addChild(text);
}

// --- row 1: the currencies ---------------------------------------------------------------------

void GXMallEquipCell::build() {
    const float W = getContentSize().width, h = getContentSize().height;
    GXUser* user = GXUser::sharedInstance();
    const int souls[3] = {user->getVMoneyS1(), user->getVMoneyS2(), user->getVMoneyS3()};
    const int fragments[3] = {user->getVMoneyP1(), user->getVMoneyP2(), user->getVMoneyP3()};
    // The first 180 of the width hold the margin, the caption and a gap. With W = 640 the step is
    // about 146.7, which puts the figures at 180, 326.7 and 473.3.
    const float spacing = (W - 200) / 3;
    for (int line = 0; line < 2; ++line) {
        const float captionY = line == 0 ? h - 20 : h - 90;
        engine::Label* caption = engine::Label::create(line == 0 ? "我的战魂:" : "我的碎片:", kFont, 24, {120, 30},
                                                       engine::TextHAlignment::Left, engine::TextVAlignment::Top);
        caption->setAnchorPoint({0, 1});
        caption->setPosition(40, captionY);
        addChild(caption);
        for (int i = 0; i < 3; ++i) {
            const std::string icon = numbered(line == 0 ? "homeImage/ico_money_s%d.png" : "homeImage/ico_money_p%d.png", i + 1);
            GXImageTextItem* item = currencyItem(icon, line == 0 ? 0.6f : 0.35f, line == 0 ? souls[i] : fragments[i],
                                                 {40 + 120 + 20 + i * spacing, line == 0 ? h - 30 : h - 100});
            // Tags 11 to 13 mark the first line and 21 to 23 the second, so each figure has its
            // own tag within the cell.
            item->setTag((line == 0 ? 11 : 21) + i);
            addChild(item);
        }
    }
}

// --- rows 2 and 3: the exchanges -----------------------------------------------------------------

void GXMallCardBaseCell::buildColumns(const std::string& title, bool hero, const std::array<int, 3>& prices) {
    const float W = getContentSize().width, h = getContentSize().height;
    // The hero flag picks the currencies, pictures, names and icon scale together; the prices
    // passed in must belong to the same kind.
    engine::Node* plate = sectionPlate(title, h);
    const float top = hero ? h - plate->getContentSize().height - 10 : h - 60;
    GXUser* user = GXUser::sharedInstance();
    const int currencies[3] = {hero ? user->getVMoneyS1() : user->getVMoneyP1(), hero ? user->getVMoneyS2() : user->getVMoneyP2(),
                               hero ? user->getVMoneyS3() : user->getVMoneyP3()};
    static const char* const kHeroNames[3] = {"青铜辉铠使", "白银辉铠使", "黄金辉铠使"};
    static const char* const kArmourNames[3] = {"青铜圣衣", "白银圣衣", "黄金圣衣"};
    for (int i = 0; i < 3; ++i) {
        // Columns are 144 wide with 40 at either side, and the rest is split into two gaps. With W
        // = 640 the gap is (640 - 80 - 432) / 2 = 64, so the columns start at 40, 248 and 456, and
        // the last one ends at 600.
        const float x = 40 + i * (144 + (W - 80 - 432) / 2);
        engine::Sprite* background =
            sprite(numbered(hero ? "newCardBg/card_bg_%d_2.png" : "newCardBg/card2_bg_%d.png", i + 1));
        background->setAnchorPoint({0, 1});
        background->setPosition(x, top - 30);
        background->setScale(0.6f);
        addChild(background);
        // Half of the 144 wide column is 72, so x + 72 is its centre, for the name here and the
        // button below.
        addChild(label(hero ? kHeroNames[i] : kArmourNames[i], 24, {0.5f, 0.5f}, {x + 72, top - 240}));
        engine::Sprite* icon = sprite(numbered(hero ? "homeImage/ico_money_s%d.png" : "homeImage/ico_money_p%d.png", i + 1));
        icon->setScale(hero ? 0.6f : 0.35f);
        icon->setPosition(x + 30, top - 280);
        addChild(icon);
        // The same for all three columns; kept in a member because GXMallEquip1Cell::build hangs
        // its panel from it.
        lastPriceY = top - 284;
        addChild(label(numbered("x%i", prices[i]), 24, {0, 0.5f}, {x + 60, lastPriceY}));
        // Tags run from 0 here, unlike the boxes. Each column's badge depends on its own currency,
        // so the three counts are independent.
        engine::MenuItem* exchange = button("cardImage/button_get_one.png", i, affordable(currencies[i], prices[i]), kExchangeBadge);
        exchange->setPosition(x + 72, top - 130);
        addMenu(exchange);
    }
}

void GXMallEquip1Cell::build(const GXMallPrices& prices, bool exchangeOld) {
    // Has to come first, as it sets lastPriceY for the panel below.
    buildColumns("碎片兑换圣衣", false, prices.e);
    const float W = getContentSize().width;
    engine::Sprite* panel = sprite("cardImage/godenter_bg.png");
    panel->setAnchorPoint({0.5f, 0});
    // For this row lastPriceY is h - 344. At a height of 555 that is 211 and the panel's bottom is
    // at 41; with the old-card entry the height is 681 and the bottom is at 167, which frees the
    // space under the panel for that entry.
    const float panelY = lastPriceY - 170;
    panel->setPosition(W / 2, panelY);
    addChild(panel);
    engine::MenuItem* god = button("cardImage/button_get_god.png", kGodExchangeTag, 0, {});
    god->setPosition(W - god->getContentSize().width / 2 - 30, panelY + god->getContentSize().height / 2 + 15);
    addMenu(god);
    GXUser* user = GXUser::sharedInstance();
    const float itemY = panelY + panel->getContentSize().height - 30;
    addChild(currencyItem("homeImage/ico_money_s4.png", 0.4f, user->getVMoneyS4(), {W - 260, itemY}));
    addChild(currencyItem("homeImage/ico_money_p4.png", 0.2f, user->getVMoneyP4(), {W - 140, itemY}));
    // GXMall makes the row 126 higher on the same flag. If the two disagreed, the entry would have
    // no room or leave a gap.
    if (!exchangeOld) return;
    engine::Sprite* old = sprite("qiandai/godbefore_bg.png");
    old->setAnchorPoint({0.5f, 0});
    old->setPosition(W / 2, 18);
    addChild(old);
    engine::MenuItem* oldButton = button("qiandai/button_get_fogod.png", kOldExchangeTag, 0, {});
    oldButton->setPosition(110, oldButton->getContentSize().height / 2 + 30);
    addMenu(oldButton);
}

// --- rows 4 on: the products ---------------------------------------------------------------------

float GXMallBagCell::getHeightWithContent(const std::string& text, float width) {
    // Rows without a name get the minimum height, with no label made for measuring.
    if (text.empty()) return kMinHeight;
    // A height of 0 lets the label grow with its wrapped lines. Font, size and alignment must stay
    // the same as for the name label in build, or the measured height would no longer fit the text
    // drawn.
    engine::Label* measured = engine::Label::create(text, kFont, 24, {width, 0}, engine::TextHAlignment::Left,
                                                    engine::TextVAlignment::Top);
    return std::max(kMinHeight, measured->getContentSize().height);
}

void GXMallBagCell::build(GXProduct* product, bool firstRow, int bagPriceIn, int bagNumberIn, int skipPriceIn,
                          int skipNumberIn) {
    bagPrice = bagPriceIn;
    bagNumber = bagNumberIn;
    skipPrice = skipPriceIn;
    skipNumber = skipNumberIn;
    const float h = getContentSize().height;
    if (firstRow) sectionPlate("商品", h);
    // The first product row carries the section plate at its top, so its name, price and button
    // sit lower.
    const float y = firstRow ? h - 100 : h - 20;
    // A null product still gives a row, with an empty name and a price of x0.
    const std::string name = product && product->getName() ? product->getName()->getString() : std::string();
    engine::Label* text = engine::Label::create(name, kFont, 24, {kTextWidth, 0}, engine::TextHAlignment::Left,
                                                engine::TextVAlignment::Top);
    text->setAnchorPoint({0, 0.5f});
    text->setPosition(20, y);
    addChild(text);
    engine::Sprite* coin = sprite(kCoin);
    coin->setAnchorPoint({0, 0.5f});
    coin->setPosition(20 + kTextWidth + 20, y);
    addChild(coin);
    engine::Label* price = label(numbered("x%i", product ? product->getPrice() : 0), 24, {0, 0.5f},
                                 {coin->getPositionX() + coin->getContentSize().width + 10, y});
    addChild(price);
    auto* face = GXItemSprite::createWithTitle("cardImage/button.png",
                                               product && product->getbtn() ? product->getbtn()->getString() : "");
    // Without its picture there is no buy button, but the name and price are already in place.
    if (!face) return;
    face->getTitleLabel()->setFontSize(22);
    // The tag is the fixed 1 that GXMall takes as "buy" on product rows; which product it is
    // follows from the cell's index.
    auto* buy = engine::MenuItemSprite::create(face, face, [this](engine::Ref*) {
        if (delegate_) delegate_->selectedsubLayerWithCell(this, 1);
    });
    buy->setTag(1);
    // 140 right of the price, but never past the row's right edge (a wide price or a narrow
    // screen would push the button and its caption off the screen).
    const float rightmost = getContentSize().width - face->getContentSize().width / 2 - 10;
    // In a row 640 wide with a button 120 wide, the limit is 640 - 60 - 10 = 570. A price at x 450
    // that is 60 wide asks for 650 and gets 570.
    buy->setPosition(std::min(price->getPositionX() + price->getContentSize().width + 140, rightmost), y);
    addMenu(buy);
}
