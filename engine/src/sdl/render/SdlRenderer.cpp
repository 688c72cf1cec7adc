/*
 * Draws engine quads into an off-screen SDL surface with a software rasteriser and, when a window
 * is attached, copies the finished frame there. Between beginFrame and endFrame, drawQuad and the
 * clip calls convert design coordinates to pixels and record into the draw list; endFrame then
 * paints the list into the surface and presents it. The state shared by these steps is the design
 * size, the two scales and the texture store's frame counter. Without a window everything but the
 * presenting still works, so frames can be read back as images.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "DrawList.h"
#include "Rasterizer.h"
#include "TextureStore.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture.h"

namespace engine {

using render::IntRect;
using render::PixelImage;
using render::PixelQuad;

namespace {
// Caches are swept this often, not every frame.
constexpr uint64_t kSweepInterval = 60;
}  // namespace

// Recorded quads point at pixel copies owned by textures, so a copy has to stay in the store until
// drawList has been painted.
struct SdlRenderer::State {
    SDL_Surface* surface = nullptr;
    std::unique_ptr<render::Rasterizer> raster;
    render::DrawList drawList;  // this frame's drawing, painted when it ends
    render::TextureStore textures;
    Size design;
    float scaleX = 1, scaleY = 1;  // pixels per design unit
    uint64_t frame = 0;
    SDL_Renderer* windowRenderer = nullptr;
    SDL_Texture* windowTexture = nullptr;

    // Design point to frame pixel (y down).
    Point toPixel(Point p) const { return {p.x * scaleX, (design.height - p.y) * scaleY}; }

    // The corners of `rect` (in the space `transform` maps to design space), in pixels.
    void place(PixelQuad& out, const AffineTransform& transform, const Rect& rect) const {
        // With a 480 × 320 design on a 960 × 640 surface, both scales are 2 and the point (10, 20)
        // lands on pixel (20, 600). The edges are differences of converted points, so translation
        // cancels out. For an unturned rectangle tEdge.y is negative, because its local y runs up
        // while pixel rows run down.
        Point o = toPixel(transform.apply(rect.origin));
        out.origin = o;
        out.sEdge = toPixel(transform.apply(rect.origin + Point(rect.size.width, 0))) - o;
        out.tEdge = toPixel(transform.apply(rect.origin + Point(0, rect.size.height))) - o;
    }
};

SdlRenderer::SdlRenderer(int width, int height) : state_(std::make_unique<State>()) {
    state_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    GX_ASSERT(state_->surface, "cannot create the frame surface");
    SDL_Surface* s = state_->surface;
    // SDL gives the pitch in bytes, the rasteriser counts its stride in 32-bit words, hence the
    // division by 4. The rasteriser borrows these pixels, so the surface must stay in place as
    // long as it draws.
    state_->raster = std::make_unique<render::Rasterizer>(static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
    // Gives the surface defined contents for a screenshot or a present that comes before the first
    // frame.
    state_->raster->clear(clearColor_);
}

SdlRenderer::~SdlRenderer() {
    detachWindow();
    SDL_FreeSurface(state_->surface);
}

int SdlRenderer::width() const { return state_->surface->w; }
int SdlRenderer::height() const { return state_->surface->h; }
SDL_Surface* SdlRenderer::surface() const { return state_->surface; }

// --- window -------------------------------------------------------------------------------

bool SdlRenderer::attachWindow(SDL_Window* window) {
    // A second attach replaces the first window's renderer and texture instead of leaking them.
    detachWindow();
    State& s = *state_;
    s.windowRenderer = SDL_CreateRenderer(window, -1, 0);
    // The first try lets SDL choose a driver; if none works, the second asks for its software
    // renderer by name.
    if (!s.windowRenderer) s.windowRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.windowRenderer) {
        logAt(LogLevel::Error, "renderer: cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    // Letterboxes the frame in the window; SDL then reports mouse positions in frame pixels.
    SDL_RenderSetLogicalSize(s.windowRenderer, width(), height());
    s.windowTexture = SDL_CreateTexture(s.windowRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                        width(), height());
    if (!s.windowTexture) {
        logAt(LogLevel::Error, "renderer: cannot create the window's texture: %s", SDL_GetError());
        // Also destroys the renderer just made, so renderer and texture exist together or not at
        // all; present() tests the renderer alone and relies on this.
        detachWindow();
        return false;
    }
    return true;
}

void SdlRenderer::detachWindow() {
    State& s = *state_;
    // The texture goes first: destroying an SDL renderer frees its textures too, which would leave
    // windowTexture dangling.
    if (s.windowTexture) SDL_DestroyTexture(s.windowTexture);
    if (s.windowRenderer) SDL_DestroyRenderer(s.windowRenderer);
    s.windowTexture = nullptr;
    s.windowRenderer = nullptr;
}

void SdlRenderer::present() {
    State& s = *state_;
    if (!s.windowRenderer) return;
    SDL_UpdateTexture(s.windowTexture, nullptr, s.surface->pixels, s.surface->pitch);
    // The frame may not cover the whole window, so clearing to black paints the letterbox bars
    // around it.
    SDL_SetRenderDrawColor(s.windowRenderer, 0, 0, 0, 255);
    SDL_RenderClear(s.windowRenderer);
    SDL_RenderCopy(s.windowRenderer, s.windowTexture, nullptr, nullptr);
    SDL_RenderPresent(s.windowRenderer);
}

// --- frames -------------------------------------------------------------------------------

void SdlRenderer::beginFrame(Size designSize) {
    State& s = *state_;
    s.design = designSize;
    // A zero or negative design size falls back to scale 1 rather than dividing by it.
    s.scaleX = designSize.width > 0 ? float(width()) / designSize.width : 1;
    s.scaleY = designSize.height > 0 ? float(height()) / designSize.height : 1;
    s.drawList.begin(width(), height(), clearColor_);
}

void SdlRenderer::drawQuad(const Quad& quad) {
    State& s = *state_;
    PixelQuad out;
    s.place(out, quad.transform, quad.rect);
    out.color = quad.color;
    out.cornerColors = quad.cornerColors;
    out.blend = quad.blend;
    out.greyscale = quad.greyscale;
    if (quad.texture) {
        // Stamps the texture with the current frame, which keeps its copy from being swept as
        // idle.
        out.image = s.textures.pixelsFor(*quad.texture, s.frame);
        if (!out.image) return;  // the texture logged why
        // The quad's bottom-left shows the texture rect's bottom-left (texture rows run down).
        const Rect& r = quad.textureRect;
        float w = r.size.width, h = r.size.height;
        out.texOrigin = {r.origin.x, r.origin.y + h};
        out.texS = {w, 0};
        out.texT = {0, -h};
        // Rounds outwards to whole texels, then limits the result to the picture: a rect from x =
        // 10.5 with width 4 may sample columns 10 to 14. A rect wholly outside the picture leaves
        // nothing to sample, and the quad is dropped.
        IntRect stored{int(std::floor(r.origin.x)), int(std::floor(r.origin.y)), int(std::ceil(r.origin.x + w)),
                       int(std::ceil(r.origin.y + h))};
        out.texBounds = stored.intersect({0, 0, out.image->width, out.image->height});
        if (out.texBounds.empty()) return;
    }
    s.drawList.fill(out);
}

// Opens exactly one clip level on either path, so one popClip() undoes it. A region turned by a
// quarter has sEdge.y != 0 and takes the stencil path, although it is still a rectangle.
void SdlRenderer::pushClip(const Quad& region) {
    State& s = *state_;
    PixelQuad placed;
    s.place(placed, region.transform, region.rect);
    // An upright rectangle (a scroll view's window) needs no stencil: a scissor does it.
    if (!region.texture && placed.sEdge.y == 0 && placed.tEdge.x == 0) {
        Point a = placed.origin, b = placed.origin + placed.sEdge + placed.tEdge;
        // Finds the first pixel whose centre is at or beyond v, matching the coverage rule of
        // fills: 10.5 gives 10, 10.6 gives 11. The minimum and maximum below put the corners in
        // order, as tEdge usually points up and a mirrored region swaps its sides.
        auto edge = [](float v) { return int(std::ceil(v - 0.5f)); };
        s.drawList.pushScissor({edge(std::min(a.x, b.x)), edge(std::min(a.y, b.y)), edge(std::max(a.x, b.x)),
                               edge(std::max(a.y, b.y))});
        return;
    }
    beginClip({});
    // Between the two clip calls this quad is recorded as the clip's shape, not as a picture.
    drawQuad(region);
    endClipShape();
}

void SdlRenderer::beginClip(const ClipOptions& options) { state_->drawList.beginClipShape(options); }
void SdlRenderer::endClipShape() { state_->drawList.endClipShape(); }
void SdlRenderer::popClip() { state_->drawList.popClip(); }

void SdlRenderer::endFrame() {
    State& s = *state_;
    const render::DrawList::Counts counts = s.drawList.paint(*s.raster);
    stats_.quads += counts.painted;
    stats_.hiddenQuads += counts.skipped;
    ++stats_.frames;
    // The counter moves on after painting, so quads recorded in this frame carried the old number.
    // Sweeping here, with the list already painted, means that no recorded quad still needs a
    // dropped copy.
    if (++s.frame % kSweepInterval == 0) {
        s.textures.dropIdle(s.frame);
    }
    stats_.cachedTextures = s.textures.size();
    present();
}

// --- screenshots --------------------------------------------------------------------------

Image SdlRenderer::frameImage() const {
    SDL_Surface* surface = state_->surface;
    std::vector<uint8_t> rgba(size_t(surface->w) * surface->h * 4);
    // Copies row by row because the surface's pitch may be larger than its width × 4, while the
    // image's rows are packed.
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(rgba.data() + size_t(y) * surface->w * 4, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                    size_t(surface->w) * 4);
    }
    return Image(surface->w, surface->h, std::move(rgba));
}

bool SdlRenderer::writePng(const std::string& path) const { return frameImage().writePng(path); }

}  // namespace engine
