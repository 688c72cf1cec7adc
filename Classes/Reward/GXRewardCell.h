#pragma once
// The list row of the awards screen, the sign-in float and the recharge screens. The owner sets
// the cell's size and builds one of its forms:
//   - the award form (initSubLayer): a gold line, the title, the card on the left
//     (rightSpriteWithGXCardBt), a collect button (tag 1) and the state marks
//     (setRightNodeState); resetPostionForSignIn moves it into the sign-in float's layout;
//   - the product form (productLayer): a dotted line, the title, the description under it
//     (the state label), a buy button (tag 1) whose caption the owner writes;
//   - the VIP banner form (vipLayer): one text with a VIP badge after it (setPayVip).
// Every view member stays empty until its form builds it. Buttons report their tags to the
// delegate (the card item reports tag 2). The owner puts the row's Award in the user object.

#include <string>

#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXTableCellDelegate.h"

class GXItemSprite;
namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

class GXRewardCell : public GXBaseTableViewCell {
public:
    static constexpr int kButtonTag = 1;
    static constexpr int kCardTag = 2;
    static constexpr int kGoldLineTag = 2000001;
    static constexpr int kPendingMarkTag = 1111;
    static constexpr int kReachedMarkTag = 1112;
    static constexpr float kTitleX = 140;

    GX_CREATE_FUNC(GXRewardCell)
    const char* kind() const override { return "GXRewardCell"; }

    // The award form.
    void initSubLayer() override;
    // The product form.
    void productLayer();
    // The VIP banner form.
    void vipLayer();

    // Replaces the card on the left: `card` as a menu item (tag 2) hung from (20, h - 10),
    // touchable when `enabled`. An Award with Light set in the user object makes it glow.
    void rightSpriteWithGXCardBt(engine::Node* card, bool enabled);
    // The award's Status: 0 pending, 1 can be collected, 2 collected.
    void setRightNodeState(int state);
    // The sign-in float's layout of the award form (horizontal moves, black title).
    void resetPostionForSignIn();
    // Replaces the VIP badge; nullptr only removes it. Placed after the VIP label's text.
    void setPayVip(engine::Sprite* badge);
    // The product form's title and description; without a description the title is centred.
    // The price is not shown.
    void setPricePointWithData(int price, const std::string& description);
    void setNextVipInfo(const std::string&) {}

    // The height of `text` in "Helvetica-Bold" of that size wrapped to `width`; 0 for none.
    static float getHeightWithContent(const std::string& text, float width, float fontSize);

    void menuTouch(engine::Ref* item);

    void setCellDelegate(GXTableCellDelegate* delegate) { delegate_ = delegate; }
    int rowKey = 0;
    int rowIndex = 0;

    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getStateLabel() const { return stateLabel; }
    GXItemSprite* getProductButton() const { return productButton; }
    engine::Label* getVipLabel() const { return vipLabel; }
    engine::Menu* getCardMenu() const { return cardMenu; }
    engine::Sprite* getDoneMark() const { return doneMark; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }
    engine::Sprite* getVipBadge() const { return vipBadge; }

protected:
    ~GXRewardCell() override = default;

private:
    engine::Sprite* addMark(const char* file, int tag, engine::Point position);

    GXTableCellDelegate* delegate_ = nullptr;
    // Children.
    engine::Label* titleLabel = nullptr;
    engine::Label* stateLabel = nullptr;
    GXItemSprite* productButton = nullptr;
    engine::Label* vipLabel = nullptr;
    engine::Menu* cardMenu = nullptr;
    engine::Sprite* doneMark = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::Sprite* vipBadge = nullptr;
};
