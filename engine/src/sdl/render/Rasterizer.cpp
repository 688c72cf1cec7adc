#include "Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"

namespace engine::render {

namespace {

constexpr int kFixedShift = 16;
constexpr double kFixedOne = 1 << kFixedShift;

// a·b/255, rounded, for bytes.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every byte lane of `x` times `f`/255 (f 0-255), two lanes per multiply.
inline uint32_t scaleLanes(uint32_t x, uint32_t f) {
    uint32_t rb = (x & 0xFF00FFu) * f + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t ag = ((x >> 8) & 0xFF00FFu) * f + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// (1 − f/256)·a + f/256·b for every byte lane, f 0-256.
inline uint32_t lerpLanes(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t addSaturated(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0xFF00FFu) + (b & 0xFF00FFu);
    rb |= 0x1000100u - ((rb >> 8) & 0x10001u);
    uint32_t ag = ((a >> 8) & 0xFF00FFu) + ((b >> 8) & 0xFF00FFu);
    ag |= 0x1000100u - ((ag >> 8) & 0x10001u);
    return (rb & 0xFF00FFu) | ((ag & 0xFF00FFu) << 8);
}

inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

inline uint32_t premultiplied(Color4B c) {
    return pack(mul255(c.r, c.a), mul255(c.g, c.a), mul255(c.b, c.a), c.a);
}

// Texel times a premultiplied colour, lane by lane.
inline uint32_t modulate(uint32_t texel, uint32_t color) {
    return pack(mul255(texel & 0xFF, color & 0xFF), mul255((texel >> 8) & 0xFF, (color >> 8) & 0xFF),
                mul255((texel >> 16) & 0xFF, (color >> 16) & 0xFF), mul255(texel >> 24, color >> 24));
}

inline uint32_t toGrey(uint32_t p) {
    uint32_t grey = ((p & 0xFF) * 77 + ((p >> 8) & 0xFF) * 150 + ((p >> 16) & 0xFF) * 29) >> 8;
    return pack(grey, grey, grey, p >> 24);
}

// Rounded half away from zero, like lround, without the library call.
inline int32_t toFixed(double v) {
    double scaled = v * kFixedOne;
    return int32_t(scaled + (scaled >= 0 ? 0.5 : -0.5));
}

// Rows of quads reaching further left than this start stepping here.
constexpr double kFarPixels = 1 << 20;

// A fixed-point coordinate after `count` steps, as the pixel loops step it.
inline int32_t stepped(int32_t start, int32_t step, int count) {
    const int64_t value = int64_t(start) + int64_t(step) * count;
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The texel at a fractional position from its four neighbours a b / c d, with weights from the
// 8-bit fractions fx, fy that always sum to 256; the same integers on every path.
struct BilinearWeights {
    uint32_t w00, w10, w01, w11;
    BilinearWeights(uint32_t fx, uint32_t fy) {
        w00 = ((256 - fx) * (256 - fy)) >> 8;
        w10 = (fx * (256 - fy)) >> 8;
        w01 = ((256 - fx) * fy) >> 8;
        w11 = 256 - w00 - w10 - w01;
    }
};

inline uint32_t bilinear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const BilinearWeights& w) {
    constexpr uint32_t m = 0xFF00FFu;
    uint32_t rb = (a & m) * w.w00 + (b & m) * w.w10 + (c & m) * w.w01 + (d & m) * w.w11;
    uint32_t ag = ((a >> 8) & m) * w.w00 + ((b >> 8) & m) * w.w10 + ((c >> 8) & m) * w.w01 + ((d >> 8) & m) * w.w11;
    return ((rb >> 8) & m) | (ag & ~m);
}

#ifdef __SSE2__
// The same sum for neighbours side by side in memory: ab and cd point at two texels each.
inline uint32_t bilinearPairs(const uint32_t* ab, const uint32_t* cd, const BilinearWeights& w) {
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ab)), zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cd)), zero);
    // [w00 × 4, w10 × 4] and [w01 × 4, w11 × 4] from two words each.
    auto spread = [](uint32_t left, uint32_t right) {
        __m128i pair = _mm_cvtsi32_si128(int(left | (right << 16)));
        pair = _mm_unpacklo_epi16(pair, pair);
        return _mm_unpacklo_epi32(pair, pair);
    };
    __m128i wTop = spread(w.w00, w.w10), wBottom = spread(w.w01, w.w11);
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, wTop), _mm_mullo_epi16(bottom, wBottom));
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    sum = _mm_srli_epi16(sum, 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}
#endif

bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

}  // namespace

IntRect IntRect::intersect(const IntRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

struct Rasterizer::Span {
    int y = 0, x0 = 0, x1 = 0;
    int32_t u = 0, v = 0, du = 0, dv = 0;  // texel coordinates, 16.16, at the centre of x0
    int32_t s = 0, t = 0, ds = 0, dt = 0;  // quad coordinates, 16.16 (gradients)
};

Rasterizer::Rasterizer(uint32_t* pixels, int width, int height, int stride)
    : pixels_(pixels), width_(width), height_(height), stride_(stride), scissor_{0, 0, width, height},
      row_(size_t(width)) {}

void Rasterizer::clear(Color4B color) {
    uint32_t value = premultiplied(color);
    for (int y = 0; y < height_; ++y) std::fill_n(pixels_ + size_t(y) * stride_, width_, value);
    resetClips();
}

void Rasterizer::resetClips() {
    if (!clips_.empty()) logAt(LogLevel::Warning, "renderer: %d clips left open at the end of a frame", clipDepth());
    clips_.clear();
    if (usedBits_) std::fill(stencil_.begin(), stencil_.end(), 0);
    usedBits_ = 0;
    markingShape_ = false;
    scissor_ = {0, 0, width_, height_};
    updateStencilTest();
}

// --- quads --------------------------------------------------------------------------------

void Rasterizer::fill(const PixelQuad& q) {
    double det = double(q.sEdge.x) * q.tEdge.y - double(q.tEdge.x) * q.sEdge.y;
    if (std::fabs(det) < 1e-9) return;
    // Pixel (x, y) to quad coordinates: s = as·x + bs·y + cs, t = at·x + bt·y + ct.
    double as = q.tEdge.y / det, bs = -q.tEdge.x / det;
    double at = -q.sEdge.y / det, bt = q.sEdge.x / det;
    double cs = -(as * q.origin.x + bs * q.origin.y), ct = -(at * q.origin.x + bt * q.origin.y);

    // Texel coordinates per pixel step.
    double dudx = as * q.texS.x + at * q.texT.x, dvdx = as * q.texS.y + at * q.texT.y;
    double dudy = bs * q.texS.x + bt * q.texT.x, dvdy = bs * q.texS.y + bt * q.texT.y;
    // One to one (unit scale, turned by quarters or mirrored at most): each pixel shows the texel
    // under its centre, snapped, so that pictures and texts stay sharp at any position.
    // Anything else is filtered bilinearly.
    if (!q.image) {
        sampling_ = q.cornerColors ? Sampling::Gradient : Sampling::Solid;
    } else {
        bool upright = near(std::fabs(dudx), 1) && near(dvdx, 0) && near(dudy, 0) && near(std::fabs(dvdy), 1);
        bool turned = near(dudx, 0) && near(std::fabs(dvdx), 1) && near(std::fabs(dudy), 1) && near(dvdy, 0);
        sampling_ = upright && dudx > 0 ? Sampling::Direct : (upright || turned) ? Sampling::Nearest : Sampling::Bilinear;
    }

    Point corners[4] = {q.origin, q.origin + q.sEdge, q.origin + q.tEdge, q.origin + q.sEdge + q.tEdge};
    double minY = corners[0].y, maxY = corners[0].y;
    for (auto& c : corners) {
        minY = std::min<double>(minY, c.y);
        maxY = std::max<double>(maxY, c.y);
    }
    const double inverseAs = as != 0 ? 1 / as : 0, inverseAt = at != 0 ? 1 / at : 0;
    int y0 = std::max(scissor_.y0, int(std::floor(minY)));
    int y1 = std::min(scissor_.y1, int(std::ceil(maxY)));

    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        // Keeps the pixel centres x with 0 <= a·x + k < 1.
        auto limit = [&](double a, double inverse, double k) {
            if (std::fabs(a) < 1e-12) {
                if (k < 0 || k >= 1) hi = lo;
                return;
            }
            double e0 = -k * inverse, e1 = (1 - k) * inverse;
            lo = std::max(lo, std::min(e0, e1));
            hi = std::min(hi, std::max(e0, e1));
        };
        limit(as, inverseAs, bs * yc + cs);
        limit(at, inverseAt, bt * yc + ct);
        if (!(lo < hi)) continue;
        Span span;
        span.y = y;
        // The row's first pixel, before any clip: the coordinates step from there, so that a
        // clip changes which pixels are drawn, never what they show.
        const int rowStart = int(std::max(std::ceil(lo - 0.5), -kFarPixels));
        span.x0 = std::max(scissor_.x0, rowStart);
        span.x1 = int(std::min<double>(scissor_.x1, std::ceil(hi - 0.5)));
        if (span.x0 >= span.x1) continue;

        double xc = rowStart + 0.5;
        double s = as * xc + bs * yc + cs, t = at * xc + bt * yc + ct;
        span.du = toFixed(dudx);
        span.dv = toFixed(dvdx);
        span.ds = toFixed(as);
        span.dt = toFixed(at);
        const int skipped = span.x0 - rowStart;
        span.u = stepped(toFixed(q.texOrigin.x + s * q.texS.x + t * q.texT.x), span.du, skipped);
        span.v = stepped(toFixed(q.texOrigin.y + s * q.texS.y + t * q.texT.y), span.dv, skipped);
        span.s = stepped(toFixed(s), span.ds, skipped);
        span.t = stepped(toFixed(t), span.dt, skipped);
        if (markingShape_) {
            markSpan(q, span);
        } else {
            fillSpan(q, span);
        }
    }
}

