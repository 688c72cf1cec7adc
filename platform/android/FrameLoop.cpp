/*
 * Gives the director a software renderer to draw with, advances it by measured time and copies the
 * finished pixels out. useSurface has to run first, as pixelCount and copyFrame report 0 until it
 * has set the renderer.
 */
#include "FrameLoop.h"

#include <SDL_surface.h>

#include <memory>

#include "engine/core/Director.h"
#include "engine/sdl/SdlRenderer.h"

namespace gxlibrary {

FrameLoop& FrameLoop::shared() {
    static FrameLoop loop;
    return loop;
}

void FrameLoop::useSurface(int width, int height) {
    auto renderer = std::make_unique<engine::SdlRenderer>(width, height);
    // Taken before the move below, which empties the unique_ptr; the director then owns the
    // renderer.
    renderer_ = renderer.get();
    engine::Director::getInstance()->setRenderer(std::move(renderer));
}

void FrameLoop::render() {
    engine::Director* director = engine::Director::getInstance();
    const auto now = std::chrono::steady_clock::now();
    double dt = started_ ? std::chrono::duration<double>(now - last_).count() : director->getAnimationInterval();
    last_ = now;
    started_ = true;
    director->tick(static_cast<float>(dt < 0 ? 0 : dt));
}

size_t FrameLoop::pixelCount() const {
    return renderer_ ? static_cast<size_t>(renderer_->width()) * static_cast<size_t>(renderer_->height()) : 0;
}

size_t FrameLoop::copyFrame(uint32_t* argb, size_t capacity) const {
    const size_t pixels = pixelCount();
    if (pixels == 0 || capacity < pixels || renderer_->stats().frames == 0) return 0;
    const SDL_Surface* surface = renderer_->surface();
    const int width = renderer_->width();
    for (int y = 0; y < renderer_->height(); ++y) {
        // RGBA32 holds the bytes R, G, B, A in memory order.
        const auto* in = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        // Output rows are packed at width pixels, while source rows step by pitch, a byte count
        // that may include padding.
        uint32_t* out = argb + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x, in += 4) {
            // Bytes 11 22 33 FF in memory become 0xFF112233, whatever the machine's byte order.
            out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | uint32_t(in[2]);
        }
    }
    return pixels;
}

}  // namespace gxlibrary
