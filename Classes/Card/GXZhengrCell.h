#pragma once
// An occupied line-up position: the hero card on the left (from the base row), its armour
// and stone slots in the top-right corner (taps report tags 1 and 2), three bars with the
// name, the combat power and the cosmos rates, the bond lines on one row and three skill lines
// on the lower panel. Every part hangs on the row background.

#include "Card/GXRightSpriteCell.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXZhengrCell : public GXRightSpriteCell {
public:
    static constexpr int kArmourTag = 1;
    static constexpr int kStoneTag = 2;
    static constexpr int kFirstSkillLineTag = 200;
    static constexpr int kSkillLines = 3;
    static constexpr engine::Color3B kActiveSkillColour{255, 0, 0};

    GX_CREATE_FUNC(GXZhengrCell)
    const char* kind() const override { return "GXZhengrCell"; }

    void initSubLayer() override;

    // The armour or stone card (replacing the previous one) as a button; nullptr empties the slot.
    void setSySprite(engine::Node* card, bool enabled = true);
    void setQhsSprite(engine::Node* card, bool enabled = true);
    engine::Menu* getSyMenu() const { return syMenu; }
    engine::Menu* getQhsMenu() const { return qhsMenu; }

    // Bond lines (BroadCastInfo: title and colour) side by side on one row.
    void setRelationArray(engine::Array* relations);
    // Up to three skill lines (Skill); lines without a skill are emptied.
    void setSKillArray(engine::Array* skills);

    virtual engine::Array* getRelationLalbels() const { return RelationLalbels_.get(); }
    virtual void setRelationLalbels(engine::Array* labels) { RelationLalbels_ = labels; }

    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getAttackLabel() const { return attackLabel; }
    engine::Label* getCosmoLabel() const { return cosmoLabel; }
    engine::Label* getSkillLine(int index) const;

protected:
    ~GXZhengrCell() override = default;

private:
    engine::Menu* slotMenu(engine::Menu* previous, engine::Node* card, bool enabled, int tag, float x);
    engine::Label* barWithLabel(const char* bar, float y, float fontSize, engine::Color3B colour);

    engine::RefPtr<engine::Array> RelationLalbels_;
    // Children of the background.
    engine::Menu* syMenu = nullptr;
    engine::Menu* qhsMenu = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* attackLabel = nullptr;
    engine::Label* cosmoLabel = nullptr;
};
