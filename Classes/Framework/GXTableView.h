#pragma once
// The game's list view: reports a tap only when it lands on a real cell (a tap on the empty
// area below the last row of a short list reports nothing), only while the list is visible,
// and only when the finger is lifted inside the list without having dragged it.

#include "engine/scroll/TableView.h"

class GXTableView : public engine::TableView {
public:
    static GXTableView* create(engine::TableViewDataSource* dataSource, engine::Size size);
    static GXTableView* create(engine::TableViewDataSource* dataSource, engine::Size size, engine::Node* container);
    const char* kind() const override { return "GXTableView"; }

    // Whether a point of the container's space lies within a cell along the list.
    bool tapIsValidate(engine::Point inContainer) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

protected:
    ~GXTableView() override = default;

private:
    bool tapValid_ = false;
};
