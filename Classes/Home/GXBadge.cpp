/*
 * Makes a hidden picture with a title and later writes a count into that title; show treats zero
 * itself and passes other counts to reveal, and both ignore a null badge.
 */
#include "Home/GXBadge.h"

#include <string>

#include "Framework/GXItemSprite.h"
#include "engine/label/Label.h"

GXItemSprite* GXBadge::create() {
    GXItemSprite* badge = GXItemSprite::createWithTitle(kImage, "");
    if (!badge) return nullptr;
    engine::Label* title = badge->getTitleLabel();
    title->setFontSize(22);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPositionY(title->getPositionY() + 2);
    badge->setVisible(false);
    return badge;
}

void GXBadge::show(GXItemSprite* badge, int count) {
    if (!badge) return;
    if (count == 0) {
        // The old number stays in the hidden title, and reveal overwrites it before showing the
        // badge again.
        badge->setVisible(false);
        return;
    }
    reveal(badge, count);
}

void GXBadge::reveal(GXItemSprite* badge, int count) {
    if (!badge) return;
    badge->getTitleLabel()->setString(std::to_string(count));
    badge->setVisible(true);
}