// The premultiplied source pixels of one span, before blending: a pointer into the texture
// itself when the span shows a row of texels as they are, else into `out`.
const uint32_t* Rasterizer::sourceRow(const PixelQuad& q, const Span& span, uint32_t* out) {
    const int n = span.x1 - span.x0;
    const uint32_t tint = premultiplied(q.color);
    switch (sampling_) {
    case Sampling::Solid:
        std::fill_n(out, n, tint);
        return out;
    case Sampling::Gradient: {
        const auto& c = *q.cornerColors;
        uint32_t bl = premultiplied(c[0]), br = premultiplied(c[1]), tl = premultiplied(c[2]), tr = premultiplied(c[3]);
        // Up the left and right edges first, then across: rows of upright quads keep their
        // edge colours, and every path computes the same integers.
        auto fraction = [](int32_t f) { return uint32_t(std::clamp(f >> 8, 0, 256)); };
        int32_t s = span.s, t = span.t;
        uint32_t ft = fraction(t), left = lerpLanes(bl, tl, ft), right = lerpLanes(br, tr, ft);
        for (int i = 0; i < n; ++i, s += span.ds, t += span.dt) {
            if (span.dt != 0 && fraction(t) != ft) {
                ft = fraction(t);
                left = lerpLanes(bl, tl, ft);
                right = lerpLanes(br, tr, ft);
            }
            out[i] = lerpLanes(left, right, fraction(s));
        }
        return out;
    }
    default:
        break;
    }

    const PixelImage& img = *q.image;
    const uint32_t* texels = img.pixels.data();
    const int bx0 = q.texBounds.x0, bx1 = q.texBounds.x1 - 1, by0 = q.texBounds.y0, by1 = q.texBounds.y1 - 1;
    const uint32_t* row = nullptr;
    int32_t u = span.u, v = span.v;
    if (sampling_ == Sampling::Direct) {
        int x = u >> kFixedShift, y = v >> kFixedShift;
        if (x >= bx0 && x + n - 1 <= bx1 && y >= by0 && y <= by1) row = texels + size_t(y) * img.width + x;
    }
    if (row) {
        if (!q.greyscale && tint == 0xFFFFFFFFu) return row;
        std::copy_n(row, n, out);
    } else if (sampling_ != Sampling::Bilinear) {
        for (int i = 0; i < n; ++i, u += span.du, v += span.dv) {
            int x = std::clamp(u >> kFixedShift, bx0, bx1), y = std::clamp(v >> kFixedShift, by0, by1);
            out[i] = texels[size_t(y) * img.width + x];
        }
    } else if (span.dv == 0) {
        filterUprightSpan(q, span, out);
    } else {
        const int32_t half = 1 << (kFixedShift - 1);
        for (int i = 0; i < n; ++i, u += span.du, v += span.dv) {
            int32_t su = u - half, sv = v - half;
            int x = su >> kFixedShift, y = sv >> kFixedShift;
            uint32_t fx = uint32_t(su >> 8) & 0xFF, fy = uint32_t(sv >> 8) & 0xFF;
            BilinearWeights weights(fx, fy);
            if (x >= bx0 && x < bx1 && y >= by0 && y < by1) {
                const uint32_t* top = texels + size_t(y) * img.width + x;
                const uint32_t* bottom = top + img.width;
                // Transparent surroundings (the corners of round pictures) cost nothing to filter.
                if ((top[0] | top[1] | bottom[0] | bottom[1]) == 0) {
                    out[i] = 0;
                    continue;
                }
#ifdef __SSE2__
                out[i] = bilinearPairs(top, bottom, weights);
#else
                out[i] = bilinear(top[0], top[1], bottom[0], bottom[1], weights);
#endif
                continue;
            }
            // At the edges of the rect the outermost texels repeat.
            int xa = std::clamp(x, bx0, bx1), xb = std::clamp(x + 1, bx0, bx1);
            const uint32_t* rowA = texels + size_t(std::clamp(y, by0, by1)) * img.width;
            const uint32_t* rowB = texels + size_t(std::clamp(y + 1, by0, by1)) * img.width;
            out[i] = bilinear(rowA[xa], rowA[xb], rowB[xa], rowB[xb], weights);
        }
    }
    if (q.greyscale) {
        for (int i = 0; i < n; ++i) out[i] = toGrey(out[i]);
    }
    if (tint != 0xFFFFFFFFu) {
        for (int i = 0; i < n; ++i) out[i] = modulate(out[i], tint);
    }
    return out;
}

