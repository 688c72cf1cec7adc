/*
 * Puts the shared frame of a shop screen into a layer. All positions are worked out once from the
 * layer's content size, so that size must be set before either function is called. The layer holds
 * the created nodes as children; the returned struct only points at the title and tells the
 * plate's height.
 */
#include "Shop/GXShopScreenFrame.h"

#include "Framework/GXBackButton.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {
constexpr float kDefaultPlateHeight = 60;
constexpr int kOverBackgroundZ = 1;
}  // namespace

GXShopScreenFrame GXShopScreenFrame::add(engine::Node* layer, const std::string& background, const std::string& title) {
    const engine::Size size = layer->getContentSize();
    const float W = size.width, H = size.height;
    if (auto* picture = engine::Scale9Sprite::create(background, {0, 0, 640, 650}, {5, 5, 630, 640})) {
        picture->setContentSize({W, H - 20});
        picture->setAnchorPoint({0, 1});
        picture->setPosition(0, H);
        layer->addChild(picture);
    }
    GXShopScreenFrame frame;
    engine::Sprite* plate = engine::Sprite::create("cardImage/title_bg.png");
    // Without the plate picture the height counts as 60 and the title is centred over the full
    // width: in a layer 800 high it then stands at 770.
    frame.plateHeight = plate ? plate->getContentSize().height : kDefaultPlateHeight;
    if (plate) {
        plate->setAnchorPoint({0, 1});
        plate->setPosition(0, H);
        layer->addChild(plate);
    }
    frame.title = engine::Label::create(title, "Helvetica-Bold", 30);
    frame.title->setPosition((plate ? plate->getContentSize().width : W) / 2, H - frame.plateHeight / 2);
    layer->addChild(frame.title, kOverBackgroundZ);
    return frame;
}

engine::Node* GXShopScreenFrame::addBackButton(engine::Node* layer, std::function<void()> back) {
    // The callback moves into the button's handler, so whatever it captures must outlive the
    // button.
    engine::ControlButton* button =
        GXBackButton::create([back = std::move(back)](engine::Ref*, engine::ControlEvent) { back(); });
    if (!button) return nullptr;
    const engine::Size size = layer->getContentSize();
    button->setPosition(size.width - 45, size.height - 28);
    layer->addChild(button, kOverBackgroundZ);
    return button;
}
