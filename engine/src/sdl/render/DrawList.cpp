/*
 * Records a frame's drawing as a list of commands, then replays it into a Rasterizer without the
 * quads that would not show. Recording tracks the scissor and the open clips itself, because what
 * a quad can touch and hide is fixed when it is recorded. Painting walks the list backwards to
 * pick the quads to skip, then forwards to draw the rest. Clip commands are replayed even when the
 * quads around them are skipped, so the rasteriser's clip stack follows the recording. Each frame
 * starts with begin, which resets the scissor and clip state.
 */
#include "DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render {

namespace {

// Hiding quads kept while looking back through a frame: the largest ones, which hide the most.
constexpr size_t kOccluders = 4;
// Pixel centres this close to an edge may fall either side of it in the rasteriser's arithmetic.
constexpr double kEdgeMargin = 1e-3;

bool contains(const IntRect& outer, const IntRect& inner) {
    return !outer.empty() && inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
           inner.y1 <= outer.y1;
}

// Widened before multiplying, so the product is 64-bit. Empty rectangles count as 0, as two
// negative sides would give a positive area.
int64_t area(const IntRect& r) { return r.empty() ? 0 : int64_t(r.x1 - r.x0) * (r.y1 - r.y0); }

// Every pixel the quad's corners span, whole pixels outwards.
IntRect bounds(const PixelQuad& q) {
    const Point corners[3] = {q.origin + q.sEdge, q.origin + q.tEdge, q.origin + q.sEdge + q.tEdge};
    double x0 = q.origin.x, x1 = q.origin.x, y0 = q.origin.y, y1 = q.origin.y;
    for (const Point& c : corners) {
        x0 = std::min<double>(x0, c.x);
        x1 = std::max<double>(x1, c.x);
        y0 = std::min<double>(y0, c.y);
        y1 = std::max<double>(y1, c.y);
    }
    return {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
}

// The alpha every pixel of the quad is drawn with, when it is the same all over; -1 otherwise.
int uniformAlpha(const PixelQuad& q) {
    // The tint's alpha multiplies the texels' alpha, so an image not marked opaque is predictable
    // only when the tint's alpha is 0.
    if (q.image) return q.image->opaque ? q.color.a : (q.color.a == 0 ? 0 : -1);
    if (!q.cornerColors) return q.color.a;
    // Corner colours replace q.color. Equal alphas stay exact between corners because the
    // interpolation weights sum to 256.
    const auto& c = *q.cornerColors;
    const bool same = c[0].a == c[1].a && c[0].a == c[2].a && c[0].a == c[3].a;
    return same ? c[0].a : -1;
}

}  // namespace

IntRect DrawList::opaqueInterior(const PixelQuad& q) {
    if (q.blend != BlendMode::Normal || uniformAlpha(q) != 255) return {};
    const bool upright = (q.sEdge.y == 0 && q.tEdge.x == 0) || (q.sEdge.x == 0 && q.tEdge.y == 0);
    if (!upright) return {};
    const IntRect outer = bounds(q);
    if (outer.empty()) return {};
    const double x0 = std::min<double>(q.origin.x, q.origin.x + q.sEdge.x + q.tEdge.x);
    const double x1 = std::max<double>(q.origin.x, q.origin.x + q.sEdge.x + q.tEdge.x);
    const double y0 = std::min<double>(q.origin.y, q.origin.y + q.sEdge.y + q.tEdge.y);
    const double y1 = std::max<double>(q.origin.y, q.origin.y + q.sEdge.y + q.tEdge.y);
    // Pixel x is inside when its centre x + 0.5 lies strictly between the edges.
    auto first = [](double edge) { return int(std::floor(edge + kEdgeMargin - 0.5)) + 1; };
    // An edge at 10.5 runs through the centre of pixel 10: first gives floor(10.001) + 1 = 11 and
    // end gives ceil(9.999) = 10, so neither side claims that pixel. Edges at 10 and 20 give 10
    // and 20.
    auto end = [](double edge) { return int(std::ceil(edge - kEdgeMargin - 0.5)); };
    return {first(x0), first(y0), end(x1), end(y1)};
}

std::optional<IntRect> DrawList::shapeAsRect(const PixelQuad& q, const ClipOptions& options) {
    // An inverted clip keeps what lies outside the shape, which no single scissor can express.
    if (options.inverted) return std::nullopt;
    // Below a threshold of 1 the stencil looks at the shape's alpha, which must then be whole.
    if (options.alphaThreshold < 1 && uniformAlpha(q) != 255) return std::nullopt;
    const bool upright = (q.sEdge.y == 0 && q.tEdge.x == 0) || (q.sEdge.x == 0 && q.tEdge.y == 0);
    if (!upright) return std::nullopt;
    const Point far = q.origin + q.sEdge + q.tEdge;
    const double edges[4] = {q.origin.x, q.origin.y, far.x, far.y};
    int whole[4];
    for (int i = 0; i < 4; ++i) {
        whole[i] = int(std::lround(edges[i]));
        // No pixel centre lies near an edge on whole pixels: the shape covers exactly the rectangle.
        if (std::fabs(edges[i] - whole[i]) > kEdgeMargin) return std::nullopt;
    }
    // A mirrored or turned quad can have its far corner left of or above its origin, so the edges
    // are sorted.
    return IntRect{std::min(whole[0], whole[2]), std::min(whole[1], whole[3]), std::max(whole[0], whole[2]),
                   std::max(whole[1], whole[3])};
}

void DrawList::begin(int width, int height, Color4B clear) {
    width_ = width;
    height_ = height;
    clear_ = clear;
    commands_.clear();
    open_.clear();
    scissor_ = {0, 0, width, height};
    openStencils_ = 0;
    markingShape_ = false;
}

void DrawList::fill(const PixelQuad& quad) {
    Command command;
    command.kind = Kind::Quad;
    command.quad = quad;
    command.marksShape = markingShape_;
    // Taken now, since later pushes and pops change scissor_.
    command.reach = bounds(quad).intersect(scissor_);
    if (!markingShape_ && openStencils_ == 0) command.hides = opaqueInterior(quad).intersect(scissor_);
    commands_.push_back(command);
}

void DrawList::pushScissor(const IntRect& rect) {
    open_.push_back({scissor_, false});
    scissor_ = scissor_.intersect(rect);
    Command command;
    command.kind = Kind::Scissor;
    // Stored as given: the rasteriser intersects it with its own scissor on replay.
    command.rect = rect;
    commands_.push_back(command);
}

void DrawList::beginClipShape(const ClipOptions& options) {
    // Read before the push below, so the size is the index BeginShape is about to get.
    open_.push_back({scissor_, true, commands_.size()});
    ++openStencils_;
    markingShape_ = true;
    Command command;
    command.kind = Kind::BeginShape;
    command.options = options;
    commands_.push_back(command);
}

void DrawList::endClipShape() {
    markingShape_ = false;
    // True when exactly one command follows BeginShape: with the begin at 7 and its quad at 8, the
    // size is 9. An empty shape or one of several quads keeps the stencil.
    if (!open_.empty() && open_.back().stencil && commands_.size() == open_.back().shapeStart + 2) {
        // Refers into commands_, so it must not be used after the resize below.
        const Command& begin = commands_[open_.back().shapeStart];
        const std::optional<IntRect> rect = shapeAsRect(commands_.back().quad, begin.options);
        if (rect) {
            // Takes back the begin and its quad, then its stack entry and stencil count.
            // pushScissor adds one entry in their place, so the caller's popClip still matches,
            // and quads inside can hide others again.
            commands_.resize(open_.back().shapeStart);
            open_.pop_back();
            --openStencils_;
            pushScissor(*rect);
            return;
        }
    }
    Command command;
    command.kind = Kind::EndShape;
    commands_.push_back(command);
}

void DrawList::popClip() {
    if (!open_.empty()) {
        scissor_ = open_.back().previousScissor;
        if (open_.back().stencil) --openStencils_;
        open_.pop_back();
    }
    markingShape_ = false;
    Command command;
    command.kind = Kind::PopClip;
    commands_.push_back(command);  // the rasteriser reports a pop without a clip
}

// From the last command back: a quad is skipped when it paints nothing or when a quad after it
// hides every pixel it may touch.
std::vector<bool> DrawList::skippedCommands() {
    std::vector<bool> skipped(commands_.size(), false);
    std::array<IntRect, kOccluders> occluders{};
    size_t count = 0;
    auto hidden = [&](const IntRect& r) {
        return std::any_of(occluders.begin(), occluders.begin() + count, [&](const IntRect& o) { return contains(o, r); });
    };
    // Tests i before decrementing it, so the unsigned index stops at 0 and an empty list runs no
    // pass.
    for (size_t i = commands_.size(); i-- > 0;) {
        const Command& command = commands_[i];
        if (command.kind != Kind::Quad || command.marksShape) continue;
        // Tested before the quad's own area joins the occluders, or it could hide itself. One
        // occluder must cover the whole reach; two that cover it only together do not count.
        if (command.reach.empty() || uniformAlpha(command.quad) == 0 || hidden(command.reach)) {
            skipped[i] = true;
            continue;
        }
        if (command.hides.empty()) continue;
        if (count < kOccluders) {
            occluders[count++] = command.hides;
        } else {
            auto smallest = std::min_element(occluders.begin(), occluders.end(),
                                             [](const IntRect& a, const IntRect& b) { return area(a) < area(b); });
            // With all places taken, a larger area replaces the smallest: areas 50, 80, 90 and 100
            // meeting a 60 become 60, 80, 90 and 100.
            if (area(*smallest) < area(command.hides)) *smallest = command.hides;
        }
    }
    clearHidden_ = hidden({0, 0, width_, height_});
    return skipped;
}

DrawList::Counts DrawList::paint(Rasterizer& raster) {
    // Must come first, as it also sets clearHidden_.
    const std::vector<bool> skipped = skippedCommands();
    if (clearHidden_) {
        // Clearing would also have reset the clips, so that part is still done when the pixels
        // need no clear.
        raster.resetClips();
    } else {
        raster.clear(clear_);
    }
    Counts counts;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        switch (command.kind) {
        case Kind::Quad:
            if (skipped[i]) {
                ++counts.skipped;
            } else {
                // Quads that mark a clip's shape count as painted too.
                ++counts.painted;
                raster.fill(command.quad);
            }
            break;
        case Kind::Scissor: raster.pushScissor(command.rect); break;
        case Kind::BeginShape: raster.beginClipShape(command.options); break;
        case Kind::EndShape: raster.endClipShape(); break;
        case Kind::PopClip: raster.popClip(); break;
        }
    }
    commands_.clear();
    open_.clear();
    return counts;
}

}  // namespace engine::render
