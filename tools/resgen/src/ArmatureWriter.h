#pragma once
// Writes an armature description (JSON, format "gx-armature" version 1, described in
// resource/README.md) and the sprite sheets its bone displays draw from.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Painter.h"
#include "ResourceItem.h"

namespace resgen {

nlohmann::ordered_json armatureDescription(const ResourceItem& item, const Armature& armature);

void writeArmature(const std::filesystem::path& root, const ResourceItem& item, const Armature& armature, Painter& painter);

}  // namespace resgen
