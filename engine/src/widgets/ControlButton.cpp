/*
 * Keeps a title, a title colour and a background per control state and shows the set that fits the
 * current state. The setters write into the per-state maps and then call needsLayout, which picks
 * the entries, swaps the background child, sizes the button and centres its children. The touch
 * handlers first change the highlight and then send the matching control event.
 */
#include "engine/widgets/ControlButton.h"

#include <algorithm>

#include "engine/label/Label.h"

namespace engine {

ControlButton* ControlButton::create(Node* title, Scale9Sprite* background) {
    return createAutoreleased<ControlButton>(title, background);
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize,
                                     Scale9Sprite* background) {
    return create(Label::create(title, fontName, fontSize), background);
}

bool ControlButton::init(Node* title, Scale9Sprite* background) {
    if (!Control::init()) return false;
    if (title) {
        title_ = title;
        // needsLayout positions the title by its middle, which centres it only with this anchor.
        title_->setAnchorPoint(Point(0.5f, 0.5f));
        addChild(title_, 1);
        // A label's own text and colour become the Normal entries, so they serve as the fallback
        // for states without their own. Any other node gets no entries and keeps its look.
        if (auto* label = dynamic_cast<Label*>(title_)) {
            titles_[ControlState::Normal] = label->getString();
            titleColors_[ControlState::Normal] = label->getColor();
        }
    }
    if (background) backgrounds_[ControlState::Normal] = background;
    needsLayout();
    return true;
}

template <class T>
const T* ControlButton::forState(const std::map<ControlState, T>& values, ControlState state) {
    // Looks for the state's own entry, then the Normal one, and gives null when neither exists.
    // The pointer leads into the map, so it must not be kept past an erase of that entry.
    auto found = values.find(state);
    if (found == values.end()) found = values.find(ControlState::Normal);
    return found == values.end() ? nullptr : &found->second;
}

void ControlButton::setPreferredSize(Size size) {
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* background, ControlState state) {
    if (background) {
        backgrounds_[state] = background;
    } else {
        // Erasing rather than storing null matters: a stored null would be found by forState and
        // hide the Normal background.
        backgrounds_.erase(state);
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    const RefPtr<Scale9Sprite>* found = forState(backgrounds_, state);
    return found ? found->get() : nullptr;
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    titles_[state] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    const std::string* found = forState(titles_, state);
    return found ? *found : std::string();
}

void ControlButton::setTitleColorForState(const Color3B& color, ControlState state) {
    titleColors_[state] = color;
    needsLayout();
}

std::string ControlButton::getCurrentTitle() const { return getTitleForState(getState()); }

void ControlButton::needsLayout() {
    // Layout calls that arrive while one is running, for instance from the size change below, are
    // dropped instead of recursing.
    if (laying_) return;
    laying_ = true;
    const ControlState state = getState();
    if (auto* label = dynamic_cast<Label*>(title_)) {
        if (const std::string* text = forState(titles_, state)) label->setString(*text);
        if (const Color3B* color = forState(titleColors_, state)) label->setColor(*color);
    }

    Scale9Sprite* background = getBackgroundSpriteForState(state);
    // Children are touched only when the sprite really changes, so a repeated layout in the same
    // state leaves the tree alone.
    if (background != shownBackground_) {
        if (shownBackground_) removeChild(shownBackground_, true);
        shownBackground_ = background;
        if (background) {
            // The sprite may still hang under another parent and has to leave it before it is
            // added here. Order 0 puts it behind the title, which has order 1.
            if (background->getParent()) background->removeFromParentAndCleanup(false);
            addChild(background, 0);
        }
    }

    const Size titleSize = title_ ? title_->getContentSize() : Size();
    Size size = preferredSize_;
    // One missing dimension is enough to drop the preferred size entirely: 200 x 0 is measured
    // from the title like 0 x 0. The result is at least the background's original size, so a title
    // 80 wide on a background 120 wide gives the larger of 80 + 2 * kMarginH and 120.
    if (size.width <= 0 || size.height <= 0) {
        size = Size(titleSize.width + 2 * kMarginH, titleSize.height + 2 * kMarginV);
        if (background) {
            size.width = std::max(size.width, background->getOriginalSize().width);
            size.height = std::max(size.height, background->getOriginalSize().height);
        }
    }
    setContentSize(size);
    if (background) {
        background->setPreferredSize(size);
        background->setAnchorPoint(Point(0.5f, 0.5f));
        background->setPosition(size.width / 2, size.height / 2);
    }
    if (title_) title_->setPosition(size.width / 2, size.height / 2);
    laying_ = false;
}

bool ControlButton::onTouchBegan(Touch* touch) {
    if (!canClaim(touch)) return false;
    setHighlighted(true);
    sendActionsForControlEvents(kControlEventTouchDown);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    const bool inside = isTouchInside(touch);
    // The highlight still holds the answer of the previous move, so a difference means the finger
    // has just crossed the edge. It is updated before the event goes out.
    if (inside != isHighlighted()) {
        setHighlighted(inside);
        sendActionsForControlEvents(inside ? kControlEventTouchDragEnter : kControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(inside ? kControlEventTouchDragInside : kControlEventTouchDragOutside);
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? kControlEventTouchUpInside : kControlEventTouchUpOutside);
}

void ControlButton::onTouchCancelled(Touch*) {
    // No inside test here: a cancelled touch sends neither of the two touch-up events, wherever it
    // was.
    setHighlighted(false);
    sendActionsForControlEvents(kControlEventTouchCancel);
}

}  // namespace engine
