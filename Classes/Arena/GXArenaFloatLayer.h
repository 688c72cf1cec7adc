#pragma once
// The modal float with a list that the arena's ranking, the award rules, the recharge rewards,
// the sign-in awards and the material choosers stand on: a darkened screen, a title plate with
// its title, a framed list of card rows, a footer text at the frame's bottom and a close button.
// While on stage it swallows every touch at kTouchPriority; its list, its close button and the
// buttons of its rows sit ahead of it at kInnerTouchPriority.
//
// A float derives from it and says what its list holds (the row count, row size and rows);
// until then the list has kDefaultRows empty card rows. The frame's picture is getbgFileName(),
// asked once while the float is built.

#include <string>

#include "Framework/GXBaseTableLayer.h"
#include "engine/widgets/Control.h"

class GXCardCell;
class GXTableCellDelegate;
namespace engine {
class Label;
class Scale9Sprite;
class Sprite;
}  // namespace engine

class GXArenaFloatLayer : public GXBaseTableLayer {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kInnerTouchPriority = -130;
    static constexpr unsigned kDefaultRows = 100;
    static constexpr float kRowHeight = 140;
    static constexpr float kCellHeight = 120;
    static constexpr const char* kDefaultTitle = "竞技场奖励规则";

    GX_CREATE_FUNC(GXArenaFloatLayer)
    bool init() override;
    const char* kind() const override { return "GXArenaFloatLayer"; }

    // The frame's stretchable picture (640 × 650 with a 5-point border).
    virtual std::string getbgFileName() const { return "cardImage/card_bg3.png"; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    bool onTouchBegan(engine::Touch* touch) override;
    // Removes the float.
    virtual void closeClick(engine::Ref* sender, engine::ControlEvent event);

    engine::Sprite* getTitlePlate() const { return titlePlate; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Node* getFrame() const { return frame; }
    engine::Label* getFooterLabel() const { return footerLabel; }
    engine::Node* getCloseButton() const { return closeButton; }

protected:
    ~GXArenaFloatLayer() override = default;
    // A dequeued card row, or a new one of the list's width × kCellHeight with its buttons
    // ahead of the float; the delegate hears its buttons.
    GXCardCell* dequeueCardCell(engine::TableView* table, GXTableCellDelegate* delegate);

    // Children.
    engine::Sprite* titlePlate = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Node* frame = nullptr;
    engine::Label* footerLabel = nullptr;
    engine::Node* closeButton = nullptr;
};
