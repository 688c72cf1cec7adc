// Loads every entry of the manifest from the tree the build generated and checks it is what the
// client expects: pictures of the stated size, sheets whose plists (read by the engine's plist
// reader) name every frame on their texture, digit strips of the glyph size, particle and
// armature descriptions that parse and point at existing files, sounds that decode and play,
// texts byte for byte.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "ArmatureWriter.h"
#include "ContentReaders.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/support/FileUtils.h"
#include "engine/support/Plist.h"
#include "Generator.h"
#include "Manifest.h"

namespace resgen {
namespace {

using namespace resgen::testing;
namespace fs = std::filesystem;

// Checks the generated tree against the manifest. The ...Faults methods return texts instead of
// failing at once, so that one run reports what is wrong across the whole tree; an empty list
// means the entry is fine.
class ContentTree : public ::testing::Test {
 protected:
  // channel.txt serves as the sign that the content was built; without it the test stops here. The
  // file utilities are reset before the tree is added, so plist names are not found through paths
  // left by an earlier test.
  void SetUp() override {
    root_ = builtResourceDir();
    ASSERT_TRUE(fs::exists(root_ / "channel.txt")) << root_ << " has no content: build the normal tree first";
    engine::FileUtils::resetForTests((fs::temp_directory_path() / "gxresgen-writable").string());
    engine::FileUtils::shared().addSearchPath(root_.string());
  }
  // No frame loop runs in these tests, so the pool is drained by hand after each one.
  void TearDown() override { engine::AutoreleasePool::framePool().drain(); }

  // A plist's root dictionary through the engine's reader, as the client loads it.
  static engine::Dictionary* plist(const std::string& name) { return engine::plist::readDictionary(name); }
  // A null dictionary and a missing key both give "", which parseSize and parseRect then turn into
  // nullopt. Callers can therefore pass on a lookup that failed without checking it first.
  static std::string stringAt(const engine::Dictionary* dict, const char* key) {
    const auto* value = dict ? dict->objectForKey<engine::String>(key) : nullptr;
    return value ? value->getString() : "";
  }

  // Loaded once, on first use, and shared by all tests of the process.
  static const Manifest& manifest() {
    static const Manifest m = loadManifest(sourceResourceDir() / "manifest.json", sourceResourceDir() / "ranges.json");
    return m;
  }

  // Checks a sheet's plist and texture; returns what is wrong, empty when all is well.
  std::vector<std::string> sheetFaults(const SpriteSheet& sheet) const {
    const engine::Dictionary* root = plist(sheet.plist);
    if (!root) return {sheet.plist + ": not a readable plist"};
    const auto* frames = root->objectForKey<engine::Dictionary>("frames");
    const auto* metadata = root->objectForKey<engine::Dictionary>("metadata");
    if (!frames || !metadata) return {sheet.plist + ": no frames or metadata dictionary"};
    std::vector<std::string> faults;
    const std::string textureName = stringAt(metadata, "textureFileName");
    // The texture is named relative to the plist's own directory. Normalising removes steps such
    // as "a/../b.png" → "b.png", so that the path can be compared with the manifest's.
    const fs::path texture = (fs::path(sheet.plist).parent_path() / textureName).lexically_normal();
    if (texture.generic_string() != sheet.texture) faults.push_back(sheet.plist + ": names texture " + textureName);
    const std::optional<Size> textureSize = pngSize(root_ / texture);
    // Leaves early, since every check below needs the texture's size.
    if (!textureSize) return {sheet.plist + ": texture " + texture.string() + " is not a readable PNG"};
    // Both sides are optionals and the texture's is filled here, so a size text that does not
    // parse counts as different too.
    if (parseSize(stringAt(metadata, "size")) != textureSize) faults.push_back(sheet.plist + ": metadata size differs from the texture");
    const std::vector<std::string> listed = frames->allKeyStrings();
    // Compared as sets, so the order in which the plist lists its frames does not matter.
    if (std::set<std::string>(listed.begin(), listed.end()) != std::set<std::string>(sheet.frames.begin(), sheet.frames.end())) {
      faults.push_back(sheet.plist + ": frames differ from the manifest");
    }
    for (const auto& [name, value] : *frames) {
      // An entry that is not a dictionary becomes null and is reported by both checks below,
      // through the empty strings stringAt gives.
      const auto* frame = dynamic_cast<const engine::Dictionary*>(value.get());
      const std::optional<Rect> rect = parseRect(stringAt(frame, "frame"));
      // The missing rect is tested first, as the other conditions read it. A frame may touch the
      // edge but not cross it: on a texture 128 wide, 40 from x 88 fits and 40 from x 89 does not.
      if (!rect || rect->x < 0 || rect->y < 0 || rect->x + rect->width > textureSize->width ||
          rect->y + rect->height > textureSize->height || Size{rect->width, rect->height} != sheet.frameSize) {
        faults.push_back(sheet.plist + ": frame " + name + " is not a frame-sized rect on the texture");
      }
      if (!frame || !frame->objectForKey<engine::Bool>("rotated") || stringAt(frame, "offset").empty() ||
          stringAt(frame, "sourceSize").empty()) {
        faults.push_back(sheet.plist + ": frame " + name + " lacks rotated, offset or sourceSize");
      }
    }
    return faults;
  }

