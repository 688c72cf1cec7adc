#pragma once
// A picture with a title centred on it ("Helvetica-Bold" 32, wrapped to the picture's size).

#include <string>

#include "engine/label/TextLayout.h"
#include "engine/sprites/Sprite.h"

namespace engine {
class Label;
}

class GXItemSprite : public engine::Sprite {
public:
    // nullptr when the picture cannot be loaded.
    static GXItemSprite* createWithTitle(const std::string& image, const std::string& title);
    const char* kind() const override { return "GXItemSprite"; }

    void setVerticalTextAlignment(engine::TextVAlignment alignment);
    engine::Label* getTitleLabel() const { return title_; }

private:
    engine::Label* title_ = nullptr;  // a child
};
