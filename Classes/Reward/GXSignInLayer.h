#pragma once
// The award float of two lists, on the arena award float: the daily sign-in awards (mode 0,
// "签到奖励", filled from the login answer's "signindata"; collecting sends "activity/signin")
// and the level-up awards (mode 1, "升级奖励", asked for with "award/levelup_award_list";
// collecting sends "award/get_award" with type 2). Rows are award rows in their sign-in
// variant.
//
// A collect remembers its award's id when it is actually sent, and its answer marks or redraws
// the row with that id. A level-up answer whose list changed length reloads the whole list
// (kept where it was) instead of redrawing one row. Cards won are presented at once, from
// either list.

#include "Framework/GXTableCellDelegate.h"
#include "Reward/GXFloatAwardLayer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXSignInLayer : public GXFloatAwardLayer, public GXTableCellDelegate {
public:
    enum Mode { kSignIn = 0, kLevelUp = 1 };
    static constexpr float kSignInCellHeight = 128;

    GX_CREATE_FUNC(GXSignInLayer)
    bool init() override;
    const char* kind() const override { return "GXSignInLayer"; }

    void setMode(int value) { mode = value; }
    int getMode() const { return mode; }
    void initDataWithArray(engine::Array* awards);

    virtual engine::Array* getDatas() const { return Datas_.get(); }
    virtual void setDatas(engine::Array* rows) { Datas_ = rows; }

    // The standard send with the tag "1" (the level-up list).
    void postURL(const std::string& path, const std::string& params) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;

    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

protected:
    ~GXSignInLayer() override = default;

private:
    // The row of the award with this id, or npos.
    size_t rowOfAward(int awardId) const;
    void showCollected(JsonValue value);

    int mode = kSignIn;
    engine::RefPtr<engine::Array> Datas_;
};
