/*
 * Turns an armature's sprite sheets into one JSON description that plays their frames in order,
 * once, on a single bone. armatureDescription only builds the JSON, while writeArmature writes the
 * sheets through writeSheet and then the description beside them. The link between the parts is
 * the position of a frame in the display list, which the keys use as their display number.
 */
#include "ArmatureWriter.h"

#include <fstream>
#include <stdexcept>

#include "SheetWriter.h"

namespace resgen {

namespace {
constexpr int kFramesPerDisplay = 2;  // each display shows for two frames of the frame rate
}

nlohmann::ordered_json armatureDescription(const ResourceItem& item, const Armature& armature) {
  using nlohmann::ordered_json;
  // Sheet paths are stored relative to the description's own folder: for fx/boom.json, the sheet
  // fx/boom.plist becomes boom.plist.
  const std::filesystem::path folder = std::filesystem::path(item.path).parent_path();
  ordered_json sheets = ordered_json::array();
  ordered_json displays = ordered_json::array();
  for (const SpriteSheet& sheet : armature.sheets) {
    sheets.push_back(std::filesystem::path(sheet.plist).lexically_relative(folder).generic_string());
    // Numbering runs on across sheets: after a first sheet with 3 frames, the second starts at
    // display 3. Changing the sheet order therefore changes the animation.
    for (const std::string& frame : sheet.frames) displays.push_back(frame);
  }
  ordered_json keys = ordered_json::array();
  for (std::size_t k = 0; k < displays.size(); ++k) {
    keys.push_back({{"frame", static_cast<int>(k) * kFramesPerDisplay},
                    {"display", static_cast<int>(k)},
                    {"x", 0},
                    {"y", 0},
                    {"scaleX", 1.0},
                    {"scaleY", 1.0},
                    {"rotation", 0.0},
                    {"alpha", 1.0}});
  }
  ordered_json bone = {{"name", "effect"}, {"parent", ""}, {"x", 0}, {"y", 0}, {"displays", displays}};
  // The length includes the time of the last display: 5 displays have keys at 0, 2, 4, 6 and 8,
  // and the movement lasts 10 frames.
  ordered_json movement = {{"name", "play"},
                           {"frames", static_cast<int>(displays.size()) * kFramesPerDisplay},
                           {"loop", false},
                           {"bones", ordered_json::array({{{"name", "effect"}, {"keys", keys}}})}};
  return {{"format", "gx-armature"},
          {"version", 1},
          {"name", armature.name},
          {"frameRate", 12},
          {"sheets", sheets},
          {"armatures", ordered_json::array({{{"name", armature.name}, {"bones", ordered_json::array({bone})}}})},
          {"animations",
           ordered_json::array({{{"name", armature.name}, {"movements", ordered_json::array({movement})}}})}};
}

void writeArmature(const std::filesystem::path& root, const ResourceItem& item, const Armature& armature, Painter& painter) {
  for (const SpriteSheet& sheet : armature.sheets) writeSheet(root, sheet, painter);
  std::ofstream out(root / item.path, std::ios::binary);
  out << armatureDescription(item, armature).dump(2) << '\n';
  // A failed open also leaves the stream in a failed state, so this one test reports it too.
  if (!out) throw std::runtime_error("cannot write " + (root / item.path).string());
}

}  // namespace resgen