namespace {

// out[i] = lerpLanes(a[i], b[i], f) for n words.
void mixRows(const uint32_t* a, const uint32_t* b, int n, uint32_t f, uint32_t* out) {
    int i = 0;
#ifdef __SSE2__
    // Each byte times a 9-bit weight stays within 16 bits, and so does the sum: the same bits.
    const __m128i zero = _mm_setzero_si128(), wa = _mm_set1_epi16(int16_t(256 - f)), wb = _mm_set1_epi16(int16_t(f));
    auto half = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i low = half(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        __m128i high = half(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) out[i] = lerpLanes(a[i], b[i], f);
}

#ifdef __SSE2__
// src + dst × (255 − src alpha) / 255 for four pixels, rounded as scaleLanes rounds.
inline __m128i overFour(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128(), all = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    auto scaleHalf = [&](__m128i s16, __m128i d16) {
        // Each pixel's alpha in its four lanes, then 255 − alpha.
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(all, alpha)), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    __m128i low = scaleHalf(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
    __m128i high = scaleHalf(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
    return _mm_add_epi8(src, _mm_packus_epi16(low, high));
}
#endif

template <BlendMode kMode, bool kStencil>
void blendRow(uint32_t* dst, const uint32_t* src, int n, const uint16_t* stencil, uint16_t mask, uint16_t expected) {
    int i = 0;
#ifdef __SSE2__
    if constexpr (kMode == BlendMode::Normal && !kStencil) {
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            int transparent = _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero));
            if (transparent == 0xFFFF) continue;
            int solid = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque));
            __m128i* d = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(d, solid == 0xFFFF ? s : overFour(s, _mm_loadu_si128(d)));
        }
    }
