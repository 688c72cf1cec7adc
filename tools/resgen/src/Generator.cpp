/*
 * Writes the chosen entries of a manifest under a root folder with several threads, then reports
 * what was written. Threads take entries from a shared counter, each through its own EntryWriter,
 * which sends an entry to the writer for its content type. The first failure stops the handing out
 * of work and is thrown once all threads have ended. A run without a filter also deletes files
 * that the previous index lists and this run did not write, then replaces the index.
 */
#include "Generator.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "ArmatureWriter.h"
#include "ImageFile.h"
#include "Painter.h"
#include "ParticleWriter.h"
#include "SheetWriter.h"
#include "SoundWriter.h"
#include "TextRenderer.h"

namespace resgen {

namespace {

// Writes one entry (all its files) under root. Each thread has its own: FreeType is not shared.
class EntryWriter {
 public:
  // painter_ is built from text_, so text_ must stay declared before it: members are initialised
  // in order of declaration.
  EntryWriter(const FontFile& font, bool stamps) : text_(font), painter_(text_, stamps), stamps_(stamps) {}

  void write(const std::filesystem::path& root, const ResourceItem& item) {
    // Folders come first because the writers open their files directly, and an output stream does
    // not create folders.
    for (const std::string& file : filesOf(item)) std::filesystem::create_directories((root / file).parent_path());
    // The branch is picked at compile time by content type. A new type without a branch here would
    // compile and write nothing.
    std::visit(
        [&](const auto& content) {
          using T = std::decay_t<decltype(content)>;
          if constexpr (std::is_same_v<T, Picture>) {
            Canvas canvas = painter_.picture(content, item.label);
            if (stamps_) painter_.stamp(canvas, item.stamp);
            writeImage(root / item.path, canvas);
          } else if constexpr (std::is_same_v<T, SpriteSheet>) {
            writeSheet(root, content, painter_);
          } else if constexpr (std::is_same_v<T, DigitStrip>) {
            writeImage(root / item.path, painter_.digits(content));
          } else if constexpr (std::is_same_v<T, Sound>) {
            writeSound(root / item.path, content);
          } else if constexpr (std::is_same_v<T, Particle>) {
            writeParticle(root, item, content, painter_);
          } else if constexpr (std::is_same_v<T, Armature>) {
            writeArmature(root, item, content, painter_);
          } else if constexpr (std::is_same_v<T, Text>) {
            std::ofstream out(root / item.path, std::ios::binary);
            out << content.content;
            if (!out) throw std::runtime_error("cannot write " + (root / item.path).string());
          }
        },
        item.content);
  }

 private:
  TextRenderer text_;
  Painter painter_;
  bool stamps_;
};

// A missing file gives an empty set, so a first run has nothing to remove.
std::set<std::string> readIndex(const std::filesystem::path& file) {
  std::set<std::string> names;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) names.insert(line);
  }
  return names;
}

}  // namespace

GenerateReport generate(const Manifest& manifest, const GenerateOptions& options) {
  // Pointers into manifest.items, which must not change while the threads run.
  std::vector<const ResourceItem*> chosen;
  for (const ResourceItem& item : manifest.items) {
    if (!options.filter || options.filter(item)) chosen.push_back(&item);
  }
  std::filesystem::create_directories(options.root);
  const FontFile font = locateFont(manifest.fontFamily);

  std::atomic<std::size_t> next{0};
  std::mutex failureMutex;
  std::string failure;
  auto work = [&] {
    EntryWriter writer(font, options.stamps);
    // The atomic increment gives each index to one thread only.
    for (std::size_t k = next++; k < chosen.size(); k = next++) {
      // An exception that left a thread's function would end the program, so it is kept as text
      // and thrown again after the joins.
      try {
        writer.write(options.root, *chosen[k]);
      } catch (const std::exception& e) {
        const std::lock_guard lock(failureMutex);
        if (failure.empty()) failure = chosen[k]->path + ": " + e.what();
        // Moves the counter to the end: other threads finish their current entry and find no more.
        next = chosen.size();
      }
    }
  };
  // No more threads than entries, and at least one: 8 jobs for 3 entries become 3.
  const int jobs = std::clamp(options.jobs, 1, std::max(1, static_cast<int>(chosen.size())));
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread does a share of the work itself.
  for (int t = 1; t < jobs; ++t) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  // Thrown before the index is touched, so the old list still stands for the next run. After the
  // joins, failure can be read without the lock.
  if (!failure.empty()) throw std::runtime_error(failure);

  GenerateReport report;
  report.entries = static_cast<int>(chosen.size());
  // A set, so a file named by two entries counts once.
  std::set<std::string> written;
  for (const ResourceItem* item : chosen) {
    for (const std::string& file : filesOf(*item)) {
      written.insert(file);
      report.bytes += std::filesystem::file_size(options.root / file);
    }
  }
  report.files = static_cast<int>(written.size());
  // A filtered run knows only some of the files; cleaning up after it would delete the output of
  // entries it left out.
  if (!options.filter) {
    const std::filesystem::path index = options.root / kIndexFile;
    for (const std::string& old : readIndex(index)) {
      // Only plain relative names inside the root; anything else in the list is not ours.
      const std::filesystem::path name(old);
      const bool inside = name.is_relative() && std::none_of(name.begin(), name.end(), [](const auto& part) { return part == ".."; });
      // remove returns false for a file that is already gone, so only real deletions are counted.
      if (inside && !written.count(old) && std::filesystem::remove(options.root / name)) ++report.removed;
    }
    // Opening empties the file, so the old index has to be read before this.
    std::ofstream out(index, std::ios::binary);
    for (const std::string& file : written) out << file << '\n';
  }
  return report;
}

}  // namespace resgen
