#pragma once
// The card atlas: every catalogue card of a kind ("card/card_list_all"), five a row, the ones
// the player never collected dimmed. Two segments, "辉铠使" (heroes, kind 1) and "圣衣" (armour,
// kind 2); a touch on an open card opens its detail. Only answers for the kind shown are
// drawn: an answer sent before a switch is dropped, and the kind shown is asked for then (its
// request was refused while the other was out, the URL being the same). No badges, no click
// sound on cards.

#include "Reward/GXRewardLayer.h"

class GXAtlasLayer : public GXRewardLayer {
public:
    static constexpr float kRowHeight = 140;

    GX_CREATE_FUNC(GXAtlasLayer)
    const char* kind() const override { return "GXAtlasLayer"; }

    void layoutSubLayers() override;
    void segmentSelectedClick(int segment) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    int getCardKind() const { return cardKind; }

protected:
    ~GXAtlasLayer() override = default;

private:
    void requestCards();

    int atlasSegment = 0;
    int cardKind = 1;
};
