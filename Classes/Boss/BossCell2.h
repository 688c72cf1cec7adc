#pragma once
// The reward-rules row under the world boss lobby and the two team-war screens: a framed panel
// with the title plate "奖励规则" and the rules text on an inner box that grows with the text.
// The screen sizes the row with getHeight, then builds it (initSubLayer) and gives it the text;
// the parts follow the row's size each time the text is set.

#include <string>

#include "Framework/GXBaseTableViewCell.h"

class GXItemSprite;
namespace engine {
class Label;
class Scale9Sprite;
}  // namespace engine

class BossCell2 : public GXBaseTableViewCell {
public:
    static constexpr const char* kTitle = "奖励规则";
    static constexpr float kEmptyHeight = 100;
    static constexpr float kTextSize = 24;
    static constexpr float kSideMargin = 30;  // the text is the row's width less two of these

    GX_CREATE_FUNC(BossCell2)
    const char* kind() const override { return "BossCell2"; }

    void initSubLayer() override;
    // The boss's "award_info".
    void updateData(engine::Ref* boss) override;
    void setAwardInfo(const std::string& text);

    // The row height for `text` set `width` wide: kEmptyHeight for no text.
    static float getHeight(const std::string& text, float width);

    engine::Node* getPanel() const { return panel; }
    GXItemSprite* getTitlePlate() const { return titlePlate; }
    engine::Node* getTextBox() const { return textBox; }
    engine::Label* getAwardLabel() const { return awardLabel; }

protected:
    ~BossCell2() override = default;

private:
    // Places every part for the row's current size.
    void layout();

    // Children of the row.
    engine::Node* panel = nullptr;
    GXItemSprite* titlePlate = nullptr;
    engine::Node* textBox = nullptr;
    engine::Label* awardLabel = nullptr;
};
