#pragma once
// The panel over the arena's list (W × 180): the logo, the player's own card, "我的排名" with
// the rank digits, the award button with its rank caption ("第%d名奖励") and the arena's
// notice under the logo, and the ranking and award-rules buttons. Its buttons report their tag
// to the arena (kAwardTag collects the rank award, kRankListTag opens the ranking float,
// kRulesTag the award rules); the award button does so however often it is rebuilt.

#include <functional>
#include <string>

#include "engine/layers/Layer.h"

class Athletics;
namespace engine {
class Label;
class LabelAtlas;
class Menu;
class MenuItem;
}  // namespace engine

class GXArenaHeadLayer : public engine::LayerColor {
public:
    static constexpr float kHeight = 180;
    static constexpr int kAwardTag = 0;
    static constexpr int kRankListTag = 1;
    static constexpr int kRulesTag = 2;
    static constexpr const char* kAwardDueImage = "homeImage/jjc_button_1.png";
    static constexpr const char* kNoAwardImage = "homeImage/jjc_button_2.png";
    static constexpr const char* kMyRankText = "我的排名";

    GX_CREATE_FUNC(GXArenaHeadLayer)
    // Clear (the panel is its pictures).
    bool init() override { return LayerColor::init({0, 0, 0, 0}, {0, 0}); }
    const char* kind() const override { return "GXArenaHeadLayer"; }

    // Builds the panel in its content size (W × kHeight; set it first).
    void layoutSubLayer();
    // Hears the buttons (selectedAwardButtonClick of the arena).
    void setButtonAction(std::function<void(int tag)> action) { buttonAction = std::move(action); }

    // The award button for the arena record: collectable ("第%d名奖励" when the record names
    // the rank; otherwise the caption keeps its text) or not (no caption).
    void updatejiangliButton(Athletics* arena);
    // The player's own card, shown without action; nullptr removes it.
    void setRightTopBtWithSprite(engine::Node* card);
    // The rank digits next to "我的排名", replacing the old ones; nullptr removes them.
    void setLevelLabelWithLabel(engine::LabelAtlas* rank);
    // The caption under the logo (the arena's notice).
    void setNotice(const std::string& text);

    engine::MenuItem* getAwardButton() const { return awardButton; }
    engine::Label* getAwardRankLabel() const { return awardRankLabel; }
    engine::Label* getNoticeLabel() const { return noticeLabel; }
    engine::LabelAtlas* getRankLabel() const { return rankLabel; }
    engine::Node* getOwnCard() const { return ownCard; }

protected:
    ~GXArenaHeadLayer() override = default;

private:
    engine::MenuItem* button(const char* file, int tag);

    std::function<void(int tag)> buttonAction;
    // Children.
    engine::Menu* awardMenu = nullptr;
    engine::MenuItem* awardButton = nullptr;
    engine::Label* awardRankLabel = nullptr;
    engine::Label* noticeLabel = nullptr;
    engine::LabelAtlas* rankLabel = nullptr;
    engine::Menu* ownCardMenu = nullptr;
    engine::Node* ownCard = nullptr;
};
