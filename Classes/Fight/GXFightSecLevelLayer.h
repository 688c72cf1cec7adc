#pragma once
// The stages of one story area or one timed event. Touching a stage asks for its fight; the
// answer is played in a fight scene pushed over the hub, or, when the stage has a story
// dialogue before the fight, handed to the hub, which plays the dialogue and then the fight.
// When the fight (and the dialogue after it) is over the list refreshes; finishing the last
// stage of the frontier area returns to the area list by itself.
//
// The tutorial: the list registers with the overlay whenever it enters the stage. A step
// that touches a stage (2, 5, 7, 30) sets guideTouched; the overlay hides over the fight and
// the step advances when the list reappears after it. While guideTouched is set the list
// ignores further touching steps (a tap on the hidden overlay must not start a second fight).

#include <string>

#include "Framework/GXSegmentTableLayer.h"
#include "Model/Part.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
}

class GXFightSecLevelLayer : public GXSegmentTableLayer {
public:
    static constexpr int kStoryType = 0;
    static constexpr int kEventType = 2;
    static constexpr int kInfoLabelTag = 1100;
    static constexpr float kRowPitch = 138;
    static constexpr float kInfoRowHeight = 360;
    static constexpr const char* kTalkAllFinish = "TALK_ALL_FINISH_NOTIFICATION";
    static constexpr const char* kBackImage = "cardImage/button2_back.png";

    GX_CREATE_FUNC(GXFightSecLevelLayer)
    // The list of a part's stages with its title ("闯关-%s" or "活动-%s").
    static GXFightSecLevelLayer* createWithData(int passLevel, Part* part, int partType, int currentLevel);
    bool init() override;
    const char* kind() const override { return "GXFightSecLevelLayer"; }

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    virtual Part* getPart() const { return part_.get(); }
    virtual void setPart(Part* part) { part_ = part; }
    virtual int getPassLevel() const { return passLevel; }
    virtual void setPassLevel(int level) { passLevel = level; }
    virtual int getPartType() const { return partType; }
    virtual void setPartType(int type) { partType = type; }
    virtual int getcurrentLevel() const { return currentLevel; }
    virtual void setcurrentLevel(int level) { currentLevel = level; }

    void layoutSubLayers() override;
    void segmentSelectedClick(int index) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;
    void layerDidAppear() override;
    void userDataUpdate() override;
    void guideAction(int step) override;
    void onEnter() override;
    // After the fight and its dialogue ("TALK_ALL_FINISH_NOTIFICATION").
    void updateDateToUIWithJsonValue();

    bool isFightPending() const { return fightPending; }
    engine::Label* getTitleLabel() const { return titleLabel; }

protected:
    ~GXFightSecLevelLayer() override;

private:
    engine::Array* stages() const { return part_ ? part_->getSub() : nullptr; }
    // What a touch of that stage row does: asks for its fight (nothing while one is asked for).
    void touchStage(int row);
    size_t stageCount() const;
    bool hasInfoRow() const;
    void stopObserving();
    void userDataUpdateLater(float) { userDataUpdate(); }
    void layerDidAppearLater(float) { layerDidAppear(); }

    engine::RefPtr<Part> part_;
    int passLevel = 0;
    int partType = kStoryType;
    int currentLevel = 0;
    int selectedRow = 0;
    bool fightPending = false;
    bool guideTouched = false;
    engine::Label* titleLabel = nullptr;  // a child
};
