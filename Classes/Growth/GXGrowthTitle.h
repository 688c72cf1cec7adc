#pragma once
// The top of the growth screens: the title plate "cardImage/title_bg.png" with its text at the
// screen's top-left, and the back button at the plate's right end, vertically centred on it.

#include <string>

#include "Framework/GXItemSprite.h"
#include "Reward/GXBackButton.h"
#include "engine/label/Label.h"

namespace gxgrowth {

struct Title {
    float plateHeight = 0;
    engine::Label* label = nullptr;  // the plate's child; null without the plate's picture
};

template <class Screen>
Title addTitle(Screen* screen, const std::string& text,
               void (Screen::*back)(engine::Ref*, engine::ControlEvent)) {
    const engine::Size size = screen->getContentSize();
    Title title;
    if (auto* plate = GXItemSprite::createWithTitle("cardImage/title_bg.png", text)) {
        plate->setAnchorPoint({0, 1});
        plate->setPosition(0, size.height);
        screen->addChild(plate, 1);
        title.plateHeight = plate->getContentSize().height;
        title.label = plate->getTitleLabel();
    }
    if (auto* button = gxreward::createBackButton(screen, back)) {
        button->setPosition(size.width - button->getContentSize().width * 0.5f - 10,
                            size.height - title.plateHeight / 2);
        screen->addChild(button, 2);
    }
    return title;
}

}  // namespace gxgrowth
