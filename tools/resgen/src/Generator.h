#pragma once
// Writes the files of a manifest under a root directory, several entries at a time. Each entry's
// bytes depend only on the entry, so the tree is the same whatever the order or thread count.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Manifest.h"
#include "TextRenderer.h"

namespace resgen {

struct GenerateOptions {
  std::filesystem::path root;
  int jobs = 1;
  // Entries to write; all when empty. A partial run leaves the rest of the tree alone.
  std::function<bool(const ResourceItem&)> filter;
  // Writes each picture's file name small along its bottom edge (gxresgen --stamp).
  bool stamps = false;
};

struct GenerateReport {
  int entries = 0;
  int files = 0;
  std::uintmax_t bytes = 0;
  int removed = 0;  // files of an earlier run that the manifest no longer lists
};

// Name of the list of generated files kept at the root; a full run removes what it no longer lists.
inline constexpr const char* kIndexFile = ".gxresgen-files";

// Throws std::runtime_error naming the entry that failed.
GenerateReport generate(const Manifest& manifest, const GenerateOptions& options);

}  // namespace resgen
