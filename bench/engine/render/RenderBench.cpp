// One 640 × 1136 frame drawn in software: 300 sprites (a third of them turned and scaled), 50
// Chinese labels (their pictures cached after the first frame) and a nine-slice panel, against
// the same pictures copied unscaled with SDL's own software renderer, in the same run.
//
//   engine_render_bench --benchmark_repetitions=10
// prints the medians and, at the end, the ratio of the two.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/Label.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

using namespace engine;

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kSprites = 300, kLabels = 50;

// A 64 × 64 picture with soft round edges, tinted by `seed`.
Texture* picture(int seed, int size = 64) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the centre as a share of the half size: for size 64, pixel (32, 32)
            // gives 0 and (0, 32) gives 1.
            float d = std::hypot(x - size / 2.0f, y - size / 2.0f) / (size / 2.0f);
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            // The cast keeps the low eight bits, so red starts again from 0 once the sum passes
            // 255: seed 4 gives 240 + x, which wraps at x = 16.
            p[0] = uint8_t(80 + seed * 40 + x);
            p[1] = uint8_t(200 - y * 2);
            p[2] = uint8_t(seed * 60);
            // Opaque up to d = 0.75, then fading to nothing at d = 1: d = 0.875 gives 0.5, stored
            // as 127. The clamp keeps the corners, where d exceeds 1, at zero.
            p[3] = uint8_t(std::clamp((1 - d) * 4, 0.0f, 1.0f) * 255);
        }
    return Texture::createWithImage("bench/" + std::to_string(seed) + ".png", Image(size, size, std::move(rgba)));
}

// Where each picture of the frame goes, for the plain-copy baseline too.
struct Placement {
    // Not owned: the scene kept beside the placements has to keep its pictures alive.
    const Texture* texture;
    Rect source;  // texture pixels
    Point at;     // bottom-left, design units
};

struct BenchScene {
    RefPtr<Scene> scene;
    std::vector<Placement> placements;
};

// Built on the first call and then shared, so both benchmarks use the same pictures at the same
// places, whichever runs first.
BenchScene& benchScene() {
    static BenchScene built = [] {
        BenchScene b;
        Director* director = Director::getInstance();
        // Frame and design sizes are equal, so one design unit is one pixel. The baseline relies
        // on this when it uses the placements as pixel positions.
        director->setFrameSize(Size(kWidth, kHeight));
        director->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
        b.scene = Scene::create();
        std::mt19937 random(12345);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };

        // The nine-slice panel: a 96 × 96 picture with 24-unit borders stretched to 560 × 400.
        // The baseline copies its nine pieces at their own size.
        Texture* panel = picture(3, 96);
        auto* scalable =
            Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(panel, Rect(0, 0, 96, 96)), Rect(24, 24, 48, 48));
        scalable->setContentSize(Size(560, 400));
        scalable->setPosition(320, 800);
        b.scene->addChild(scalable);
        // The places follow from the panel's centre (320, 800) and size 560 × 400: its left edge
        // is 320 - 280 = 40 and its right column starts at 600 - 24 = 576; its bottom is 600 and
        // its top row starts at 1000 - 24 = 976.
        const float cuts[3] = {0, 24, 72}, lengths[3] = {24, 48, 24}, placesX[3] = {40, 64, 576},
                    placesY[3] = {600, 624, 976};
        // Rows count upwards on the screen but downwards in the picture, hence the index 2 - row:
        // row 0, at y = 600, takes the strip starting at texture row 72.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                b.placements.push_back({panel, Rect(cuts[column], cuts[2 - row], lengths[column], lengths[2 - row]),
                                        Point(placesX[column], placesY[row])});

        // Seed 3 is left out because the panel uses it, and the seed alone makes the picture's
        // name.
        Texture* pictures[4] = {picture(0), picture(1), picture(2), picture(4)};
        for (int i = 0; i < kSprites; ++i) {
            Texture* texture = pictures[i % 4];
            auto* sprite = Sprite::createWithTexture(texture);
            // Whole coordinates lose nothing when the baseline casts them to int, and the margin
            // of 32 keeps an unturned 64 × 64 picture inside the frame.
            Point at(std::round(uniform(32, kWidth - 32)), std::round(uniform(32, kHeight - 32)));
            sprite->setPosition(at);
            if (i % 3 == 0) {
                sprite->setRotation(uniform(0, 360));
                sprite->setScale(uniform(0.5f, 1.5f));
            }
            b.scene->addChild(sprite);
            // Turns the centre into the bottom-left corner: (100, 200) becomes (68, 168). Rotation
            // and scale are not recorded, so the baseline copies these sprites upright at full
            // size.
            b.placements.push_back({texture, Rect(0, 0, 64, 64), at - Point(32, 32)});
        }

        const char* texts[] = {"攻击力 1200", "生命值", "强化石 x3", "竞技场排名 第 15 名", "领取奖励", "网络不给力!"};
        for (int i = 0; i < kLabels; ++i) {
            auto* label = Label::create(texts[i % 6], "Helvetica", 24);
            Point at(std::round(uniform(100, kWidth - 100)), std::round(uniform(30, kHeight - 30)));
            label->setPosition(at);
            b.scene->addChild(label);
            // The placement keeps this pointer, so the labels must not change their text after
            // this point.
            const Texture* rendered = label->getTextTexture();
            b.placements.push_back({rendered, Rect(Point(), rendered->getContentSize()),
                                    at - Point(label->getContentSize().width / 2, label->getContentSize().height / 2)});
        }
        return b;
    }();
    return built;
}

