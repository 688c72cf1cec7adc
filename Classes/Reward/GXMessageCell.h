#pragma once
// A mailbox row: the attached item's card, the message text and its time, and a state mark
// (unread, read, collected) or, while an attachment waits, the button "领取" (tag 1).

#include <string>

#include "Framework/GXBaseTableViewCell.h"

class GXItemSprite;
class GXTableCellDelegate;
namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

class GXMessageCell : public GXBaseTableViewCell {
public:
    static constexpr int kCollectTag = 1;
    static constexpr float kMinHeight = 126;

    GX_CREATE_FUNC(GXMessageCell)
    const char* kind() const override { return "GXMessageCell"; }

    void initSubLayer() override;
    void rightSpriteWithGXCardBt(engine::Node* card, bool enabled);
    // 0 unread, 1 read, 2 attachment waiting (button), 3 collected; other states change nothing.
    void setRightNodeState(int state);
    // The row height for a message text at that width: "Helvetica" 24 plus 50, at least 126.
    static float getHeightWithContent(const std::string& text, float width);
    void menuTouch(engine::Ref* item);

    void setDelegate(GXTableCellDelegate* delegate) { delegate_ = delegate; }
    int rowIndex = -1;
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getTimeLabel() const { return timeLabel; }
    engine::Menu* getCardMenu() const { return cardMenu; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }
    engine::Sprite* getReadMark() const { return readMark; }
    engine::Sprite* getUnreadMark() const { return unreadMark; }
    engine::Sprite* getDoneMark() const { return doneMark; }

protected:
    ~GXMessageCell() override = default;

private:
    GXTableCellDelegate* delegate_ = nullptr;
    // Children.
    engine::Label* titleLabel = nullptr;
    engine::Label* timeLabel = nullptr;
    engine::Menu* cardMenu = nullptr;
    engine::Menu* buttonMenu = nullptr;
    GXItemSprite* buttonPicture = nullptr;
    engine::Sprite* readMark = nullptr;
    engine::Sprite* unreadMark = nullptr;
    engine::Sprite* doneMark = nullptr;
};
