/*
 * Builds a tab row, a backdrop, a hidden message label and a table, and keeps one tab selected.
 * The order matters: the layer needs its size and its tabs before layoutSubLayers, because the
 * height of the tab row decides where the rest goes. Each tab's tag is its index, and a tap reads
 * it back and runs the same selection that code can call directly. Selection ends in
 * segmentSelectedClick, which subclasses override to load their list. The table answers here are
 * defaults for screens that give none of their own.
 */
#include "Framework/GXSegmentTableLayer.h"

#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "engine/base/Array.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

bool GXSegmentTableLayer::init() {
    if (!GXBaseTableLayer::init()) return false;
    // The middle part starts at 5 and is 630 by 640, so in the 640 by 650 picture a 5-point border
    // is left on each side (5 + 630 + 5 = 640) and keeps its thickness when the backdrop is
    // resized.
    backSprite = engine::Scale9Sprite::create("cardImage/card_bg2.png", {0, 0, 640, 650}, {5, 5, 630, 640});
    if (backSprite) {
        backSprite->setAnchorPoint({0, 1});
        addChild(backSprite);
    }
    return true;
}

engine::MenuItem* GXSegmentTableLayer::tabItemWithTitle(const std::string& title) {
    auto* normal = engine::Sprite::create("fightImage/fight_all_subnav_1.png");
    auto* selected = engine::Sprite::create("fightImage/fight_all_subnav_0.png");
    if (!normal) return nullptr;
    auto* item = engine::MenuItemSprite::create(normal, selected);
    auto* label = engine::Label::create(title, "Helvetica-Bold", 28);
    label->setColor(kSegmentLabelColor);
    // Centred on the button, 2 points below its middle.
    label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2 - 2);
    item->addChild(label, 1, kSegmentLabelTag);
    return item;
}

void GXSegmentTableLayer::setItemsWithCCArray(engine::Array* items) {
    // A second call replaces the whole tab row; selectedSegment is left as it was, so the screen
    // has to select a tab again to highlight one.
    if (segmentMenu) segmentMenu->removeFromParent();
    segmentMenu = engine::Menu::create();
    const float width = getContentSize().width;
    float x = segmentAlignment == kSegmentRight ? width : 0;
    float lastHeight = 0;
    const std::vector<engine::MenuItem*> all = items ? items->as<engine::MenuItem>() : std::vector<engine::MenuItem*>{};
    for (size_t i = 0; i < all.size(); ++i) {
        engine::MenuItem* item = all[i];
        item->setCallback(engine::menuCallback(this, &GXSegmentTableLayer::segmentItemPrivateClick));
        // Overwrites any tag the screen gave the item: segmentItem finds tabs by this index and
        // segmentItemPrivateClick reads it back.
        item->setTag(int(i));
        const float itemWidth = item->getContentSize().width;
        switch (segmentAlignment) {
            case kSegmentLeft:
                item->setAnchorPoint({0, 0});
                item->setPosition(x, 0);
                // With tabs 100 wide the left edges fall at 0, 105 and 210.
                x += itemWidth + 5;
                break;
            case kSegmentFree:
                // Just the anchor is set; the position the screen gave the item stays.
                item->setAnchorPoint({0.5f, 0});
                break;
            case kSegmentRight:
                item->setAnchorPoint({1, 0});
                item->setPosition(x, 0);
                x += itemWidth + 5;
                break;
        }
        segmentMenu->addItem(item);
        lastHeight = item->getContentSize().height;
    }
    // The row takes the height of its last tab, or 0 with no tabs, and layoutSubLayers subtracts
    // it from the list area. Tabs of different heights would make that space wrong.
    segmentMenu->setContentSize({width, lastHeight});
    addChild(segmentMenu);
}

void GXSegmentTableLayer::layoutSubLayers() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    const float m = segmentMenu ? segmentMenu->getContentSize().height : 0;
    if (segmentMenu) {
        segmentMenu->ignoreAnchorPointForPosition(false);
        segmentMenu->setAnchorPoint({0.5f, 1});
        segmentMenu->setPosition(w / 2, h + 16);
    }
    if (backSprite) {
        // With h = 800 and m = 60 the backdrop is 740 high with its top at 761, so it ends at 21.
        // The table below is 708 high with its top at 742 and ends at 34, which keeps it inside
        // the backdrop at both ends.
        backSprite->setContentSize({w, h - m});
        backSprite->setPosition(0, h - m + 21);
    }

    // Each layout makes a new label, so message text set before a layout is lost and has to be set
    // again.
    if (tipLabel) tipLabel->removeFromParent();
    tipLabel = engine::Label::create("", "Helvetica-Bold", 28, {w - 30, 100}, engine::TextHAlignment::Left,
                                     engine::TextVAlignment::Top);
    tipLabel->setColor({54, 32, 7});
    tipLabel->setPosition(w / 2, h - m - 80);
    tipLabel->setVisible(false);
    addChild(tipLabel);

    initTableViewWith({w, h - m - 32});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setAnchorPoint({0, 1});
    tableView->setPosition(0, h - m + 2);
}

engine::MenuItem* GXSegmentTableLayer::segmentItem(int tag) const {
    if (!segmentMenu) return nullptr;
    return dynamic_cast<engine::MenuItem*>(segmentMenu->getChildByTag(tag));
}

void GXSegmentTableLayer::setDidSelectedSegmentIndex(int index) {
    if (tipLabel) tipLabel->setVisible(false);
    // The old tab is reset before the new one is marked, so choosing the selected tab again leaves
    // it highlighted.
    if (engine::MenuItem* previous = segmentItem(selectedSegment)) {
        previous->unselected();
        if (engine::Node* label = previous->getChildByTag(kSegmentLabelTag)) label->setColor(kSegmentLabelColor);
    }
    if (engine::MenuItem* chosen = segmentItem(index)) {
        chosen->selected();
        if (engine::Node* label = chosen->getChildByTag(kSegmentLabelTag)) label->setColor(engine::Color3B::white());
    }
    // Stored before the hook runs, so getSelectedSegment already gives the new index inside it. An
    // index without a tab highlights nothing but is still stored and passed on.
    selectedSegment = index;
    segmentSelectedClick(index);
}

void GXSegmentTableLayer::segmentItemPrivateClick(engine::Ref* item) {
    GXSounds::playClick();
    setDidSelectedSegmentIndex(static_cast<engine::Node*>(item)->getTag());
}

engine::TableViewCell* GXSegmentTableLayer::createCell() { return GXBaseTableViewCell::create(); }

void GXSegmentTableLayer::segmentSelectedClick(int) {}

engine::Size GXSegmentTableLayer::cellSizeForTable(engine::TableView*) {
    return {getContentSize().width, kDefaultRowHeight};
}

engine::TableViewCell* GXSegmentTableLayer::tableCellAtIndex(engine::TableView* table, unsigned) {
    // A reused cell comes back with its former content and the row index is ignored, so a screen
    // with real rows overrides this and fills the cell.
    if (engine::TableViewCell* reused = table->dequeueCell()) return reused;
    // The stage screen's task cell, built with its parts (a plain cell where the battle screens
    // have not registered it).
    const float width = getContentSize().width;
    engine::TableViewCell* cell = GXScreenHooks::createSegmentCell(width);
    if (!cell) {
        auto* plain = GXBaseTableViewCell::create();
        plain->initSubLayer();
        cell = plain;
    }
    cell->setContentSize({width, kDefaultRowHeight});
    return cell;
}

unsigned GXSegmentTableLayer::numberOfCellsInTableView(engine::TableView*) { return kDefaultRowCount; }
