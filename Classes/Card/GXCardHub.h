#pragma once
// What the card screens (the card tab, the chooser, the card detail) ask of the hub: the
// screens they open, the way back, the line-up rebuild on return and the pay button's lock.
// The card screens know the hub only through this class, so the hub's library builds on
// theirs: the main scene derives from it and installs itself with setCurrent. Until a hub is
// installed (and for what a hub leaves to the defaults) the base says in the log what it
// would have opened.

#include <string>

class GXCardHub {
public:
    virtual ~GXCardHub() = default;

    // The installed hub, or the built-in default one; never null.
    static GXCardHub& current();
    // nullptr goes back to the default. The hub is not owned.
    static void setCurrent(GXCardHub* hub);

    // The card detail: `from` is the GXFromType of the opening screen, `field` "bid" or "cid".
    virtual void goCardDetailWithData(int from, int type, int value, const std::string& field, int cellPosition);
    // The chooser of a line-up position (type 1, 0-based) or of its armour (2) or stone (3) slot.
    virtual void goEquipListWith(int type, int position);
    virtual void goUpdateLevelLayer(int type, const std::string& params);
    virtual void goEvolveLayer(int type, const std::string& params);
    virtual void goComposeStoreLayer();
    virtual void popLayer();
    // Asks the screen beneath to rebuild itself when it is shown again.
    virtual void setNeedLayout(bool needLayout);

    // The pay button in the top bar stays locked while any card detail lives: one lock per
    // detail, so closing one of two stacked details keeps the lower one's lock.
    virtual void lockPayButton() { ++payButtonLocks_; }
    virtual void unlockPayButton() {
        if (payButtonLocks_ > 0) --payButtonLocks_;
    }
    bool isPayButtonLocked() const { return payButtonLocks_ > 0; }

    // Tests: forgets the default hub's state.
    static void resetForTests();

protected:
    GXCardHub() = default;

private:
    int payButtonLocks_ = 0;
};
