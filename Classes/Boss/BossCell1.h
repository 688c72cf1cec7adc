#pragma once
// The boss row of the world boss lobby: the boss picture for its state, the blood bar, the
// countdown panel before the opening, the two attack buttons with the server's captions, the
// player's action points and total damage, and ten lines each of the world's attacks, the
// player's own attacks and the damage ranking.
//
// The lobby owns the figures and the lists; the row only shows them. It never counts down
// itself (the lobby does, so a row scrolled away or recycled loses nothing), and every show
// call may come again: the boss picture and the state stamp are replaced each time, so the
// bobbing never stacks.

#include <array>
#include <string>

#include "Framework/GXBaseTableViewCell.h"
#include "engine/widgets/Control.h"

class Boss;
class GXFightRecord;
class GXTableCellDelegate;
namespace engine {
class Array;
class ControlButton;
class ControlSlider;
class Label;
class Scale9Sprite;
class Sprite;
}  // namespace engine

class BossCell1 : public GXBaseTableViewCell {
public:
    static constexpr float kHeight = 960;
    static constexpr float kRowHeight = 1010;  // what the lobby reports for the row
    static constexpr int kLineCount = 10;
    static constexpr int kAttackOneTag = 0;
    static constexpr int kAttackThreeTag = 1;
    static constexpr float kBloodBarRange = 1000;
    static constexpr int kDimmedOpacity = 111;
    static constexpr const char* kCountdownTitle = "开启倒计时";

    GX_CREATE_FUNC(BossCell1)
    const char* kind() const override { return "BossCell1"; }

    void initSubLayer() override;
    // Picture, captions, state stamp and blood bar of the boss.
    void updateData(engine::Ref* boss) override;
    // The countdown panel: hidden unless the boss is not yet open, then the time to the opening.
    void updateTime(Boss* boss);

    // Entry i of each list goes to line i; lines past the list's end are emptied. World lines
    // take their record's scale (less when the line would not fit the row's width) and a row
    // as tall; when larger lines leave no room for all, the newest that fit are shown. The
    // last one pulses when asked (new lines came).
    void setWorldLines(engine::Array* records, bool pulseLast);
    void setMyLines(engine::Array* records);
    void setTopLines(engine::Array* records);
    void setMyTotal(int total);
    void setActionPointText(const std::string& text);

    // Who hears the attack buttons (the lobby): the button's tag.
    void setCellDelegate(GXTableCellDelegate* delegate) { cellDelegate = delegate; }

    engine::Sprite* getBossSprite() const { return bossSprite; }
    engine::Sprite* getStateStamp() const { return stateStamp; }
    engine::ControlSlider* getBloodBar() const { return bloodBar; }
    engine::Label* getBloodLabel() const { return bloodLabel; }
    engine::Node* getCountdownPanel() const { return countdownPanel; }
    engine::Label* getCountdownLabel() const { return countdownLabel; }
    engine::ControlButton* getAttackButton(int tag) const { return tag == kAttackOneTag ? attackOne : attackThree; }
    engine::Label* getAttackCaption(int tag) const { return tag == kAttackOneTag ? captionOne : captionThree; }
    engine::Label* getMyTotalLabel() const { return myTotalLabel; }
    engine::Label* getActionPointLabel() const { return actionPointLabel; }
    engine::Label* getWorldLine(int i) const { return worldLines[i]; }
    engine::Label* getMyLine(int i) const { return myLines[i]; }
    engine::Label* getTopLine(int i) const { return topLines[i]; }

protected:
    ~BossCell1() override = default;

private:
    using Lines = std::array<engine::Label*, kLineCount>;

    engine::ControlButton* attackButton(const char* file, int tag, float x, engine::Label*& caption);
    void attackClicked(engine::Ref* sender, engine::ControlEvent event);
    void showBossPicture(Boss* boss);
    void showBloodBar(Boss* boss);
    // Title and colour of entry first + i into line i; returns the lines that got an entry.
    static int fillLines(Lines& lines, engine::Array* records, size_t first);

    GXTableCellDelegate* cellDelegate = nullptr;

    // Children of the row.
    engine::Sprite* bossSprite = nullptr;
    engine::Sprite* stateStamp = nullptr;
    engine::ControlSlider* bloodBar = nullptr;
    engine::Label* bloodLabel = nullptr;  // inside the bar
    engine::ControlButton* attackOne = nullptr;
    engine::ControlButton* attackThree = nullptr;
    engine::Label* captionOne = nullptr;  // inside their buttons
    engine::Label* captionThree = nullptr;
    engine::Label* myTotalLabel = nullptr;
    engine::Label* actionPointLabel = nullptr;
    engine::Node* countdownPanel = nullptr;
    engine::Label* countdownLabel = nullptr;  // inside the panel
    Lines worldLines{};
    Lines myLines{};
    Lines topLines{};
};
