#pragma once
// A row of the stage lists: a stretched background with the title in the middle, and where the
// row calls for them a face card on the left, the action-point cost and the tries left at the
// top right, the possible rewards at the bottom right, an info text and a progress marker.
// Every part but the background and the title is cleared by clearContent before a row is
// filled again (cells are reused).

#include "Framework/GXBaseTableViewCell.h"
#include "engine/actions/Action.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
}  // namespace engine
class GXCardBt;
class Equip;

class GXOtherTaskCell : public GXBaseTableViewCell {
public:
    static constexpr float kRowHeight = 128;
    // Marker kinds.
    static constexpr int kMarkerStory = 1, kMarkerDungeon = 2, kMarkerEvent = 3;

    GX_CREATE_FUNC(GXOtherTaskCell)
    // A cell for rows of this width.
    static GXOtherTaskCell* createWithWidth(float width);
    const char* kind() const override { return "GXOtherTaskCell"; }
    void initSubLayer() override;

    virtual engine::Action* getNewAction() const { return NewAction_.get(); }
    virtual void setNewAction(engine::Action* action) { NewAction_ = action; }

    void clearContent();
    void setTitle(const std::string& text);
    void setCost(int actionPoints);
    void setTriesLeft(int tries);
    void setInfo(const std::string& text);
    void setRightFaceSprite(GXCardBt* card);
    // One small picture per award (Equip records), in a menu that takes no touches.
    void setMenuItemWithArray(engine::Array* awards);
    void setNewstartSprite(int kind, int state);
    // The looping light over a new story marker.
    void runNewAction();
    static engine::MenuItem* createMenuItemWithType(Equip* award);

    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getCostLabel() const { return costLabel; }
    engine::Label* getTriesLabel() const { return triesLabel; }
    engine::Label* getInfoLabel() const { return infoLabel; }
    GXCardBt* getFaceCard() const { return faceCard; }
    engine::Sprite* getMarker() const { return marker; }
    engine::Sprite* getLight() const { return light; }
    engine::Menu* getAwardMenu() const { return awardMenu; }

protected:
    ~GXOtherTaskCell() override = default;

private:
    float width_ = 640;
    // Children, owned by the graph.
    engine::Label* titleLabel = nullptr;
    engine::Label* costLabel = nullptr;
    engine::Label* triesLabel = nullptr;
    engine::Label* infoLabel = nullptr;
    GXCardBt* faceCard = nullptr;
    engine::Sprite* marker = nullptr;
    engine::Sprite* light = nullptr;
    engine::Menu* awardMenu = nullptr;
    engine::RefPtr<engine::Action> NewAction_;
};
