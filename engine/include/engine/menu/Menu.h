#pragma once
// A menu: a window-sized layer (anchor ignored, so items use the parent's coordinates when it
// sits at (0, 0)) whose direct children are its items.
//
// Touches. The menu registers a targeted, swallowing handler at priority −128 (settable, also
// while running). It claims a touch only when the touch lands on an item that is visible and
// enabled, while the menu itself is enabled and it and all its ancestors are visible; misses go
// on to the handlers after it. Began selects the item under the touch, a move re-targets the
// selection, the end unselects the item and then activates it (callbacks that re-select their
// item, such as tabs, keep it selected), a cancellation unselects. One touch at a time.
//
// Alignment puts the items in a row or column centred on the menu's origin.

#include <initializer_list>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/menu/MenuItem.h"

namespace engine {

class Array;

class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(Array* items);
    static Menu* createWithItem(MenuItem* item);
    using Layer::init;
    bool init(const std::vector<MenuItem*>& items);
    const char* kind() const override { return "Menu"; }

    void addItem(MenuItem* item) { addChild(item); }
    std::vector<MenuItem*> items() const { return childrenOfKind<MenuItem>(); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setHandlerPriority(int priority) { setTouchPriority(priority); }

    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(0); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(0); }
    void alignItemsVerticallyWithPadding(float padding);

    // The item a touch at this point (design coordinates) would select, or nullptr.
    MenuItem* itemAt(Point world) const;
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    bool isTrackingTouch() const { return tracking_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    void setSelectedItem(MenuItem* item) { selectedItem_ = item; }

private:
    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> selectedItem_;
};

}  // namespace engine
