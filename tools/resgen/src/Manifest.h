#pragma once
// Reads the content manifest (resource/manifest.json) and the table of data-driven ranges
// (resource/ranges.json) and expands them into the list of files to generate.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ResourceItem.h"

namespace resgen {

// Any fault in the manifest or the ranges; the message names the entry at fault.
class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Manifest {
  std::string fontFamily;           // fontconfig name of the font that writes the labels
  std::vector<ResourceItem> items;  // in manifest order, patterns expanded
};

Manifest loadManifest(const std::filesystem::path& manifestFile, const std::filesystem::path& rangesFile);

// Same, from the texts of the two files (the file names only appear in messages).
Manifest parseManifest(const std::string& manifestText, const std::string& rangesText);

}  // namespace resgen