  std::vector<std::string> particleFaults(const ResourceItem& item, const Particle& particle) const {
    const engine::Dictionary* root = plist(item.path);
    if (!root) return {item.path + ": not a readable plist"};
    std::vector<std::string> faults;
    // Only the presence of these keys is checked, not their values.
    for (const char* key : {"maxParticles", "duration", "emitterType", "angle", "speed", "particleLifespan",
                            "startColorRed", "startColorAlpha", "finishColorAlpha", "startParticleSize", "textureFileName"}) {
      if (!root->objectForKey(key)) faults.push_back(item.path + ": no " + key);
    }
    const fs::path texture = fs::path(item.path).parent_path() / stringAt(root, "textureFileName");
    // The texture must be the one the manifest names and also open as a PNG; either failure gives
    // the same message.
    if (texture.lexically_normal().generic_string() != particle.texture || !pngSize(root_ / texture)) {
      faults.push_back(item.path + ": texture " + texture.string() + " is missing");
    }
    return faults;
  }

  std::vector<std::string> armatureFaults(const ResourceItem& item, const Armature& armature) const {
    nlohmann::json description;
    try {
      // A file that does not parse becomes a fault text, so the remaining manifest entries are
      // still checked.
      description = nlohmann::json::parse(readBytes(root_ / item.path));
    } catch (const nlohmann::json::exception& e) {
      return {item.path + ": " + e.what()};
    }
    std::vector<std::string> faults;
    if (description.value("format", "") != "gx-armature" || description.value("name", "") != armature.name ||
        description["armatures"][0].value("name", "") != armature.name) {
      faults.push_back(item.path + ": does not define the armature " + armature.name);
    }
    std::set<std::string> frames;
    for (const auto& sheetName : description["sheets"]) {
      // Sheet names are relative to the description's directory, while plist() looks names up from
      // the root of the tree; hence the joined path.
      const fs::path sheetFile = fs::path(item.path).parent_path() / sheetName.get<std::string>();
      const engine::Dictionary* sheet = plist(sheetFile.generic_string());
      const auto* sheetFrames = sheet ? sheet->objectForKey<engine::Dictionary>("frames") : nullptr;
      if (!sheetFrames) {
        faults.push_back(item.path + ": sheet " + sheetFile.string() + " is missing");
        continue;
      }
      // The frames of all sheets go into one set, because a display may come from any of them.
      for (const std::string& name : sheetFrames->allKeyStrings()) frames.insert(name);
    }
    if (description["sheets"].size() != armature.sheets.size()) faults.push_back(item.path + ": wrong number of sheets");
    // Each display of the first bone has to name a frame that was collected above. A sheet that
    // could not be read therefore also shows up here, as displays found on no sheet.
    for (const auto& display : description["armatures"][0]["bones"][0]["displays"]) {
      if (!frames.count(display.get<std::string>())) faults.push_back(item.path + ": display " + display.dump() + " is on no sheet");
    }
    // The sheets are checked once more as the manifest describes them, with texture, size and
    // frame rects, like sheets that stand alone.
    for (const SpriteSheet& sheet : armature.sheets) {
      for (std::string& fault : sheetFaults(sheet)) faults.push_back(std::move(fault));
    }
    return faults;
  }

