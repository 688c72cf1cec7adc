#pragma once
// A scalable (nine-slice) image: a picture cut into a 3 × 3 grid by its stretchable centre
// rectangle. Drawn at any size, the four corners keep their size, the edges stretch along
// their length and the centre both ways. When the size is smaller than two corners together,
// the corners shrink in proportion and the centre vanishes.
//
// Rectangles are in picture pixels with y down, as picture editors show them: the image rect
// is the part of the file (or frame) used, the centre rect lies inside the image rect and is
// relative to its top-left corner. Without a centre rect (a zero rect) the middle third of the
// image on each axis stretches. The content size is the preferred size (the image rect's size
// until one is set); setContentSize and setPreferredSize are the same thing and may be called
// at any time. Anchor (0.5, 0.5). Opacity and colour apply to the whole picture and cascade to
// children (titles and badges put on it fade with it).

#include <array>
#include <string>

#include "engine/core/Node.h"
#include "engine/textures/Texture.h"

namespace engine {

class SpriteFrame;

class Scale9Sprite : public Node {
public:
    // nullptr (logged) when the picture cannot be loaded. A zero image rect is the whole picture.
    static Scale9Sprite* create(const std::string& file, const Rect& imageRect = {}, const Rect& centreRect = {});
    // nullptr (logged) when the frame cache has no such frame.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& centreRect = {});
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& centreRect = {});
    using Node::init;
    bool init(Texture* texture, const Rect& imageRect, const Rect& centreRect);
    const char* kind() const override { return "Scale9Sprite"; }

    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    const Size& getOriginalSize() const { return imageRect_.size; }
    // In image pixels, y down (see above); a zero rect picks the middle third.
    void setCapInsets(const Rect& centreRect);
    const Rect& getCapInsets() const { return centre_; }
    Texture* getTexture() const { return texture_.get(); }

    // One slice: where it is drawn (node space) and which texture pixels it shows (y down).
    struct Slice {
        Rect rect;
        Rect textureRect;
        bool operator==(const Slice&) const = default;
    };
    // The slices that have an area at the current size, bottom row first, left to right.
    std::vector<Slice> slices() const;

    void draw(Renderer& renderer, const RenderState& self) override;
    void describe(NodeDescription& out) const override;

private:
    RefPtr<Texture> texture_;
    std::string imageName_;
    Rect imageRect_;  // in the texture, y down
    Rect centre_;     // in the image rect, y down
};

}  // namespace engine
