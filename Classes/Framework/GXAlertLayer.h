#pragma once
// The modal alert: a 576 × 260 panel with a title and up to three buttons (confirm, other,
// cancel, laid out left to right in that order), or none at all (then any tap, or its timer,
// closes it). While on stage it claims and swallows every touch at priority -132; its buttons
// sit at -133 and are served first. A button tells the delegate its index (0 cancel,
// 1 confirm, 2 other) and then closes the alert.
//
// The delegate is not owned in general, with one exception that keeps a dangling delegate
// impossible: when the delegate is a node that does not hold the alert (a screen whose alert
// was put on the root scene), the alert keeps it alive until it closes.

#include <string>

#include "Framework/GXAlertDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/layers/Layer.h"

class GXAlertLayer : public engine::LayerColor {
public:
    static constexpr float kWidth = 576, kHeight = 260;
    static constexpr int kTouchPriority = -132;
    static constexpr int kButtonTouchPriority = -133;
    static constexpr int kZOrder = 100;
    static constexpr float kButtonY = 60;

    GX_CREATE_FUNC(GXAlertLayer)
    bool init() override;
    const char* kind() const override { return "GXAlertLayer"; }

    // Builds the panel; a button is left out when its text is nullptr.
    bool initWithTitle(const std::string& title, const char* cancel, const char* confirm, const char* other);
    bool initWithTitle(const std::string& title, const char* cancel, const char* confirm) {
        return initWithTitle(title, cancel, confirm, nullptr);
    }

    // Each builds an alert, centres it on the window inside `layer` and adds it at z 100.
    // A "确定" button, no delegate, tag 0 or the given tag:
    static GXAlertLayer* showInLayer(engine::Node* layer, const std::string& text);
    static GXAlertLayer* showInLayer(engine::Node* layer, const std::string& text, int tag);
    // No button: closes after `seconds` (never when 0) or on the first tap.
    static GXAlertLayer* showInLayer(engine::Node* layer, const std::string& text, float seconds);
    static GXAlertLayer* showInLayer(engine::Node* layer, const std::string& text, double seconds) {
        return showInLayer(layer, text, static_cast<float>(seconds));
    }
    static GXAlertLayer* showInLayer(engine::Node* layer, const std::string& text, const char* cancel,
                                     const char* confirm, GXAlertDelegate* delegate, int tag = 0);
    static GXAlertLayer* showInLayer(engine::Node* layer, const std::string& text, const char* cancel,
                                     const char* confirm, const char* other, GXAlertDelegate* delegate, int tag);

    void setDelegate(GXAlertDelegate* delegate) { delegate_ = delegate; }
    GXAlertDelegate* getDelegate() const { return delegate_; }
    void setAutoCloseTime(float seconds) { autoCloseTime_ = seconds; }
    float getAutoCloseTime() const { return autoCloseTime_; }
    virtual engine::Array* getMenuArrays() const { return MenuArrays_.get(); }
    virtual void setMenuArrays(engine::Array* buttons) { MenuArrays_ = buttons; }

    // The button actions (also what a tap on a button-less alert and its timer run).
    void cancelClick(engine::Ref* sender = nullptr);
    void confirmClick(engine::Ref* sender = nullptr);
    void otherClick(engine::Ref* sender = nullptr);

    bool onTouchBegan(engine::Touch* touch) override;

protected:
    ~GXAlertLayer() override = default;

private:
    static GXAlertLayer* show(engine::Node* layer, const std::string& text, const char* cancel, const char* confirm,
                              const char* other, GXAlertDelegate* delegate, int tag, float seconds);
    void addButton(const char* caption, void (GXAlertLayer::*action)(engine::Ref*));
    void close(int index);

    GXAlertDelegate* delegate_ = nullptr;
    engine::RefPtr<engine::Ref> keptDelegate_;  // see the header comment
    float autoCloseTime_ = 0;
    engine::RefPtr<engine::Array> MenuArrays_;  // the buttons, also children
};