  // Picks the check by the kind of content the manifest entry holds; get_if gives null for every
  // other kind, so just one branch runs. A missing file is reported before any reader is tried.
  std::vector<std::string> faultsOf(const ResourceItem& item) const {
    const fs::path file = root_ / item.path;
    if (!fs::exists(file)) return {item.path + ": missing"};
    if (const auto* picture = std::get_if<Picture>(&item.content)) {
      const std::optional<Size> size = pictureSize(file);
      if (!size) return {item.path + ": not a readable picture"};
      if (*size != picture->size) {
        return {item.path + ": " + std::to_string(size->width) + "x" + std::to_string(size->height) + " instead of " +
                std::to_string(picture->size.width) + "x" + std::to_string(picture->size.height)};
      }
    } else if (const auto* sheet = std::get_if<SpriteSheet>(&item.content)) {
      return sheetFaults(*sheet);
    } else if (const auto* strip = std::get_if<DigitStrip>(&item.content)) {
      // The glyphs stand in one row: 10 characters of 20x30 need a picture of 200x30. A picture
      // that cannot be read gives nullopt, which differs from any size and so is reported as well.
      const Size expected{strip->glyph.width * static_cast<int>(strip->chars.size()), strip->glyph.height};
      if (pngSize(file) != expected) return {item.path + ": not " + std::to_string(strip->chars.size()) + " glyphs in a row"};
    } else if (const auto* particle = std::get_if<Particle>(&item.content)) {
      return particleFaults(item, *particle);
    } else if (const auto* armature = std::get_if<Armature>(&item.content)) {
      return armatureFaults(item, *armature);
    } else if (const auto* text = std::get_if<Text>(&item.content)) {
      if (readBytes(file) != text->content) return {item.path + ": content differs"};
    } else if (std::holds_alternative<Sound>(item.content)) {
      // Only emptiness is checked here; decoding and playing have tests of their own below.
      if (fs::file_size(file) == 0) return {item.path + ": empty"};
    }
    return {};
  }

