#pragma once
// A picture button with a caption under it (or over it), sized by the caller: the picture
// sits in the middle, the caption at the bottom edge (or the top edge). The button's tag is
// this layer's tag, so one callback can serve a row of them.

#include <string>

#include "engine/layers/Layer.h"
#include "engine/menu/MenuItem.h"

class GXStarItem : public engine::LayerColor {
public:
    GX_CREATE_FUNC(GXStarItem)
    bool init() override;
    const char* kind() const override { return "GXStarItem"; }

    // Rebuilds the item: removes everything, and without a sprite stops there.
    void setTopSpriteWithName(engine::Node* sprite, const std::string& caption, engine::MenuCallback callback);
    template <class T>
    void setTopSpriteWithName(engine::Node* sprite, const std::string& caption, T* target, void (T::*selector)(engine::Ref*)) {
        setTopSpriteWithName(sprite, caption, engine::menuCallback(target, selector));
    }

    void setCaptionOnTop(bool onTop) { captionOnTop_ = onTop; }
    bool isCaptionOnTop() const { return captionOnTop_; }
    void setMenuEnabled(bool enabled) { menuEnabled_ = enabled; }
    bool isMenuEnabled() const { return menuEnabled_; }
    void setCaptionFontSize(float size) { captionFontSize_ = size; }
    float getCaptionFontSize() const { return captionFontSize_; }
    void setCaptionColor(const engine::Color3B& color) { captionColor_ = color; }
    const engine::Color3B& getCaptionColor() const { return captionColor_; }

private:
    bool captionOnTop_ = false;
    bool menuEnabled_ = true;
    float captionFontSize_ = 20;
    engine::Color3B captionColor_ = engine::Color3B::white();
};
