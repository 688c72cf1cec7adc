#pragma once
// A menu for buttons inside scrolling lists (touch priority 1, behind the list's 0): a touch
// whose finger travelled more than 10 points up or down from where it started is a drag of
// the list, not a tap, so the button it started on does not fire. A list draws its rows only
// inside its view: the part of a button scrolled out of it (under the hub's tab bar, say) takes
// no touch either.

#include "engine/menu/Menu.h"

class GXMenu : public engine::Menu {
public:
    static constexpr int kTouchPriority = 1;
    static constexpr float kDragDistance = 10;

    static GXMenu* create();
    static GXMenu* create(std::initializer_list<engine::MenuItem*> items);
    static GXMenu* createWithArray(engine::Array* items);
    bool initWithArray(engine::Array* items);
    using engine::Menu::init;
    bool init(const std::vector<engine::MenuItem*>& items);
    const char* kind() const override { return "GXMenu"; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    bool isMoved() const { return moved_; }

private:
    void noteDistance(engine::Touch* touch);
    bool moved_ = false;
};
