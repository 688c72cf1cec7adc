/*
 * Draws a rectangle of a texture, either set directly or taken from a sheet frame that may be
 * trimmed and stored turned. The setters keep three things in step: the rectangle in the texture,
 * the rectangle it fills within the node, and the content size, which for trimmed frames is the
 * untrimmed size. draw() combines these with the node's state into one quad for the renderer.
 * SpriteBatchNode's code here just creates the node and keeps its texture.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/core/Renderer.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Sprite* Sprite::create(const std::string& filename) {
    Texture* texture = TextureCache::shared().addImage(filename);
    if (!texture) {
        log("sprite: no picture %s", filename.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createAutoreleased<Sprite>(texture, Rect(Point(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) return nullptr;
    return createAutoreleased<Sprite>(texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return createAutoreleased<Sprite>(frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
    if (!frame) {
        log("sprite: no sheet frame %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::init(Texture* texture, const Rect& rect) {
    if (!init()) return false;
    // Texture before rectangle: with no rectangle set yet, setTexture selects the whole picture,
    // and the next call narrows it.
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::init(SpriteFrame* frame) {
    if (!init()) return false;
    setDisplayFrame(frame);
    return true;
}

// Picks the blend function anew from the texture's alpha kind, so a blend function chosen earlier
// is replaced. An existing rectangle is kept, unless its size is zero.
void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    blend_ = texture && texture->hasPremultipliedAlpha() ? BlendFunc::alphaPremultiplied()
                                                         : BlendFunc::alphaBlended();
    if (texture && textureRect_.size == Size()) setTextureRect(Rect(Point(), texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    textureRect_ = rect;
    rotated_ = rotated;
    // Assumes an untrimmed picture that starts at the node's origin; setDisplayFrame corrects this
    // for trimmed frames.
    quadRect_ = Rect(Point(), rect.size);
    setContentSize(untrimmedSize);
}

// The order matters: setTexture may reset the rectangle, and setTextureRect overwrites quadRect_,
// so the trimmed position is written last. A null frame leaves the sprite as it was.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    if (texture_.get() != frame->getTexture()) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    quadRect_ = frame->trimmedRectInOriginal();
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    if (frame == frame_.get()) return true;
    // Another frame object counts as displayed too when it names the same area of the same
    // texture.
    return frame->getTexture() == texture_.get() && frame->getRect() == textureRect_;
}

std::string Sprite::imageName() const {
    if (frame_ && !frame_->getName().empty()) return frame_->getName();
    return texture_ ? texture_->getName() : std::string();
}

void Sprite::draw(Renderer& renderer, const RenderState& self) {
    if (!texture_ || quadRect_.size.width <= 0 || quadRect_.size.height <= 0) return;
    const Size& size = getContentSize();
    AffineTransform transform = self.transform;
    // Flips mirror the picture inside the content box.
    if (flipX_ || flipY_) {
        // Mirrors x to width - x: in a box 100 wide, x = 10 moves to 90. Using the content size
        // rather than quadRect_ mirrors the trimmed margins as well.
        AffineTransform flip{flipX_ ? -1.f : 1.f, 0, 0, flipY_ ? -1.f : 1.f, flipX_ ? size.width : 0,
                             flipY_ ? size.height : 0};
        transform = transform.concat(flip);
    }
    Quad quad;
    quad.color = {self.color.r, self.color.g, self.color.b, self.opacity};
    // Adding light (dst factor one) is the additive mode; every other pair composes "over",
    // as premultiplied when the texture says so.
    quad.blend = blend_.dst == BlendFunc::kOne ? BlendMode::Additive : BlendMode::Normal;
    quad.texture = texture_.get();
    quad.textureRect = textureRect_;
    if (rotated_) {
        // The sheet stores the picture turned a quarter clockwise: draw the stored (h × w)
        // rectangle and turn it back a quarter counter-clockwise into place.
        const Rect& r = quadRect_;
        // Maps the stored point (x, y) to (minX + w - y, minY + x). For a picture 30 wide and 20
        // high at (5, 7), the stored corner (0, 0) goes to (35, 7) and (20, 30) to (5, 27), which
        // spans the upright rectangle.
        AffineTransform turn{0, 1, -1, 0, r.getMinX() + r.size.width, r.getMinY()};
        quad.transform = transform.concat(turn);
        quad.rect = Rect(0, 0, r.size.height, r.size.width);
        // textureRect_ keeps the upright size, so width and height are swapped to cover the area
        // the sheet really uses.
        quad.textureRect.size = Size(textureRect_.size.height, textureRect_.size.width);
    } else {
        quad.transform = transform;
        quad.rect = quadRect_;
    }
    // Runs last, so the program sees the complete quad and its changes are not overwritten.
    if (program_) program_->apply(quad);
    renderer.drawQuad(quad);
}

bool Sprite::isGreyscale() const { return program_ && program_->isGreyscale(); }

void Sprite::describe(NodeDescription& out) const {
    Node::describe(out);
    std::string image = imageName();
    // The entry is left out when neither the frame nor the texture supplies a name.
    if (!image.empty()) out.extra.emplace_back("image", std::move(image));
}

// --- sheet node ------------------------------------------------------------------------------

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename) {
    Texture* texture = TextureCache::shared().addImage(filename);
    if (!texture) {
        log("sprite sheet node: no picture %s", filename.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createAutoreleased<SpriteBatchNode>(texture);
}

bool SpriteBatchNode::init(Texture* texture) {
    if (!Node::init()) return false;
    texture_ = texture;
    return true;
}

}  // namespace engine
