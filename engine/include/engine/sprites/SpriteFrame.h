#pragma once
// One picture inside a texture: the rectangle it occupies (in texture pixels, y down, its size
// unrotated), whether the packer stored it turned by 90 degrees clockwise, and how the trimmed
// rectangle sits inside the original picture (offset of its centre from the original's
// centre, y up, and the original size).

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, Point offset,
                               Size originalSize);
    // The whole rectangle, untrimmed and unrotated.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    // The name it was registered under in the frame cache ("loading_1.png"), for dumps.
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Where the trimmed rectangle lies in the original picture's box (y up).
    Rect trimmedRectInOriginal() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
