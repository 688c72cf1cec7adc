#pragma once
// A frame's drawing, recorded in order and painted when the frame ends, so that nothing is
// painted that the frame would paint over anyway: the clear and every quad that an opaque
// upright quad drawn after it covers whole, and every quad that is fully transparent, are
// skipped (a full-screen cut-in over a fight paints the fight no more). What is left is painted
// in the recorded order, so the frame is the same bit for bit as painting every command.
//
// Quads that draw a clip's shape mark the stencil instead of painting: they are never skipped,
// and neither they nor quads drawn inside a stencil clip hide anything. A shape that is one
// upright rectangle on whole pixels, marked all over, becomes the scissor it is equivalent to
// (a clipped background then needs no stencil test per pixel).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Rasterizer.h"

namespace engine::render {

class DrawList {
public:
    struct Counts {
        size_t painted = 0;
        size_t skipped = 0;
    };

    // Starts a frame of width × height pixels that begins as `clear`.
    void begin(int width, int height, Color4B clear);
    void fill(const PixelQuad& quad);
    void pushScissor(const IntRect& rect);
    void beginClipShape(const ClipOptions& options);
    void endClipShape();
    void popClip();
    // Paints the recorded frame into `raster` (of the frame's size) and forgets it.
    Counts paint(Rasterizer& raster);

    // The pixels a quad paints fully opaque for sure: every pixel whose centre lies strictly
    // inside an upright rectangle that is opaque all over; empty for any other quad.
    static IntRect opaqueInterior(const PixelQuad& quad);

private:
    enum class Kind : uint8_t { Quad, Scissor, BeginShape, EndShape, PopClip };
    struct Command {
        Kind kind = Kind::Quad;
        bool marksShape = false;  // a quad drawn as a clip's shape
        PixelQuad quad;
        IntRect reach;   // quads: the pixels they may touch (their bounds inside the scissor)
        IntRect hides;   // quads: the pixels they paint opaque, over whatever is below
        IntRect rect;    // scissors
        ClipOptions options;
    };
    // What a clip on the recording stack changes for the quads inside it.
    struct OpenClip {
        IntRect previousScissor;
        bool stencil = false;
        size_t shapeStart = 0;  // stencil clips: the index of their BeginShape command
    };

    // The rectangle of whole pixels a shape of this one quad marks, when it is one.
    static std::optional<IntRect> shapeAsRect(const PixelQuad& quad, const ClipOptions& options);
    std::vector<bool> skippedCommands();

    int width_ = 0, height_ = 0;
    Color4B clear_;
    bool clearHidden_ = false;
    std::vector<Command> commands_;
    std::vector<OpenClip> open_;
    IntRect scissor_;
    int openStencils_ = 0;
    bool markingShape_ = false;
};

}  // namespace engine::render
