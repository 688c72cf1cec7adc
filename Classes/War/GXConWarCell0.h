#pragma once
// The main panel of the two team-war screens (960 high): the two sides' columns under their
// captions, the two totals around "vs", the eight latest fight lines, ten ranking rows a side
// (the constellation war's), the player plate (class, wins, streak), the attack button, the
// cooldown label, and the phase display: the countdown panel before the start, the end
// countdown while the war runs, the result once it is over.
//
// The screen owns every figure; the panel only shows them, so each setter may come again
// (columns are rebuilt, lines past a list's end are emptied) and a recycled panel loses
// nothing.

#include <array>
#include <string>
#include <vector>

#include "Framework/GXBaseTableViewCell.h"
#include "engine/widgets/Control.h"

class GXTableCellDelegate;
namespace engine {
class Array;
class ControlButton;
class Label;
class LabelAtlas;
class Sprite;
}  // namespace engine

// One entry of a side's column: a player (face card from sort and face) or, in the
// constellation war, a sign (its emblem from the sign's id).
struct GXWarColumnEntry {
    bool sign = false;
    int id = 0;  // the sign's id, 1..12
    int sort = 0;
    int face = 0;
    std::string name;
    int score = 0;
};

class GXConWarCell0 : public GXBaseTableViewCell {
public:
    static constexpr float kHeight = 960;
    static constexpr int kAttackTag = 2;
    static constexpr int kFightLineCount = 8;
    static constexpr int kRankingRowCount = 10;
    static constexpr float kColumnScale = 0.7f;
    static constexpr const char* kCountdownTitle = "活动开启倒计时";

    GX_CREATE_FUNC(GXConWarCell0)
    const char* kind() const override { return "GXConWarCell0"; }

    void initSubLayer() override;

    // The columns: the previous entries are removed first.
    void setLeftItem(const std::vector<GXWarColumnEntry>& entries);
    void setRightItem(const std::vector<GXWarColumnEntry>& entries);
    // The plate shows only for an enrolled player (a class name that is not empty).
    void setClassNameInfo(const std::string& className, int winTotal, int winAgain);
    void setMyClVisible(bool visible);
    // Row i shows line i (the oldest at the top); the newest line's left half pulses once when
    // asked (new lines came while the war runs).
    void udpateFightAttack(engine::Array* lines, bool pulseNewest);
    // Ranking rows from GXFightRecord lines; rows past the list's end are emptied.
    void updateTopList1(engine::Array* lines);
    void updateTopList2(engine::Array* lines);
    void setTotals(int total1, int total2);
    // The phase display for `seconds` to the next phase change in `state` (0, 1, 2).
    void updateTime(int seconds, int state, const std::string& result);
    // The cooldown label: hidden and empty for no cooldown, else "冷却时间 %ds".
    void setCooldown(int seconds);

    // Who hears the attack button (the screen): the button's tag.
    void setCellDelegate(GXTableCellDelegate* delegate) { cellDelegate = delegate; }

    engine::ControlButton* getAttackButton() const { return attackButton; }
    engine::LabelAtlas* getTotal1Label() const { return total1Label; }
    engine::LabelAtlas* getTotal2Label() const { return total2Label; }
    engine::Label* getEndCountdownLabel() const { return endCountdownLabel; }
    engine::Node* getCountdownPanel() const { return countdownPanel; }
    engine::Label* getCountdownTitle() const { return countdownTitle; }
    engine::Label* getTimeLabel() const { return timeLabel; }
    engine::Label* getResultLabel() const { return resultLabel; }
    engine::Node* getPlate() const { return plate; }
    engine::Label* getClassLabel() const { return classLabel; }
    engine::Label* getWinTotalLabel() const { return winTotalLabel; }
    engine::Label* getWinAgainLabel() const { return winAgainLabel; }
    engine::Label* getCooldownLabel() const { return cooldownLabel; }
    engine::Label* getFightLeft(int i) const { return fightLeft[i]; }
    engine::Label* getFightRight(int i) const { return fightRight[i]; }
    engine::Label* getRankLeft(int i) const { return rankLeft[i]; }
    engine::Label* getRankRight(int i) const { return rankRight[i]; }
    const std::vector<engine::Node*>& getLeftColumn() const { return leftColumn; }
    const std::vector<engine::Node*>& getRightColumn() const { return rightColumn; }

protected:
    ~GXConWarCell0() override = default;

private:
    void attackClicked(engine::Ref* sender, engine::ControlEvent event);
    void setColumn(const std::vector<GXWarColumnEntry>& entries, bool left);
    static void fillRankingRows(std::array<engine::Label*, kRankingRowCount>& rows, engine::Array* lines);

    GXTableCellDelegate* cellDelegate = nullptr;

    // Children of the panel.
    engine::ControlButton* attackButton = nullptr;
    engine::Sprite* vsSprite = nullptr;
    engine::LabelAtlas* total1Label = nullptr;
    engine::LabelAtlas* total2Label = nullptr;
    engine::Label* endCountdownLabel = nullptr;
    engine::Node* countdownPanel = nullptr;
    engine::Label* countdownTitle = nullptr;  // inside the panel
    engine::Label* timeLabel = nullptr;       // inside the panel
    engine::Label* resultLabel = nullptr;     // inside the panel
    engine::Node* plate = nullptr;
    engine::Label* classLabel = nullptr;
    engine::Label* winTotalLabel = nullptr;
    engine::Label* winAgainLabel = nullptr;
    engine::Label* cooldownLabel = nullptr;
    std::array<engine::Label*, kFightLineCount> fightLeft{};
    std::array<engine::Label*, kFightLineCount> fightRight{};
    std::array<engine::Label*, kRankingRowCount> rankLeft{};
    std::array<engine::Label*, kRankingRowCount> rankRight{};
    std::vector<engine::Node*> leftColumn;  // cards or emblems and their labels
    std::vector<engine::Node*> rightColumn;
};
