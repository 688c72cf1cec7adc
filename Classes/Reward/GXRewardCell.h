#pragma once
// The list row of the awards screen, the sign-in float and the recharge screens. The owner
// sets the cell's size, then builds one form:
// - the award form (initSubLayer): the award's card on the left (tag 2), its title, a state
//   mark and the collect button (tag 1) on the right; resetPostionForSignIn moves its parts
//   for the narrower rows of the sign-in float;
// - the product form (productLayer): title, description and a buy button (tag 1);
// - the VIP banner form (vipLayer): one text with a badge after it.
// Buttons report their tags to the delegate. The owner sets the row's Award as the cell's
// user object; the card item reads its Light.

#include <string>

#include "Framework/GXBaseTableViewCell.h"
#include "engine/menu/MenuItem.h"

class GXItemSprite;
class GXTableCellDelegate;
namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

class GXRewardCell : public GXBaseTableViewCell {
public:
    static constexpr int kCollectTag = 1;
    static constexpr int kCardTag = 2;
    static constexpr int kGoldLineTag = 2000001;
    static constexpr int kPendingMarkTag = 1111;
    static constexpr int kTickMarkTag = 1112;
    static constexpr int kSignInMenuPriority = -130;
    static constexpr const char* kCollectImage = "cardImage/button_get_award.png";
    static constexpr const char* kDoneImage = "cardImage/ico_finish_end.png";
    static constexpr const char* kPendingImage = "cardImage/ico_finish_no.png";
    static constexpr const char* kTickImage = "cardImage/ico_finish_yes.png";

    GX_CREATE_FUNC(GXRewardCell)
    const char* kind() const override { return "GXRewardCell"; }

    // --- forms ----------------------------------------------------------------------------
    void initSubLayer() override;  // the award form
    void productLayer();
    void vipLayer();

    // --- the award form -------------------------------------------------------------------
    // The row's card as a button (tag 2) in the top-left corner, replacing the previous one;
    // a highlighted award (Light ≠ 0) gets the focus animation over it.
    void rightSpriteWithGXCardBt(engine::Node* card, bool enabled);
    // The row card of the award and message rows: `card` as a menu item (tag 2) at the cell's
    // top left, in a menu of its own replacing `previous`, with the focus animation over it
    // when highlighted. nullptr for no card.
    static engine::Menu* placeCardMenu(engine::Node* cell, engine::Menu* previous, engine::Node* card, bool enabled,
                                       bool highlighted, engine::MenuCallback touched);
    // 0 pending, 1 collectable (button shown), 2 collected (done mark); others only hide the
    // done mark.
    void setRightNodeState(int state);
    void resetPostionForSignIn();

    // --- the product and VIP forms --------------------------------------------------------
    void setPricePointWithData(const std::string& price, const std::string& description);
    void setPayVip(engine::Sprite* sprite);
    void setNextVipInfo(const std::string&) {}

    // The height of `text` in "Helvetica-Bold" of fontSize wrapped to `width`; 0 for none.
    static float getHeightWithContent(const std::string& text, float width, float fontSize);

    void menuTouch(engine::Ref* item);

    void setDelegate(GXTableCellDelegate* delegate) { delegate_ = delegate; }
    GXTableCellDelegate* getDelegate() const { return delegate_; }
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
    GXTableCellDelegate* delegate_ = nullptr;
    // Children, none until a form builds them.
    engine::Label* titleLabel = nullptr;
    engine::Label* stateLabel = nullptr;
    GXItemSprite* productButton = nullptr;
    engine::Label* vipLabel = nullptr;
    engine::Menu* cardMenu = nullptr;
    engine::Sprite* doneMark = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::Sprite* vipBadge = nullptr;
};