void drawFrame(Renderer& renderer, Scene& scene) {
    renderer.beginFrame(Size(kWidth, kHeight));
    scene.visit(renderer, RenderState{});
    renderer.endFrame();
}

void BM_EngineFrame(benchmark::State& state) {
    BenchScene& b = benchScene();
    SdlRenderer renderer(kWidth, kHeight);
    drawFrame(renderer, *b.scene);  // label pictures and texture copies are made once
    for (auto _ : state) {
        drawFrame(renderer, *b.scene);
        // Makes the compiler treat the drawn pixels as used, so the writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    // The warm-up frame is in both totals, so the quotient is still quads per frame.
    state.counters["quads"] = double(renderer.stats().quads) / double(renderer.stats().frames);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

// The same pictures, copied at their size with SDL's software renderer: the floor for a frame.
void BM_PlainSdlCopies(benchmark::State& state) {
    BenchScene& b = benchScene();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    std::map<const Texture*, SDL_Texture*> textures;
    for (const Placement& p : b.placements) {
        // Many placements share a picture; each picture is uploaded once, before the timed loop.
        if (textures.count(p.texture)) continue;
        const Image* image = p.texture->image();
        SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->width(),
                                           image->height());
        // The last argument is the length of a row in bytes: four per pixel, with no padding
        // between rows.
        SDL_UpdateTexture(t, nullptr, image->pixels().data(), image->width() * 4);
        // With blending the soft edges mix with what lies below; a plain overwrite would stamp the
        // transparent corners over it.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures[p.texture] = t;
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Placement& p : b.placements) {
            SDL_Rect source{int(p.source.origin.x), int(p.source.origin.y), int(p.source.size.width),
                            int(p.source.size.height)};
            // SDL measures y down from the top to the upper edge, while placements measure up to
            // the lower edge: y = 168 with height 64 becomes 1136 - 168 - 64 = 904.
            SDL_Rect dest{int(p.at.x), kHeight - int(p.at.y) - source.h, source.w, source.h};
            SDL_RenderCopy(sdl, textures[p.texture], &source, &dest);
        }
        // SDL may queue its copies, so the flush makes the drawing happen inside the measured
        // iteration.
        SDL_RenderFlush(sdl);
        benchmark::ClobberMemory();
    }
    // Textures go before their renderer, and the renderer before the surface it draws into, which
    // it does not own.
    for (auto& [_, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_PlainSdlCopies)->Unit(benchmark::kMillisecond);

// Prints the ratio of the two medians (or means, without repetitions) after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Repetitions are stored as they come and then replaced by their median, since
            // aggregates are reported after them; other aggregates, such as the mean, are skipped.
            bool wanted = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : true;
            if (wanted) seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    // Runs after the last benchmark. If a filter left one of the two out, or the baseline time is
    // zero, no ratio is printed.
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto engine = seconds_.find("BM_EngineFrame"), plain = seconds_.find("BM_PlainSdlCopies");
        if (engine != seconds_.end() && plain != seconds_.end() && plain->second > 0)
            std::printf("engine frame / plain SDL copies: %.2f\n", engine->second / plain->second);
    }

private:
    // Times by function name, in the unit each benchmark asked for. Both use milliseconds, so
    // their ratio needs no conversion; giving one another unit would distort it.
    std::map<std::string, double> seconds_;
};

}  // namespace

// A main of its own is needed to pass in the reporter, which takes the place of the default
// console output. Initialize comes first so that the command-line flags apply to the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
