#pragma once
// A list screen with a row of tab buttons over it (the card bags, the stage kinds, the award
// kinds). The screen hands its tab items to setItemsWithCCArray, the hub sizes the layer and
// calls layoutSubLayers, and a tap on a tab selects it (its tag-10 label turns white, the
// previous tab's back to (247, 243, 140)) and calls segmentSelectedClick with the tab's index,
// where the screen loads that tab's list. An empty list shows a message in tipLabel.

#include <string>

#include "Framework/GXBaseTableLayer.h"

namespace engine {
class Array;
class Label;
class Menu;
class MenuItem;
class Scale9Sprite;
}  // namespace engine

class GXSegmentTableLayer : public GXBaseTableLayer {
public:
    // How the tabs are placed.
    enum SegmentAlignment {
        kSegmentLeft = 0,    // left to right from x = 0, 5 points apart
        kSegmentFree = 1,    // anchored at their bottom centre, where the screen puts them
        kSegmentRight = 2,   // anchored at their bottom right, from the layer's right edge
    };
    static constexpr int kSegmentLabelTag = 10;
    static constexpr engine::Color3B kSegmentLabelColor{247, 243, 140};
    static constexpr int kDefaultRowCount = 100;

    GX_CREATE_FUNC(GXSegmentTableLayer)
    bool init() override;
    const char* kind() const override { return "GXSegmentTableLayer"; }

    // A tab button as the screens build them: the two subnav pictures with the title (tag 10)
    // on top; nullptr without the pictures.
    static engine::MenuItem* tabItemWithTitle(const std::string& title);

    void layoutSubLayers() override;
    void setDidSelectedSegmentIndex(int index);
    void segmentItemPrivateClick(engine::Ref* item);

    // --- screen hooks -----------------------------------------------------------------------
    virtual engine::TableViewCell* createCell();
    virtual void segmentSelectedClick(int index);
    virtual void setItemsWithCCArray(engine::Array* items);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    void setSegmentAlignment(int alignment) { segmentAlignment = alignment; }
    int getSegmentAlignment() const { return segmentAlignment; }
    int getSelectedSegment() const { return selectedSegment; }
    engine::Menu* getSegmentMenu() const { return segmentMenu; }
    engine::Label* getTipLabel() const { return tipLabel; }
    engine::Scale9Sprite* getBackSprite() const { return backSprite; }

protected:
    ~GXSegmentTableLayer() override = default;

    engine::Scale9Sprite* backSprite = nullptr;  // children, owned by the graph
    engine::Label* tipLabel = nullptr;
    int segmentAlignment = kSegmentLeft;
    int selectedSegment = -1;  // none yet
    engine::Menu* segmentMenu = nullptr;

private:
    engine::MenuItem* segmentItem(int tag) const;
};
