#pragma once
// The stage screen, a hub tab with three tabs: story areas ("闯关"), dungeons ("副本") and timed
// events ("活动"). An area or an event opens the list of its stages; a dungeon row asks for its
// fight at once, and the answer is played in a fight scene pushed over the hub.
//
// The story and dungeon lists are kept in the stored settings ("gx_fight_cache_data",
// "gx_fight_cache_copy") and shown from there at once on later visits: the story list then
// asks nothing, the dungeon list still asks the server with "?cache=1" so that the envelope
// (action points, tries) is current. A new data version from the server empties both.
//
// The tutorial: the screen registers with the overlay whenever it enters the stage and acts
// at steps 0, 1, 23-26; the end of the tutorial (the hub's open-first-area flag) makes it
// open its first area by itself as soon as the areas are shown.

#include <string>

#include "Framework/GXSegmentTableLayer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXOtherTaskCell;

class GXFightLayer : public GXSegmentTableLayer {
public:
    enum Tab { kStoryTab = 0, kDungeonTab = 1, kEventTab = 2 };
    static constexpr const char* kStoryCacheKey = "gx_fight_cache_data";
    static constexpr const char* kDungeonCacheKey = "gx_fight_cache_copy";
    static constexpr const char* kFightTag = "4";
    static constexpr const char* kCachedDungeonTag = "10";
    static constexpr float kRowPitch = 138;
    static constexpr const char* kNoDungeonText =
        "副本还未开启！开启条件：闯关中打败特殊卡牌，会开启相应的副本。";

    GX_CREATE_FUNC(GXFightLayer)
    bool init() override;
    const char* kind() const override { return "GXFightLayer"; }

    virtual engine::Array* getParyCopys() const { return paryCopys_.get(); }
    virtual void setParyCopys(engine::Array* copies) { paryCopys_ = copies; }
    virtual engine::Array* getAreasArray() const { return areasArray_.get(); }
    virtual void setAreasArray(engine::Array* areas) { areasArray_ = areas; }
    virtual engine::Array* getAtcArray() const { return atcArray_.get(); }
    virtual void setAtcArray(engine::Array* events) { atcArray_ = events; }

    void layoutSubLayers() override;
    void segmentSelectedClick(int tab) override;
    // A list answer (tags "0", "1", "2"), from the network or from the cache.
    void processSegmentData(JsonValue value, int tag, bool fromNetwork);

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void setCCTableViewCellData(GXOtherTaskCell* cell, unsigned row);

    void cacheData(engine::HttpResponse* response, const std::string& body) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;
    void layerDidAppear() override;
    void userDataUpdate() override;
    void guideAction(int step) override;
    void onEnter() override;

    bool isFightPending() const { return fightPending; }
    const std::string& getFightMsg() const { return fightMsg; }

protected:
    ~GXFightLayer() override;

private:
    int progressOf(int tab) const;
    // What a touch of that row does (story area, event, dungeon fight).
    void touchRow(int row);
    void userDataUpdateLater(float) { userDataUpdate(); }
    void layerDidAppearLater(float) { layerDidAppear(); }

    engine::RefPtr<engine::Array> areasArray_;
    engine::RefPtr<engine::Array> paryCopys_;
    engine::RefPtr<engine::Array> atcArray_;
    int selectedRow = 0;
    int shownProgress = 0;
    bool fightPending = false;
    std::string fightMsg;
    // Tutorial marks: advance on the next list answer, hide over the next fight.
    bool guideAdvanceOnList = false;
    bool guideHideOnFight = false;
};
