/*
 * Builds a titled list screen from the layer's content size, so that size has to be set before
 * initLayer runs. A subclass supplies the caption through title(), and the rows are asked for by
 * the reloadData at the end of the build. Both ways back, the button and a direct call, meet in
 * backClick, which hands the layer to its delegate.
 */
#include "Reward/GXTitledListLayer.h"

#include "Framework/GXBackButton.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXTableView.h"
#include "engine/widgets/Scale9Sprite.h"

void GXTitledListLayer::initLayer() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    if (auto* frame = engine::Scale9Sprite::create("cardImage/card_bg3.png", {0, 0, 640, 650}, {5, 5, 630, 640})) {
        frame->setAnchorPoint({0, 1});
        frame->setPosition(0, h);
        frame->setContentSize(size);
        addChild(frame);
    }
    // Stays 0 when the plate can't be made; the list then takes the layer's whole height.
    float plateHeight = 0;
    titlePlate = GXItemSprite::createWithTitle("cardImage/title_bg.png", title());
    if (titlePlate) {
        titlePlate->setAnchorPoint({0, 1});
        titlePlate->setPosition(0, h);
        addChild(titlePlate);
        plateHeight = titlePlate->getContentSize().height;
    }
    backButton = GXBackButton::create(this, &GXTitledListLayer::backButtonClick);
    if (backButton) {
        backButton->setPosition(w - backButton->getContentSize().width * 0.5f, h - 28);
        addChild(backButton, 1);
    }
    // The list fills the screen below the title plate, down to its bottom edge and no further.
    initTableViewWith({w, h - plateHeight});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setAnchorPoint({0, 1});
    tableView->setPosition(0, h - plateHeight);
    tableView->reloadData();
}

void GXTitledListLayer::postURL(const std::string& path, const std::string& params) { postURLWithTag(path, params, "0"); }

void GXTitledListLayer::backButtonClick(engine::Ref*, engine::ControlEvent) { backClick(); }

void GXTitledListLayer::backClick() {
    // The delegate hears of the closing only when markClosed returns true.
    if (!markClosed()) return;
    if (GXLayerDelegate* hub = getLayerDelegate()) hub->backClick(this);
}