#endif
    for (; i < n; ++i) {
        if constexpr (kStencil) {
            if ((stencil[i] & mask) != expected) continue;
        }
        uint32_t s = src[i];
        if constexpr (kMode == BlendMode::Additive) {
            if (s) dst[i] = addSaturated(dst[i], s);
        } else {
            uint32_t alpha = s >> 24;
            if (alpha == 255) {
                dst[i] = s;
            } else if (s != 0) {
                dst[i] = s + scaleLanes(dst[i], 255 - alpha);
            }
        }
    }
}

}  // namespace

// A span along a texel row (the picture is upright): every pixel lies between the same two
// texel rows, so they are mixed once for the texels the span reads.
void Rasterizer::filterUprightSpan(const PixelQuad& q, const Span& span, uint32_t* out) {
    const PixelImage& img = *q.image;
    const int n = span.x1 - span.x0;
    const int bx0 = q.texBounds.x0, bx1 = q.texBounds.x1 - 1, by0 = q.texBounds.y0, by1 = q.texBounds.y1 - 1;
    const int32_t half = 1 << (kFixedShift - 1);
    const int32_t sv = span.v - half;
    const int y = sv >> kFixedShift;
    const uint32_t fy = uint32_t(sv >> 8) & 0xFF;
    const uint32_t* rowA = img.pixels.data() + size_t(std::clamp(y, by0, by1)) * img.width;
    const uint32_t* rowB = img.pixels.data() + size_t(std::clamp(y + 1, by0, by1)) * img.width;

    const int32_t first = span.u - half, last = first + (n - 1) * span.du;
    const int column0 = std::clamp(std::min(first, last) >> kFixedShift, bx0, bx1);
    const int column1 = std::clamp((std::max(first, last) >> kFixedShift) + 1, bx0, bx1);
    const uint32_t* mixed = rowA + column0;
    if (fy != 0) {
        mixedRows_.resize(size_t(column1 - column0 + 1));
        mixRows(rowA + column0, rowB + column0, column1 - column0 + 1, fy, mixedRows_.data());
        mixed = mixedRows_.data();
    }
    int32_t su = first;
    for (int i = 0; i < n; ++i, su += span.du) {
        const int x = su >> kFixedShift;
        const uint32_t a = mixed[std::clamp(x, bx0, bx1) - column0], b = mixed[std::clamp(x + 1, bx0, bx1) - column0];
        // Transparent surroundings (the corners of round pictures) cost nothing to filter.
        out[i] = (a | b) == 0 ? 0 : lerpLanes(a, b, uint32_t(su >> 8) & 0xFF);
    }
}

void Rasterizer::fillSpan(const PixelQuad& q, const Span& span) {
    const int n = span.x1 - span.x0;
    uint32_t* dst = pixels_ + size_t(span.y) * stride_ + span.x0;
    if (sampling_ == Sampling::Solid && !stencilMask_ && q.blend == BlendMode::Normal && q.color.a == 255) {
        std::fill_n(dst, n, premultiplied(q.color));
        return;
    }
    const uint32_t* src = sourceRow(q, span, row_.data());
    if (stencilMask_) {
        const uint16_t* stencil = stencil_.data() + size_t(span.y) * width_ + span.x0;
        if (q.blend == BlendMode::Additive) {
            blendRow<BlendMode::Additive, true>(dst, src, n, stencil, stencilMask_, stencilExpected_);
        } else {
            blendRow<BlendMode::Normal, true>(dst, src, n, stencil, stencilMask_, stencilExpected_);
        }
    } else if (q.blend == BlendMode::Additive) {
        blendRow<BlendMode::Additive, false>(dst, src, n, nullptr, 0, 0);
    } else {
        blendRow<BlendMode::Normal, false>(dst, src, n, nullptr, 0, 0);
    }
}

