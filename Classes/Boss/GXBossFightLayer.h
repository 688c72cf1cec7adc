#pragma once
// The playback of one attack on the world boss: the fight playback with the boss's blood bar
// above the band, a damage counter (the left running total under the caption "boss/t_harm.png")
// in place of the two-sided score, and a shorter ending: after the last bout the bonus goes
// straight to the result, with no score screen. A boss that survives gets no banner and no
// sound, only the damage dealt in the middle of the screen; a kill drops "boss/killboss.png"
// with the gains.
//
// The blood shown is the blood at the start less what the counter has counted, never below 0;
// it is worked out again at every phase and on every tick of the counter. Without a known
// maximum the bar stays hidden.

#include "Fight/GXFightFloatLayer1.h"

class GXBossFightLayer : public GXFightFloatLayer1 {
public:
    static constexpr const char* kDamageCaption = "boss/t_harm.png";
    static constexpr const char* kKillBanner = "boss/killboss.png";
    static constexpr float kBloodBarRange = 1000;
    static constexpr float kResultDelay = 1;  // from the bonus to the result

    GX_CREATE_FUNC(GXBossFightLayer)
    const char* kind() const override { return "GXBossFightLayer"; }

    // "boss_blood" (at the start of this fight) and "boss_blood_max" of the attack answer.
    void setBossBlood(int blood, int bloodMax);
    // The blood shown now.
    int getBossBlood() const { return bossBlood; }
    engine::ControlSlider* getBloodBar() const { return bloodBar.get(); }
    engine::Label* getBloodLabel() const { return bloodLabel.get(); }
    engine::Sprite* getDamageCaption() const { return damageCaption.get(); }

    void initBaseLayer() override;
    void setFloatLayerType(int type) override;
    void initFightHeader(float fade) override;
    void updateLeftTotalFightValueAnimation(float dt) override;
    void boutEntryAnimation() override;
    void smallCosmosAnimationfinish(int side) override;
    void cardfightEndAnimation() override;
    void calculateResultAnimation2() override;
    void allFightDidFinish(float dt = 0) override;
    void showLoseScreen() override;
    void jumpAniamtionClick(engine::Ref* sender) override;
    std::string winBannerImage() const override { return kKillBanner; }

protected:
    ~GXBossFightLayer() override = default;

private:
    void updateBlood();
    void finishBouts();

    int bossBloodAtStart = 0;
    int bossBlood = 0;
    int bossBloodMax = 0;
    bool bloodShown = false;  // the opening shows the bar
    engine::RefPtr<engine::ControlSlider> bloodBar;
    engine::RefPtr<engine::Label> bloodLabel;  // a child of the bar
    engine::RefPtr<engine::Sprite> damageCaption;
};
