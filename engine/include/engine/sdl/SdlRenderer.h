#pragma once
// The renderer that makes the scene graph visible: a software rasteriser drawing every frame
// into an off-screen SDL surface of the frame size, and, when a window is attached, showing
// the finished frame in it (scaled to the window, letterboxed). A frame is painted when it
// ends, without what later quads of it cover.
//
// Design units map to frame pixels by the frame size over the design size of each frame (the
// director's resolution policy decides that design size). What the window shows and what a
// screenshot holds are the same pixels; screenshots are the same bit for bit for the same
// scene at the same time.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Renderer.h"

struct SDL_Surface;
struct SDL_Window;

namespace engine {

class Image;

class SdlRenderer : public Renderer {
public:
    struct Stats {
        uint64_t frames = 0;
        uint64_t quads = 0;        // painted
        uint64_t hiddenQuads = 0;  // skipped: covered by an opaque quad drawn later, or transparent
        size_t cachedTextures = 0;
    };

    // Frames of `width` × `height` pixels. Needs no display.
    SdlRenderer(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Shows every finished frame in `window` (not owned; detach before destroying it). False
    // (logged) when SDL cannot draw into the window.
    bool attachWindow(SDL_Window* window);
    void detachWindow();
    // Shows the last finished frame again (after the window was exposed or resized).
    void present();

    // The colour each frame starts from (opaque black by default).
    void setClearColor(Color4B color) { clearColor_ = color; }

    void beginFrame(Size designSize) override;
    void drawQuad(const Quad& quad) override;
    void pushClip(const Quad& region) override;
    void beginClip(const ClipOptions& options) override;
    void endClipShape() override;
    void popClip() override;
    void endFrame() override;

    int width() const;
    int height() const;
    // The last finished frame (RGBA32). Drawing a new frame overwrites it.
    SDL_Surface* surface() const;
    Image frameImage() const;
    // The last finished frame as a PNG. False (logged) when it cannot be written.
    bool writePng(const std::string& path) const;

    const Stats& stats() const { return stats_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    Color4B clearColor_{0, 0, 0, 255};
    Stats stats_;
};

}  // namespace engine
