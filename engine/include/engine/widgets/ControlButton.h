#pragma once
// A button: a title over a scalable background, firing touch-up-inside when a touch that began
// inside it ends inside it (Control.h has the touch rules: priority −128 unless set, claims
// only touches inside while enabled and visible, swallows).
//
// Size. With a preferred size the background takes that size; without one it wraps the title
// with kMarginH and kMarginV on each side. The button's content size is its background's; the
// title sits at its centre. Other children (captions, badges) are placed in the button's own
// space by whoever adds them.
//
// States. Each state may have its own background, title and title colour; a state without
// one shows the normal state's. The normal background may be replaced at run time.

#include <map>
#include <string>

#include "engine/widgets/Control.h"
#include "engine/widgets/Scale9Sprite.h"

namespace engine {

class Label;

class ControlButton : public Control {
public:
    static constexpr float kMarginH = 12;
    static constexpr float kMarginV = 2;

    // `title` is a Label (or any node); either may be nullptr.
    static ControlButton* create(Node* title, Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize,
                                 Scale9Sprite* background = nullptr);
    static ControlButton* create(Scale9Sprite* background) { return create(nullptr, background); }
    using Control::init;
    bool init(Node* title, Scale9Sprite* background);
    const char* kind() const override { return "ControlButton"; }

    void setPreferredSize(Size size);
    Size getPreferredSize() const { return preferredSize_; }

    void setBackgroundSpriteForState(Scale9Sprite* background, ControlState state);
    Scale9Sprite* getBackgroundSpriteForState(ControlState state) const;
    // The background shown now.
    Scale9Sprite* getBackgroundSprite() const { return shownBackground_; }

    // Titles are texts of the title label (when it is a Label).
    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& color, ControlState state);
    Node* getTitleLabel() const { return title_; }
    std::string getCurrentTitle() const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void needsLayout() override;

private:
    template <class T>
    static const T* forState(const std::map<ControlState, T>& values, ControlState state);

    Node* title_ = nullptr;                   // child
    Scale9Sprite* shownBackground_ = nullptr;  // child, one of backgrounds_
    std::map<ControlState, RefPtr<Scale9Sprite>> backgrounds_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color3B> titleColors_;
    Size preferredSize_;
    bool laying_ = false;
};

}  // namespace engine
