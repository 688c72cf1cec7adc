#pragma once
// A contact sheet: the generated pictures of some entries side by side, each scaled to fit its
// cell and captioned with its path, so a person can review the content in one picture.
#include <filesystem>
#include <vector>

#include "Manifest.h"
#include "TextRenderer.h"

namespace resgen {

// Reads the pictures (PNG) of the items from root and writes the sheet to file; returns how many
// pictures it shows. Items that are not PNG pictures, strips or sheet textures are left out.
int writeContactSheet(const std::filesystem::path& root, const std::vector<const ResourceItem*>& items,
                      const FontFile& font, const std::filesystem::path& file);

}  // namespace resgen
