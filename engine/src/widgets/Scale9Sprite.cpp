/*
 * Draws a picture at any size by cutting it into a grid of three by three pieces, so that the
 * corners keep their size while the middle stretches. The factories find a texture or frame, and
 * init settles which part of the texture is the image and where its centre lies. Each draw has
 * slices compute the pieces afresh from the content size and the centre, and sends one quad per
 * piece, so no cached geometry has to be refreshed after a change of size or insets.
 */
#include "engine/widgets/Scale9Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Renderer.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Cuts a length into its three spans: the fixed ends as the picture has them (shrunk in
// proportion when they do not fit) and the stretched middle.
std::array<float, 3> spans(float target, float startCap, float endCap) {
    const float caps = startCap + endCap;
    // Caps of 20 and 30 in a target of 100 give 20, 50, 30. In a target of 25 they shrink by half
    // to 10, 0, 15. The test for caps above zero covers a target and caps that are both zero,
    // where the division would fail.
    if (caps >= target) {
        const float shrink = caps > 0 ? target / caps : 0;
        return {startCap * shrink, 0, endCap * shrink};
    }
    return {startCap, target - caps, endCap};
}

}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& imageRect, const Rect& centreRect) {
    Texture* texture = TextureCache::shared().addImage(file);
    if (!texture) {
        log("scalable image: no picture %s", file.c_str());
        return nullptr;
    }
    return createAutoreleased<Scale9Sprite>(texture, imageRect, centreRect);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& centreRect) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
    if (!frame) {
        log("scalable image: no frame %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, centreRect);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& centreRect) {
    if (!frame) return nullptr;
    if (frame->isRotated()) log("scalable image: frame %s is stored rotated; drawn as stored", frame->getName().c_str());
    auto* sprite = createAutoreleased<Scale9Sprite>(frame->getTexture(), frame->getRect(), centreRect);
    // init has stored the texture's name; the frame's name replaces it, so describe reports the
    // frame.
    if (sprite) sprite->imageName_ = frame->getName();
    return sprite;
}

bool Scale9Sprite::init(Texture* texture, const Rect& imageRect, const Rect& centreRect) {
    if (!Node::init() || !texture) return false;
    texture_ = texture;
    imageName_ = texture->getName();
    const Rect whole(Point(), texture->getContentSize());
    // A rectangle without area stands for the whole texture.
    imageRect_ = imageRect.size.width > 0 && imageRect.size.height > 0 ? imageRect : whole;
    setAnchorPoint(Point(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Must follow the choice of imageRect_, whose size bounds the insets.
    setCapInsets(centreRect);
    setContentSize(imageRect_.size);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& centreRect) {
    const Size& image = imageRect_.size;
    // An empty rectangle at the origin asks for equal thirds: an image of 30 x 60 gets the centre
    // 10, 20, 10, 20. The centre is relative to the image rectangle, not to the texture.
    if (centreRect.size.width <= 0 && centreRect.size.height <= 0 && centreRect.origin == Point()) {
        centre_ = Rect(image.width / 3, image.height / 3, image.width / 3, image.height / 3);
        return;
    }
    // Kept inside the image and at least a pixel wide, so that there is something to stretch.
    const auto fit = [](float start, float length, float whole) {
        // The start is settled first so that at least one pixel remains after it, which also keeps
        // the bounds of the second clamp in order. In an image 40 wide, start 50 and length 10
        // become 39 and 1.
        start = std::clamp(start, 0.f, std::max(whole - 1, 0.f));
        return std::pair{start, std::clamp(length, std::min(1.f, whole), whole - start)};
    };
    const auto [x, width] = fit(centreRect.origin.x, centreRect.size.width, image.width);
    const auto [y, height] = fit(centreRect.origin.y, centreRect.size.height, image.height);
    centre_ = Rect(x, y, width, height);
}

std::vector<Scale9Sprite::Slice> Scale9Sprite::slices() const {
    const Size& image = imageRect_.size;
    const Size& size = getContentSize();
    // Picture spans (y down: top, middle, bottom) and drawn spans (node space).
    const std::array<float, 3> pictureX{centre_.origin.x, centre_.size.width,
                                        image.width - centre_.origin.x - centre_.size.width};
    const std::array<float, 3> pictureY{centre_.origin.y, centre_.size.height,
                                        image.height - centre_.origin.y - centre_.size.height};
    const std::array<float, 3> drawnX = spans(size.width, pictureX[0], pictureX[2]);
    const std::array<float, 3> drawnYTopDown = spans(size.height, pictureY[0], pictureY[2]);

    std::vector<Slice> out;
    float drawnBottom = 0;
    // Drawn y grows upwards from 0 while picture y grows downwards, so the two run in opposite
    // directions. For a 30 x 30 image in thirds drawn 50 high, the bottom row is drawn at 0 with
    // height 10 from picture y 20, the middle at 10 with height 30 from picture y 10, and the top
    // at 40 from picture y 0.
    for (int row = 2; row >= 0; --row) {  // bottom row first
        const float height = drawnYTopDown[size_t(row)];
        float pictureTop = imageRect_.origin.y;
        for (int r = 0; r < row; ++r) pictureTop += pictureY[size_t(r)];
        float drawnLeft = 0, pictureLeft = imageRect_.origin.x;
        for (size_t column = 0; column < 3; ++column) {
            const float width = drawnX[column];
            // Pieces without area, drawn or in the picture, are left out. The offsets below still
            // advance, so the remaining pieces keep their places.
            if (width > 0 && height > 0 && pictureX[column] > 0 && pictureY[size_t(row)] > 0) {
                out.push_back({Rect(drawnLeft, drawnBottom, width, height),
                               Rect(pictureLeft, pictureTop, pictureX[column], pictureY[size_t(row)])});
            }
            drawnLeft += width;
            pictureLeft += pictureX[column];
        }
        drawnBottom += height;
    }
    return out;
}

void Scale9Sprite::draw(Renderer& renderer, const RenderState& self) {
    // Transform, colour and texture are shared by the pieces, so they are set once and only the
    // two rectangles change in the loop.
    Quad quad;
    quad.transform = self.transform;
    quad.color = {self.color.r, self.color.g, self.color.b, self.opacity};
    quad.texture = texture_.get();
    for (const Slice& slice : slices()) {
        quad.rect = slice.rect;
        quad.textureRect = slice.textureRect;
        renderer.drawQuad(quad);
    }
}

void Scale9Sprite::describe(NodeDescription& out) const {
    Node::describe(out);
    out.extra.emplace_back("image", imageName_);
}

}  // namespace engine
