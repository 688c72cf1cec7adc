/*
 * Draws its children through a mask given by a stencil node, and answers whether a point would
 * show through that mask. The stencil is held apart from the children, so this class passes enter,
 * exit and cleanup on to it by hand. Hit tests draw the stencil into a recorder and examine the
 * resulting quads, while visit sends the same stencil to the real renderer as a clip shape.
 */
#include "engine/clipping/ClippingNode.h"

#include <cmath>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/textures/Texture.h"

namespace engine {

namespace {

// Keeps the quads a subtree draws, for the mask test.
class QuadRecorder : public Renderer {
public:
    void beginFrame(Size) override {}
    void drawQuad(const Quad& quad) override { quads.push_back(quad); }
    void pushClip(const Quad&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::vector<Quad> quads;
};

// Whether `quad` covers the design-space point, counting only texels above the threshold.
bool covers(const Quad& quad, Point world, float alphaThreshold) {
    // Brings the point into the quad's own space, so a rotated or scaled quad can be tested as a
    // plain rectangle.
    const Point p = quad.transform.inverse().apply(world);
    const Rect& r = quad.rect;
    if (r.size.width <= 0 || r.size.height <= 0 || !r.containsPoint(p)) return false;
    // Without a texture, or with a threshold of 1 or more, the whole rectangle counts.
    if (!quad.texture || alphaThreshold >= 1) return true;
    const Image* image = quad.texture->image();
    if (!image || image->width() <= 0 || image->height() <= 0) return true;
    // The quad's top edge shows the texture rect's first row (texture rows run downwards).
    const float fx = (p.x - r.getMinX()) / r.size.width;
    // Measured from the top: for a rectangle from 0 to 100, y = 75 gives 0.25, which is row 10 of
    // a texture rect 40 rows high starting at 0.
    const float fy = (r.getMaxY() - p.y) / r.size.height;
    const Rect& t = quad.textureRect;
    // On the far edge fx is 1, which can land one column past the image; the clamp brings it back.
    const int x = std::clamp(int(std::floor(t.getMinX() + fx * t.size.width)), 0, image->width() - 1);
    const int y = std::clamp(int(std::floor(t.getMinY() + fy * t.size.height)), 0, image->height() - 1);
    // Four bytes per pixel, with alpha as the last one.
    const uint8_t alpha = image->pixels()[(size_t(y) * size_t(image->width()) + size_t(x)) * 4 + 3];
    return float(alpha) / 255 > alphaThreshold;
}

}  // namespace

ClippingNode* ClippingNode::create(Node* stencil) { return createAutoreleased<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // The old stencil leaves the stage before its reference is dropped, and the new one enters
    // only if this node is running.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

bool ClippingNode::maskContains(Point local) const {
    if (!stencil_) return false;
    QuadRecorder recorder;
    stencil_->visit(recorder, RenderState{});  // in the node's own space
    for (const Quad& quad : recorder.quads) {
        if (covers(quad, local, alphaThreshold_)) return true;
    }
    return false;
}

bool ClippingNode::showsPointInWorld(Point world) const {
    // With no stencil nothing is clipped, as in visit.
    if (!stencil_) return true;
    // Inverting swaps the answer: points outside the mask show and those inside do not.
    return maskContains(convertToNodeSpace(world)) != inverted_;
}

void ClippingNode::visit(Renderer& renderer, const RenderState& parent) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parent);
        return;
    }
    // The order matters: what is drawn before endClipShape forms the mask, what follows is clipped
    // by it, and popClip ends the clip so that later siblings draw in full.
    renderer.beginClip(ClipOptions{inverted_, alphaThreshold_});
    // The stencil gets the state a child would get, so it moves and scales with this node.
    stencil_->visit(renderer, stateForChildren(parent));
    renderer.endClipShape();
    Node::visit(renderer, parent);
    renderer.popClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace engine
