/*
 * Builds a modal message panel, adds it to a given layer and reports which button closed it. The
 * static showInLayer overloads fill in defaults and pass on to show, which sets the close time,
 * has initWithTitle build the picture, title and buttons, and then attaches the alert. Button
 * handlers, the timer and a tap on a button-less panel end in close, which tells the delegate
 * first and removes the alert afterwards. MenuArrays_ ties the steps together: init creates it,
 * addButton fills it, and its count decides the layout and whether a tap closes.
 */
#include "Framework/GXAlertLayer.h"

#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"

namespace {

constexpr const char* kBackground = "homeImage/msg_bg2.png";
constexpr const char* kButtonImage = "homeImage/msg_button.png";
constexpr float kButtonWidth = 128, kButtonHeight = 52;
constexpr const char* kFont = "Helvetica-Bold";

// A button: the stretchable button picture at 128 × 52 with a centred caption, firing when a
// touch that began on it is lifted on it.
engine::ControlButton* makeButton(const char* caption) {
    engine::Scale9Sprite* background =
        engine::Scale9Sprite::create(kButtonImage, {0, 0, kButtonWidth, kButtonHeight}, {0, 0, 61, 22});
    auto* button = engine::ControlButton::create(caption, kFont, 24, background);
    button->setPreferredSize({kButtonWidth, kButtonHeight});
    button->setTouchPriority(GXAlertLayer::kButtonTouchPriority);
    return button;
}

}  // namespace

bool GXAlertLayer::init() {
    // The colour is fully transparent; what shows as the panel is the background sprite added by
    // initWithTitle.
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

    // The order of these calls is the order on screen: addButton appends to MenuArrays_, and the
    // loop below places index 0 leftmost.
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
        // Two buttons stand at 188 and 388, which leaves 72 between the 128-wide pictures.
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
    // Only nullptr drops a button; an empty string still makes one.
    if (!caption) return;
    engine::ControlButton* button = makeButton(caption);
    button->addHandler(engine::kControlEventTouchUpInside, [this, action](engine::Ref* sender, engine::ControlEvent) {
        (this->*action)(sender);
    });
    // Held twice: the array gives order and count for the layout, the child list puts the button
    // on stage.
    MenuArrays_->addObject(button);
    addChild(button);
}

GXAlertLayer* GXAlertLayer::show(engine::Node* layer, const std::string& text, const char* cancel, const char* confirm,
                                 const char* other, GXAlertDelegate* delegate, int tag, float seconds) {
    if (!layer) return nullptr;
    GXAlertLayer* alert = create();
    // Must come before initWithTitle, which reads the time once, when it finds no buttons, to
    // start the timer.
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
        // Walks from the layer up to the root. A delegate on that path already holds the alert
        // through the child lists, so keeping it as well would form a reference cycle.
        // GXBaseLayer's recharge alert sits on the screen itself, so the screen is found at the
        // first step and not kept; its network alert normally sits on the running scene, where the
        // walk does not meet the screen, so the screen is kept.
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

// The type of the third argument picks the alert: 3 gives a button and tag 3, 3.0f gives no button
// and three seconds.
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
    // Both locals hold their objects until close returns, since the removal below may drop the
    // last other reference to the alert.
    engine::RefPtr<GXAlertLayer> self(this);
    engine::RefPtr<engine::Ref> delegateKeptAlive = std::move(keptDelegate_);
    // Called while the alert is still attached, so the delegate can read its tag and user object;
    // GXBaseLayer finds the request to retry there.
    if (delegate_) delegate_->alertLayerClickedButtonAtIndex(this, index);
    removeFromParentAndCleanup(true);
}

bool GXAlertLayer::onTouchBegan(engine::Touch*) {
    // No member is read after this call, because close may have released the alert.
    if (MenuArrays_->count() == 0) cancelClick();
    return true;
}
