// Every manifest entry loaded the way the client loads it: pictures as textures of their stated
// size, sheets into the sprite-frame cache with every frame found by name, digit strips as
// character-map labels of the glyph size, armature sheets with every display frame.
#include <gtest/gtest.h>

#include "ContentReaders.h"
#include "Manifest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/label/Label.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace resgen {
namespace {

namespace fs = std::filesystem;

class EngineLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::resetForTests((fs::temp_directory_path() / "gxresgen-writable").string());
    engine::FileUtils::shared().addSearchPath(testing::builtResourceDir().string());
  }
  void TearDown() override {
    engine::SpriteFrameCache::shared().removeAllSpriteFrames();
    engine::TextureCache::shared().removeAllTextures();
    engine::AutoreleasePool::framePool().drain();
  }

  // What is wrong with loading the sheet's frames; empty when every frame is there.
  static std::vector<std::string> sheetFaults(const SpriteSheet& sheet) {
    auto& frames = engine::SpriteFrameCache::shared();
    if (!frames.addSpriteFramesWithFile(sheet.plist)) return {sheet.plist + ": the frame cache cannot load it"};
    std::vector<std::string> faults;
    for (const std::string& name : sheet.frames) {
      if (!frames.spriteFrameByName(name)) faults.push_back(sheet.plist + ": no frame " + name);
    }
    return faults;
  }

  static std::vector<std::string> faultsOf(const ResourceItem& item) {
    if (const auto* picture = std::get_if<Picture>(&item.content)) {
      const engine::Texture* texture = engine::TextureCache::shared().addImage(item.path);
      if (!texture) return {item.path + ": no texture"};
      if (texture->getPixelsWide() != picture->size.width || texture->getPixelsHigh() != picture->size.height) {
        return {item.path + ": texture of the wrong size"};
      }
    } else if (const auto* sheet = std::get_if<SpriteSheet>(&item.content)) {
      return sheetFaults(*sheet);
    } else if (const auto* strip = std::get_if<DigitStrip>(&item.content)) {
      const engine::LabelAtlas* label =
          engine::LabelAtlas::create(strip->chars, item.path, strip->glyph.width, strip->glyph.height, strip->chars[0]);
      if (!label) return {item.path + ": no character-map label"};
      // Every glyph, ":" included, is a glyph-sized cell of the strip.
      const engine::Texture* texture = label->getTexture();
      if (texture->getPixelsWide() != strip->glyph.width * static_cast<int>(strip->chars.size()) ||
          texture->getPixelsHigh() != strip->glyph.height || !label->glyphRect(strip->chars.back())) {
        return {item.path + ": the strip does not hold " + std::to_string(strip->chars.size()) + " glyphs"};
      }
    } else if (const auto* armature = std::get_if<Armature>(&item.content)) {
      std::vector<std::string> faults;
      for (const SpriteSheet& part : armature->sheets) {
        for (std::string& fault : sheetFaults(part)) faults.push_back(std::move(fault));
      }
      return faults;
    }
    return {};
  }
};

TEST_F(EngineLoad, EveryPictureSheetAndStripLoads) {
  const Manifest manifest = loadManifest(testing::sourceResourceDir() / "manifest.json", testing::sourceResourceDir() / "ranges.json");
  std::vector<std::string> faults;
  for (const ResourceItem& item : manifest.items) {
    for (std::string& fault : faultsOf(item)) faults.push_back(std::move(fault));
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults: " << ::testing::PrintToString(faults);
}

}  // namespace
}  // namespace resgen
