#pragma once
// What the scene graph asks of a drawing back end. Nodes describe quads in design coordinates;
// a back end turns them into pixels (the SDL back end) or only counts them (NullRenderer, for
// headless runs and tests).

#include <array>
#include <cstdint>
#include <optional>

#include "engine/base/Geometry.h"

namespace engine {

class Texture;  // defined by the module that loads images

// How a quad's pixels combine with what is already drawn. Normal is "over" (a texture with
// premultiplied alpha is composed as such); Additive adds the pixels' light (glows, particles).
enum class BlendMode : uint8_t { Normal, Additive };

// One rectangle to draw: `rect` in the node's own space, placed by `transform` (node space to
// design space). A quad without a texture is a solid rectangle of `color`.
struct Quad {
    AffineTransform transform;
    Rect rect;
    Color4B color;  // displayed colour and opacity
    const Texture* texture = nullptr;
    Rect textureRect;  // the pixels of the texture that the quad shows (y down)
    BlendMode blend = BlendMode::Normal;
    // Drawn in shades of grey (0.3 R + 0.59 G + 0.11 B, alpha kept), then tinted by `color`: a
    // kind whose grey ignores its colour and opacity passes white.
    bool greyscale = false;
    // Colours of the corners (bottom-left, bottom-right, top-left, top-right) blended across
    // the quad, in place of `color` (gradient layers).
    std::optional<std::array<Color4B, 4>> cornerColors = std::nullopt;
};

// A clipping region's rules: the content shows inside the shape (or outside it when
// inverted); a textured shape counts only where its pixels' alpha is above the threshold
// (1 counts the whole quads, as if untextured).
struct ClipOptions {
    bool inverted = false;
    float alphaThreshold = 1;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // A frame of `designSize` units begins; everything drawn until endFrame belongs to it.
    virtual void beginFrame(Size designSize) = 0;
    virtual void drawQuad(const Quad& quad) = 0;
    // Clipping (stencils) nests; drawing between push and pop is limited to the region.
    virtual void pushClip(const Quad& region) = 0;
    // A region whose shape is every quad drawn from beginClip to endClipShape (a clipping
    // node's stencil subtree); ended by popClip like pushClip. The default takes no shape and
    // clips to nothing: back ends that clip override both.
    virtual void beginClip(const ClipOptions&) { pushClip(Quad{}); }
    virtual void endClipShape() {}
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
};

// Draws nothing and keeps every figure, so tests can see what a frame would have drawn.
class NullRenderer : public Renderer {
public:
    struct Metrics {
        uint64_t frames = 0;
        uint64_t quads = 0;
        uint64_t texturedQuads = 0;
        uint64_t clips = 0;
        uint64_t quadsLastFrame = 0;
        int clipDepth = 0;
        int maxClipDepth = 0;
        Size lastDesignSize;
    };

    void beginFrame(Size designSize) override;
    void drawQuad(const Quad& quad) override;
    void pushClip(const Quad& region) override;
    void popClip() override;
    void endFrame() override;

    const Metrics& metrics() const { return metrics_; }
    void resetMetrics() { metrics_ = {}; }

private:
    Metrics metrics_;
    uint64_t quadsThisFrame_ = 0;
};

}  // namespace engine