void Rasterizer::markSpan(const PixelQuad& q, const Span& span) {
    if (clips_.back().bit < 0) return;  // beyond the nesting the stencil holds
    int n = span.x1 - span.x0;
    const uint16_t bit = uint16_t(1u << clips_.back().bit);
    uint16_t* stencil = stencil_.data() + size_t(span.y) * width_ + span.x0;
    const uint32_t* src = shapeUsesAlpha_ && q.image ? sourceRow(q, span, row_.data()) : nullptr;
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        if (src && (src[i] >> 24) <= shapeAlphaThreshold_) continue;
        stencil[i] |= bit;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) return;
    IntRect& marked = clips_.back().marked;
    IntRect row{span.x0 + first, span.y, span.x0 + last + 1, span.y + 1};
    marked = marked.empty() ? row
                            : IntRect{std::min(marked.x0, row.x0), std::min(marked.y0, row.y0),
                                      std::max(marked.x1, row.x1), std::max(marked.y1, row.y1)};
}

// --- clips --------------------------------------------------------------------------------

void Rasterizer::pushScissor(const IntRect& rect) {
    Clip clip;
    clip.previousScissor = scissor_;
    clips_.push_back(clip);
    scissor_ = scissor_.intersect(rect);
}

void Rasterizer::beginClipShape(const ClipOptions& options) {
    Clip clip;
    clip.stencil = true;
    clip.previousScissor = scissor_;
    clip.inverted = options.inverted;
    if (usedBits_ >= kMaxStencilClips) {
        logAt(LogLevel::Warning, "renderer: more than %d nested stencil clips; the innermost ones do not clip",
            kMaxStencilClips);
        clip.stencil = false;
        clips_.push_back(clip);
        markingShape_ = true;  // the shape is still not drawn; it marks nothing (bit −1)
        return;
    }
    if (stencil_.empty()) stencil_.assign(size_t(width_) * height_, 0);
    clip.bit = usedBits_++;
    clips_.push_back(clip);
    markingShape_ = true;
    shapeUsesAlpha_ = options.alphaThreshold < 1;
    shapeAlphaThreshold_ = uint8_t(std::clamp(options.alphaThreshold, 0.0f, 1.0f) * 255);
}

void Rasterizer::endClipShape() {
    markingShape_ = false;
    updateStencilTest();
}

void Rasterizer::popClip() {
    if (clips_.empty()) {
        logAt(LogLevel::Warning, "renderer: popClip without a clip");
        return;
    }
    Clip clip = clips_.back();
    clips_.pop_back();
    scissor_ = clip.previousScissor;
    markingShape_ = false;
    if (clip.stencil) {
        // Leaves the level's bit clear everywhere, ready for the next clip at this depth.
        uint16_t keep = uint16_t(~(1u << clip.bit));
        for (int y = clip.marked.y0; y < clip.marked.y1; ++y) {
            uint16_t* row = stencil_.data() + size_t(y) * width_;
            for (int x = clip.marked.x0; x < clip.marked.x1; ++x) row[x] &= keep;
        }
        --usedBits_;
    }
    updateStencilTest();
}

void Rasterizer::updateStencilTest() {
    stencilMask_ = 0;
    stencilExpected_ = 0;
    for (const Clip& clip : clips_) {
        if (!clip.stencil) continue;
        stencilMask_ |= uint16_t(1u << clip.bit);
        if (!clip.inverted) stencilExpected_ |= uint16_t(1u << clip.bit);
    }
}

}  // namespace engine::render
