#pragma once
// The rows of the shop's list. Each is built once for its size (set the content size first)
// from the shop's figures and reports its buttons' tags to its delegate:
//   GXMallStoneCell   row 0: the luck boxes with their draw buttons (tags 1, 2, 3);
//   GXMallEquipCell   row 1: the player's war souls and fragments;
//   GXMallRoleCell    row 2: three hero exchanges (tags 0, 1, 2);
//   GXMallEquip1Cell  row 3: three armour exchanges (tags 0, 1, 2), the god exchange (10) and,
//                     when offered, the old-card exchange (11);
//   GXMallBagCell     rows 4 on: one server-defined product (tag 1).
// A draw or exchange button carries a badge with how many the player can afford (the
// matching currency divided by the price; "99+" above 99, none below 1).

#include <array>
#include <string>

#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXTableCellDelegate.h"

class GXImageTextItem;
class GXProduct;
namespace engine {
class Label;
class MenuItem;
}  // namespace engine

// The shop's prices by key ("m1", "m10", "z10", "r1".."r3", "e1".."e3"); 0 for a key without one.
struct GXMallPrices {
    int m1 = 0, m10 = 0, z10 = 0;
    bool hasZ10 = false;
    std::array<int, 3> r{}, e{};
};

class GXMallCell : public GXBaseTableViewCell {
public:
    static constexpr const char* kBadgePicture = "homeImage/ico_new_msg.png";
    void setCellDelegate(GXTableCellDelegate* delegate) { delegate_ = delegate; }
    // The affordable count shown on a button: currency / price, none for a price of 0 or less.
    static int affordable(int currency, int price) { return price > 0 ? currency / price : 0; }
    static std::string badgeText(int count) { return count > 99 ? "99+" : std::to_string(count); }

protected:
    // A button of this picture reporting `tag`, with the badge at `badgeAt` when count >= 1.
    engine::MenuItem* button(const std::string& picture, int tag, int count, engine::Point badgeAt);
    // The section plate with its title (raised by 4), hung from `top`.
    engine::Node* sectionPlate(const std::string& title, float top);
    void addMenu(engine::MenuItem* item);

    GXTableCellDelegate* delegate_ = nullptr;
};

class GXMallStoneCell : public GXMallCell {
public:
    GX_CREATE_FUNC(GXMallStoneCell)
    const char* kind() const override { return "GXMallStoneCell"; }
    // Two boxes with luckLayout 2 or without a priced "z10", else three.
    void build(const GXMallPrices& prices, bool isFirst, const std::string& description, int luckLayout);
};

class GXMallEquipCell : public GXMallCell {
public:
    GX_CREATE_FUNC(GXMallEquipCell)
    const char* kind() const override { return "GXMallEquipCell"; }
    void build();  // from the user's currencies
};

class GXMallCardBaseCell : public GXMallCell {
public:
    // Three exchange columns of heroes (`hero`) or armour, priced from `prices`.
    void buildColumns(const std::string& title, bool hero, const std::array<int, 3>& prices);

protected:
    float lastPriceY = 0;
};

class GXMallRoleCell : public GXMallCardBaseCell {
public:
    GX_CREATE_FUNC(GXMallRoleCell)
    const char* kind() const override { return "GXMallRoleCell"; }
    void build(const GXMallPrices& prices) { buildColumns("战魂兑换辉铠使", true, prices.r); }
};

class GXMallEquip1Cell : public GXMallCardBaseCell {
public:
    static constexpr int kGodExchangeTag = 10;
    static constexpr int kOldExchangeTag = 11;
    GX_CREATE_FUNC(GXMallEquip1Cell)
    const char* kind() const override { return "GXMallEquip1Cell"; }
    void build(const GXMallPrices& prices, bool exchangeOld);
};

class GXMallBagCell : public GXMallCell {
public:
    static constexpr float kTextWidth = 320;
    static constexpr float kMinHeight = 130;
    GX_CREATE_FUNC(GXMallBagCell)
    const char* kind() const override { return "GXMallBagCell"; }
    // The first product row (row 4) carries the section title "商品".
    void build(GXProduct* product, bool firstRow, int bagPrice, int bagNumber, int skipPrice, int skipNumber);
    // The name's height at this width in "Helvetica-Bold" 24, at least 130 (130 for none).
    static float getHeightWithContent(const std::string& text, float width);

    int bagPrice = 0, bagNumber = 0, skipPrice = 0, skipNumber = 0;  // kept, not shown
};
