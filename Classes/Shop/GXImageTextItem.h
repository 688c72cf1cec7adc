#pragma once
// An icon with a text after it on a transparent colour layer: the shop's currency figures and
// the prices of the card exchanges. Set the icon scale, font size and label offset before
// initItem; setText changes the text only.

#include <string>

#include "engine/layers/Layer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class GXImageTextItem : public engine::LayerColor {
public:
    // A transparent item of this size.
    static GXImageTextItem* create(engine::Size size);
    const char* kind() const override { return "GXImageTextItem"; }

    void initItem(const std::string& icon, const std::string& text);
    void setText(const std::string& text);
    // (label x + label width + 6 + offset x, item height).
    engine::Size getVisibleContentSize() const;

    float iconScale = 1;
    float fontSize = 20;
    engine::Point labelOffset;

    engine::Sprite* getIcon() const { return icon_; }
    engine::Label* getLabel() const { return label_; }

private:
    engine::Sprite* icon_ = nullptr;   // a child
    engine::Label* label_ = nullptr;   // a child
};
