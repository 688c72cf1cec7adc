#include "Framework/GXAlertLayer.h"

#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr const char* kBackground = "homeImage/msg_bg2.png";
constexpr const char* kButtonImage = "homeImage/msg_button.png";  // 128 × 52
constexpr float kButtonWidth = 128, kButtonHeight = 52;
constexpr const char* kFont = "Helvetica-Bold";
constexpr engine::Color3B kPressedTint{170, 170, 170};

// A button: the button picture at its own 128 × 52 with a centred caption; pressed, it darkens.
engine::MenuItemSprite* makeButton(const char* caption, engine::MenuCallback callback) {
    engine::Sprite* normal = engine::Sprite::create(kButtonImage);
    engine::Sprite* pressed = engine::Sprite::create(kButtonImage);
    if (!normal) {
        normal = engine::Sprite::create();
        normal->setContentSize({kButtonWidth, kButtonHeight});
    }
    if (pressed) pressed->setColor(kPressedTint);
    auto* button = engine::MenuItemSprite::create(normal, pressed, std::move(callback));
    engine::Label* label = engine::Label::create(caption, kFont, 24);
    label->setPosition(kButtonWidth / 2, kButtonHeight / 2);
    button->addChild(label);
    return button;
}

}  // namespace

bool GXAlertLayer::init() {
    if (!LayerColor::init({0, 0, 0, 0}, {kWidth, kHeight})) return false;
    MenuArrays_ = engine::Array::create();
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

bool GXAlertLayer::initWithTitle(const std::string& title, const char* cancel, const char* confirm, const char* other) {
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(kWidth / 2, kHeight / 2);
        addChild(background);
    }
    if (!title.empty()) {
        engine::Label* label = engine::Label::create(title, kFont, 28, {kWidth - 20, 120}, engine::TextHAlignment::Center,
                                                     engine::TextVAlignment::Center);
        label->setPosition(kWidth / 2, 176);
        addChild(label);
    }

    buttonMenu_ = engine::Menu::create();
    buttonMenu_->setPosition(0, 0);
    buttonMenu_->setHandlerPriority(kButtonTouchPriority);
    addChild(buttonMenu_);
    addButton(confirm, &GXAlertLayer::confirmClick);
    addButton(other, &GXAlertLayer::otherClick);
    addButton(cancel, &GXAlertLayer::cancelClick);

    const size_t count = MenuArrays_->count();
    float x = 0, step = 0;
    switch (count) {
        case 0:
            if (autoCloseTime_ > 0) scheduleOnce("autoClose", [this](float) { cancelClick(); }, autoCloseTime_);
            return true;
        case 1: x = kWidth / 2; break;
        case 2: x = kWidth / 2 - 100, step = 200; break;
        default:
            // 960 is a fixed figure of this layout, not the window width: 128, 277.33, 426.67.
            x = (960 - kWidth - kButtonWidth) / 2, step = (kWidth - kButtonWidth) / 3;
            break;
    }
    for (size_t i = 0; i < count; ++i) {
        static_cast<engine::Node*>(MenuArrays_->objectAtIndex(i))->setPosition(x + step * float(i), kButtonY);
    }
    return true;
}

void GXAlertLayer::addButton(const char* caption, void (GXAlertLayer::*action)(engine::Ref*)) {
    if (!caption) return;
    engine::MenuItemSprite* button = makeButton(caption, engine::menuCallback(this, action));
    MenuArrays_->addObject(button);
    buttonMenu_->addItem(button);
}

GXAlertLayer* GXAlertLayer::show(engine::Node* layer, const std::string& text, const char* cancel, const char* confirm,
                                 const char* other, GXAlertDelegate* delegate, int tag, float seconds) {
    if (!layer) return nullptr;
    GXAlertLayer* alert = create();
    alert->setAutoCloseTime(seconds);
    alert->initWithTitle(text, cancel, confirm, other);
    alert->setDelegate(delegate);
    alert->setTag(tag);
    alert->ignoreAnchorPointForPosition(false);
    alert->setAnchorPoint({0.5f, 0.5f});
    alert->setPosition(layer->convertToNodeSpace(engine::Director::getInstance()->getWinCenter()));
    layer->addChild(alert, kZOrder);

    // Keep a delegate that is a node alive unless it holds the alert itself.
    if (auto* delegateNode = dynamic_cast<engine::Node*>(delegate)) {
        bool holdsAlert = false;
        for (engine::Node* node = layer; node; node = node->getParent()) holdsAlert |= node == delegateNode;
        if (!holdsAlert) alert->keptDelegate_ = delegateNode;
    }
    return alert;
}

GXAlertLayer* GXAlertLayer::showInLayer(engine::Node* layer, const std::string& text) {
    return show(layer, text, "确定", nullptr, nullptr, nullptr, 0, 0);
}

GXAlertLayer* GXAlertLayer::showInLayer(engine::Node* layer, const std::string& text, int tag) {
    return show(layer, text, "确定", nullptr, nullptr, nullptr, tag, 0);
}

GXAlertLayer* GXAlertLayer::showInLayer(engine::Node* layer, const std::string& text, float seconds) {
    return show(layer, text, nullptr, nullptr, nullptr, nullptr, 0, seconds);
}

GXAlertLayer* GXAlertLayer::showInLayer(engine::Node* layer, const std::string& text, const char* cancel,
                                        const char* confirm, GXAlertDelegate* delegate, int tag) {
    return show(layer, text, cancel, confirm, nullptr, delegate, tag, 0);
}

GXAlertLayer* GXAlertLayer::showInLayer(engine::Node* layer, const std::string& text, const char* cancel,
                                        const char* confirm, const char* other, GXAlertDelegate* delegate, int tag) {
    return show(layer, text, cancel, confirm, other, delegate, tag, 0);
}

void GXAlertLayer::cancelClick(engine::Ref*) { close(GXAlertDelegate::kCancel); }
void GXAlertLayer::confirmClick(engine::Ref*) { close(GXAlertDelegate::kConfirm); }
void GXAlertLayer::otherClick(engine::Ref*) { close(GXAlertDelegate::kOther); }

void GXAlertLayer::close(int index) {
    if (!getParent()) return;  // closed already (a tap and the timer in one frame)
    engine::RefPtr<GXAlertLayer> self(this);
    engine::RefPtr<engine::Ref> delegateKeptAlive = std::move(keptDelegate_);
    if (delegate_) delegate_->alertLayerClickedButtonAtIndex(this, index);
    removeFromParentAndCleanup(true);
}

bool GXAlertLayer::onTouchBegan(engine::Touch*) {
    if (MenuArrays_->count() == 0) cancelClick();
    return true;
}
