/*
 * Lists an item's output paths by content type: a sheet names both files itself, a particle adds
 * its texture to the item's path, and an armature adds two files per sheet.
 */
#include "ResourceItem.h"

namespace resgen {

std::vector<std::string> filesOf(const ResourceItem& item) {
  if (const auto* sheet = std::get_if<SpriteSheet>(&item.content)) return {sheet->plist, sheet->texture};
  if (const auto* particle = std::get_if<Particle>(&item.content)) return {item.path, particle->texture};
  std::vector<std::string> files{item.path};
  if (const auto* armature = std::get_if<Armature>(&item.content)) {
    for (const SpriteSheet& sheet : armature->sheets) {
      files.push_back(sheet.plist);
      files.push_back(sheet.texture);
    }
  }
  return files;
}

}  // namespace resgen