  fs::path root_;
};

TEST_F(ContentTree, EveryManifestEntryLoads) {
  std::vector<std::string> faults;
  for (const ResourceItem& item : manifest().items) {
    for (std::string& fault : faultsOf(item)) faults.push_back(std::move(fault));
  }
  // Keeps the test from passing on a manifest that is empty or cut short, where there would be few
  // entries to find faults in.
  EXPECT_GT(manifest().items.size(), 600u);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults: " << ::testing::PrintToString(faults);
}

TEST_F(ContentTree, ChannelHasNoTrailingNewline) {
  const std::string channel = readBytes(root_ / "channel.txt");
  // Has to stop the test, since back() on an empty string is undefined.
  ASSERT_FALSE(channel.empty());
  EXPECT_NE(channel.back(), '\n');
}

TEST_F(ContentTree, TwelveHeroCaptionsOfSignAndName) {
  std::istringstream lines(readBytes(root_ / "text/hero_captions.txt"));
  std::vector<std::string> captions;
  // getline yields no extra empty line for a newline at the end of the file, so the count is 12
  // with or without one.
  for (std::string line; std::getline(lines, line);) captions.push_back(line);
  ASSERT_EQ(captions.size(), 12u);
  // rfind from position 0 returns 0 only when the caption starts with the sign and its blank.
  EXPECT_EQ(captions[0].rfind("白羊座 ", 0), 0u);
  EXPECT_EQ(captions[6].rfind("天枰座 ", 0), 0u);
  EXPECT_EQ(captions[11].rfind("双鱼座 ", 0), 0u);
  // Sizes are bytes: the sign and its blank take 3 × 3 + 1 = 10 in UTF-8, so a caption needs at
  // least one byte of name after them.
  for (const std::string& caption : captions) EXPECT_GT(caption.size(), std::string("白羊座 ").size()) << caption;
}

// The sounds decode through SDL2_mixer (the client's audio back end), each as long as its notes.
TEST_F(ContentTree, SoundsDecodeThroughTheMixer) {
  // Must be set before SDL_Init, which picks the driver; the dummy one lets the test run on
  // machines without a sound device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Mix_Init(MIX_INIT_MP3);
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may open with other values than those asked for, and the chunks are converted to
  // the actual ones, so the length is worked out from these.
  Mix_QuerySpec(&frequency, &format, &channels);
  int sounds = 0;
  for (const ResourceItem& item : manifest().items) {
    const auto* sound = std::get_if<Sound>(&item.content);
    if (!sound) continue;
    ++sounds;
    // Decodes the whole file into memory in the device's format, which is what makes alen usable
    // as a measure of length.
    Mix_Chunk* chunk = Mix_LoadWAV((root_ / item.path).c_str());
    if (!chunk) {
      // Notes the failure and goes on, so one broken sound does not hide the others.
      ADD_FAILURE() << item.path << ": " << Mix_GetError();
      continue;
    }
    // Bytes divided by bytes per second. At 44100 Hz, one channel and 16 bits that is 88200 a
    // second, so a chunk of 44100 bytes lasts 0.5 seconds.
    const double seconds = chunk->alen / double(frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    const double expected = sound->notes.size() * sound->noteSeconds;
    EXPECT_NEAR(seconds, expected, 0.06) << item.path;  // the encoder pads a frame or so
    // Chunks have to be freed while the mixer is still open, so this is done inside the loop.
    Mix_FreeChunk(chunk);
  }
  // Shows that the loop really met the sounds; with none in the manifest the checks above would
  // pass without testing anything.
  EXPECT_EQ(sounds, 9);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();
}

// The client's audio back end plays every sound: the music names as music, the others as effects.
TEST_F(ContentTree, SoundsPlayThroughTheEngine) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A local copy, so that the path lookup captures the directory itself and not the test object.
  const fs::path root = root_;
  auto audio = engine::createSdlAudioEngine([root](const std::string& file) { return (root / file).string(); });
  // The factory can hand back the silent engine when no device opens. Without this check a device
  // that failed to open would be blamed on the sound files.
  ASSERT_EQ(dynamic_cast<engine::NullAudioEngine*>(audio.get()), nullptr) << "the dummy sound device did not open";
  const std::set<std::string> music = {"sound/bgSound.mp3", "sound/fightSound.mp3", "sound/welcome.mp3"};
  // Starts after the engine is made, so only messages written while playing and stopping count
  // against the test.
  engine::LogCapture log;
  for (const ResourceItem& item : manifest().items) {
    if (!std::holds_alternative<Sound>(item.content)) continue;
    if (music.count(item.path)) {
      audio->playBackgroundMusic(item.path, true);
      EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << item.path;
    } else {
      // An id of 0 means that the effect did not start.
      EXPECT_NE(audio->playEffect(item.path), 0u) << item.path;
    }
  }
  audio->stopAllEffects();
  audio->stopBackgroundMusic();
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

// Writing entries again, in this process, gives the same bytes as the build's run: the tree
// depends only on the manifest.
TEST_F(ContentTree, RegeneratedEntriesAreByteIdentical) {
  // Samples the different kinds of output: JPEG and PNG pictures, sheet and particle plists, an
  // armature, a sound and a text.
  const std::set<std::string> sample = {"welcome/login_bg.jpg",         "homeImage/msg_button.png",
                                        "newCardBg/card_bg_3.png",      "cardjiaose/card_role_12_face.png",
                                        "numeric/numeric_4.png",        "homeImage/jjc_ico_norank.png",
                                        "activity/ico_loading.plist",   "unv/particle_2.plist",
                                        "attackAnimation/attack03/attack03.ExportJson", "sound/click.mp3",
                                        "text/hero_captions.txt",       "cardImage/ico_star.png"};
  // The process id keeps two runs on one machine from writing into the same directory; what an
  // earlier run with the same id left is removed first.
  const fs::path scratch = fs::temp_directory_path() / ("gxresgen-test-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  const GenerateReport report =
      generate(manifest(), {scratch, 3, [&](const ResourceItem& item) { return sample.count(item.path) > 0; }});
  // A sample path that is no longer in the manifest would never be generated, and shows up here as
  // a count that is too low.
  EXPECT_EQ(report.entries, static_cast<int>(sample.size()));
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = entry.path().lexically_relative(scratch);
    // A file absent from the build's tree reads as empty, so it is reported as a difference.
    EXPECT_EQ(readBytes(entry.path()), readBytes(root_ / relative)) << relative << " differs from the build's tree";
    ++compared;
  }
  // One entry can write several files, such as a sheet's plist and its texture, so there may be
  // more files than sample entries but not fewer.
  EXPECT_GE(compared, static_cast<int>(sample.size()));
  // Reached even when files differ, because the checks above are expectations and do not leave the
  // test.
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace resgen
