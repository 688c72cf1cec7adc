/*
 * Holds one sprite's region of a texture together with the data needed to place it in its
 * untrimmed image.
 */
#include "engine/sprites/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Point offset,
                                 Size originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, Point(), rect.size);
}

// The offset moves the trimmed rect away from centre. With an original of 100x80, a trimmed size
// of 60x40 and offset (5, -10), x is (100-60)/2+5 = 25 and y is (80-40)/2-10 = 10.
Rect SpriteFrame::trimmedRectInOriginal() const {
    const Size& trimmed = rect_.size;
    return Rect((originalSize_.width - trimmed.width) / 2 + offset_.x,
                (originalSize_.height - trimmed.height) / 2 + offset_.y, trimmed.width, trimmed.height);
}

}  // namespace engine
