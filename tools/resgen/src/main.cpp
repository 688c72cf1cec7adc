// gxresgen: writes the placeholder content tree that the manifest describes.
//   gxresgen --manifest resource/manifest.json --ranges resource/ranges.json --out build/resource
//            [--only TEXT] [--jobs N] [--stamp] [--done FILE] [--contact-sheet FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ContactSheet.h"
#include "Generator.h"

namespace {

// The stream is a parameter so that --help can print to standard output while a bad command line
// prints the same text to standard error.
void usage(std::ostream& out) {
  out << "usage: gxresgen --manifest FILE --ranges FILE --out DIR [--only TEXT] [--jobs N] [--stamp]\n"
         "                [--done FILE] [--contact-sheet FILE]\n"
         "  --manifest FILE  the content manifest (resource/manifest.json)\n"
         "  --ranges FILE    the table of data-driven ranges (resource/ranges.json)\n"
         "  --out DIR        the resource root to write into\n"
         "  --only TEXT      write only the entries whose path contains TEXT (repeatable: any of them)\n"
         "  --jobs N         entries written at the same time (default: up to 4)\n"
         "  --stamp          write each picture's file name small along its bottom edge (for review)\n"
         "  --done FILE      write FILE when done (for the build)\n"
         "  --contact-sheet FILE  also write a PNG showing the chosen pictures side by side\n";
}

}  // namespace

// Parses the whole command line before touching the manifest, so a bad argument ends the run
// before anything is generated. Returns 0 on success or --help, 1 when loading or writing throws,
// and 2 for a command line it can't accept.
int main(int argc, char** argv) {
  std::string manifestFile, rangesFile, out, doneFile, contactSheet;
  bool stamps = false;
  std::vector<std::string> only;
  // hardware_concurrency() may return 0 when the count is unknown, so the inner max lifts it to 1
  // before the cap: 0 gives 1, 2 gives 2, 16 gives 4.
  int jobs = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    // Captures k by reference and steps it onto the value, so the loop's own ++k then moves to the
    // next option. Call it once per option, since each call consumes an argument.
    auto value = [&]() -> std::string {
      if (k + 1 >= argc) {
        std::cerr << "gxresgen: " << arg << " needs a value\n";
        // A return here would only leave the lambda, so exit ends the program with the usage error
        // code.
        std::exit(2);
      }
      return argv[++k];
    };
    if (arg == "--manifest") manifestFile = value();
    else if (arg == "--ranges") rangesFile = value();
    else if (arg == "--out") out = value();
    else if (arg == "--only") only.push_back(value());
    else if (arg == "--stamp") stamps = true;
    else if (arg == "--done") doneFile = value();
    else if (arg == "--contact-sheet") contactSheet = value();
    else if (arg == "--jobs") {
      const std::string text = value();
      char* end = nullptr;
      const long n = std::strtol(text.c_str(), &end, 10);
      // strtol stops at the first character it can't use, so "8x" leaves end at the x and is
      // refused. A number too large for long comes back clamped and fails the upper limit, so the
      // cast below can't lose digits.
      if (text.empty() || *end != '\0' || n < 1 || n > 64) {
        std::cerr << "gxresgen: --jobs takes a number from 1 to 64, not \"" << text << "\"\n";
        return 2;
      }
      jobs = static_cast<int>(n);
    }
    else if (arg == "--help" || arg == "-h") {
      usage(std::cout);
      return 0;
    } else {
      std::cerr << "gxresgen: unknown argument " << arg << "\n";
      usage(std::cerr);
      return 2;
    }
  }
  if (manifestFile.empty() || rangesFile.empty() || out.empty()) {
    usage(std::cerr);
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    const resgen::Manifest manifest = resgen::loadManifest(manifestFile, rangesFile);
    resgen::GenerateOptions options{out, jobs, nullptr, stamps};
    if (!only.empty()) {
      // Several --only texts widen the choice: a path passes if it contains any one of them,
      // matched case-sensitively.
      options.filter = [&only](const resgen::ResourceItem& item) {
        return std::any_of(only.begin(), only.end(), [&](const std::string& text) { return item.path.find(text) != std::string::npos; });
      };
    }
    const resgen::GenerateReport report = resgen::generate(manifest, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("gxresgen: %d entries, %d files, %.1f MB in %s, %.2f s", report.entries, report.files,
                report.bytes / 1e6, out.c_str(), seconds);
    if (report.removed) std::printf(", %d stale files removed", report.removed);
    std::printf("\n");
    if (!contactSheet.empty()) {
      // These pointers refer into manifest.items, so the manifest must outlive the sheet. The same
      // filter is applied as for generation.
      std::vector<const resgen::ResourceItem*> chosen;
      for (const resgen::ResourceItem& item : manifest.items) {
        if (!options.filter || options.filter(item)) chosen.push_back(&item);
      }
      const int shown = resgen::writeContactSheet(out, chosen, resgen::locateFont(manifest.fontFamily), contactSheet);
      std::printf("gxresgen: %d pictures in %s\n", shown, contactSheet.c_str());
    }
    // Written last, so an exception in any earlier step skips it.
    if (!doneFile.empty()) std::ofstream(doneFile, std::ios::trunc) << "done\n";
  } catch (const std::exception& e) {
    std::cerr << "gxresgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
