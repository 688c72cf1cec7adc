#pragma once
// The library's frames: each one is timed by the wall clock and drawn by the engine's software
// renderer (the one the desktop host's headless mode uses) into a frame of the surface's size,
// which a host copies out to show it (a phone blits it into its surface, a test saves it).
// All on the host's rendering thread, the engine's main thread.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace engine {
class SdlRenderer;
}

namespace gxlibrary {

class FrameLoop {
public:
    static FrameLoop& shared();

    // The director draws with a new software renderer of width × height pixels.
    void useSurface(int width, int height);
    // The first frame after a start or a resume counts as one frame interval, so time spent
    // paused is not played back.
    void restartClock() { started_ = false; }
    // One frame: the director advances by the time since the last one and draws.
    void render();

    // The last frame, width × height pixels, rows from the top, 0xAARRGGBB, into `argb`. The
    // pixels copied; 0 when `capacity` is too small or no frame was drawn yet.
    size_t copyFrame(uint32_t* argb, size_t capacity) const;
    size_t pixelCount() const;

private:
    engine::SdlRenderer* renderer_ = nullptr;  // owned by the director
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
};

}  // namespace gxlibrary
