/*
 * Lays out a backdrop, a box, a title, the caption and two buttons around the window's centre.
 * Each button holds its own copy of an action and hands it to close, which takes the layer off its
 * parent before running it.
 */
#include "Platform/GXStoreConfirmLayer.h"

#include "engine/core/Director.h"
#include "engine/label/Label.h"

namespace {
constexpr float kPanelWidth = 460;
constexpr float kPanelHeight = 260;
}  // namespace

GXStoreConfirmLayer* GXStoreConfirmLayer::create(const std::string& caption, std::function<void()> confirmed,
                                                 std::function<void()> cancelled) {
    return engine::createAutoreleased<GXStoreConfirmLayer>(caption, std::move(confirmed), std::move(cancelled));
}

bool GXStoreConfirmLayer::init(const std::string& caption, std::function<void()> confirmed,
                               std::function<void()> cancelled) {
    if (!GXDesktopOverlay::init()) return false;
    setName(kName);
    addBackdrop(150);
    const engine::Point centre = engine::Director::getInstance()->getWinCenter();
    auto* panel = engine::LayerColor::create({40, 40, 60, 235}, kPanelWidth, kPanelHeight);
    panel->setPosition(centre.x - kPanelWidth / 2, centre.y - kPanelHeight / 2);
    addChild(panel, 0);

    engine::Label* title = makeLabel("模拟商店", 28);
    title->setPosition(centre.x, centre.y + 85);
    addChild(title, 1);
    engine::Label* text = makeLabel(caption, 22);
    // Wraps the caption at 420 units, which leaves 20 free on either side of the box.
    text->setDimensions({kPanelWidth - 40, 0});
    text->setHorizontalAlignment(engine::TextHAlignment::Center);
    text->setPosition(centre.x, centre.y + 20);
    addChild(text, 1);

    addButton("确认支付", {centre.x - 100, centre.y - 80}, 26, [this, confirmed] { close(confirmed); });
    addButton("取消", {centre.x + 100, centre.y - 80}, 26, [this, cancelled] { close(cancelled); });
    return true;
}

void GXStoreConfirmLayer::close(const std::function<void()>& action) {
    // Called from one of our own buttons: the panel (and the button) live until the frame ends.
    retain();
    // The extra reference goes to the autorelease pool, so removeFromParent cannot destroy the
    // layer while the button's lambda, which owns the action, is still running.
    autorelease();
    removeFromParent();
    // An empty action is allowed: the button then only closes the panel.
    if (action) action();
}
