// gxresgen: the whole content tree at 1 and 4 threads, and single full-screen and card pictures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "Generator.h"
#include "Painter.h"

namespace {

namespace fs = std::filesystem;

// Times resgen at two scales: whole runs of generate that write a tree to a scratch directory, and
// single pictures painted in memory. Both take their settings from one manifest, loaded on first
// use and then shared. BM_WholeTree asks for it inside its timed loop, so when it runs first, its
// first iteration also pays for the loading.
const resgen::Manifest& manifest() {
  static const resgen::Manifest m = resgen::loadManifest(fs::path(GX_SOURCE_RESOURCE_DIR) / "manifest.json",
                                                         fs::path(GX_SOURCE_RESOURCE_DIR) / "ranges.json");
  return m;
}

void BM_WholeTree(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("gxresgen-bench-" + std::to_string(::getpid()));
  resgen::GenerateReport report;
  // The directory is removed only after the loop, so the second and third iterations find the
  // first one's tree in place. The report is overwritten each time, so the counters describe one
  // run, not the sum of three.
  for (auto _ : state) report = resgen::generate(manifest(), {root, static_cast<int>(state.range(0)), nullptr});
  state.counters["files"] = report.files;
  state.counters["MB"] = static_cast<double>(report.bytes) / 1e6;
  fs::remove_all(root);
}
BENCHMARK(BM_WholeTree)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Picture(benchmark::State& state, resgen::Picture picture) {
  // Font lookup and painter set-up stay outside the loop, so only painting is timed.
  resgen::TextRenderer text(resgen::locateFont(manifest().fontFamily));
  resgen::Painter painter(text);
  for (auto _ : state) benchmark::DoNotOptimize(painter.picture(picture, "home_bg"));
}
BENCHMARK_CAPTURE(BM_Picture, full_screen_panel,
                  resgen::Picture{{640, 1136}, resgen::Style::Panel, resgen::Shape::Dot, {95, 143, 106, 255}, {}, {}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, card_figure,
                  resgen::Picture{{236, 316}, resgen::Style::Figure, resgen::Shape::Dot, {192, 138, 90, 255}, {}, 17})
    ->Unit(benchmark::kMillisecond);

}  // namespace
