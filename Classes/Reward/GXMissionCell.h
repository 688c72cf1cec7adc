#pragma once
// A mission row: a panel with the mission's title and text, the mission's card (top left), an
// optional target card with "任务目标！" (bottom left), the reward (an item picture with
// "奖励" and "x<count>"), the state mark, and the collect button (tag 1) while the award waits.
// Both cards are shown only (their menus disabled).

#include <string>

#include "Framework/GXBaseTableViewCell.h"

class GXTableCellDelegate;
namespace engine {
class Label;
class Menu;
class Node;
class Scale9Sprite;
class Sprite;
}  // namespace engine

class GXMissionCell : public GXBaseTableViewCell {
public:
    static constexpr int kCollectTag = 1;
    static constexpr int kFaceTag = 2;
    static constexpr int kMarkTag = 1113;
    static constexpr const char* kCollectImage = "homeImage/jjc_button_1.png";

    GX_CREATE_FUNC(GXMissionCell)
    const char* kind() const override { return "GXMissionCell"; }

    void initSubLayer() override;
    void setFaceWithGXCardBt(engine::Node* card, bool enabled);
    void setFace2WithGXCardBt(engine::Node* card, bool enabled);
    // The reward picture (none: no picture) and its count text (empty: no count).
    void setAwardSprite(engine::Node* card, const std::string& text);
    // 0 new, 1 in progress, 2 done (collect button), 3 collected; other states change nothing.
    void setRightNodeState(int state);
    void menuTouch(engine::Ref* item);

    void setDelegate(GXTableCellDelegate* delegate) { delegate_ = delegate; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getTextLabel() const { return textLabel; }
    engine::Menu* getFaceMenu() const { return faceMenu; }
    engine::Menu* getFace2Menu() const { return face2Menu; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }
    engine::Label* getCountLabel() const { return countLabel; }
    engine::Sprite* getStateMark() const;

protected:
    ~GXMissionCell() override = default;

private:
    // A disabled-or-not menu of one card item, replacing `previous`.
    engine::Menu* cardMenu(engine::Menu* previous, engine::Node* card, bool enabled, engine::Point anchor,
                           engine::Point position);

    GXTableCellDelegate* delegate_ = nullptr;
    // Children.
    engine::Scale9Sprite* panel = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Label* textLabel = nullptr;
    engine::Menu* faceMenu = nullptr;
    engine::Menu* face2Menu = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::Node* rewardCard = nullptr;
    engine::Label* rewardCaption = nullptr;
    engine::Label* countLabel = nullptr;
};
