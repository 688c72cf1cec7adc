#pragma once
// Sprite frames by name, loaded from sheet descriptions (plists). The formats the common sheet
// packers write are read: format 0 (x, y, width, height, offsetX, offsetY, originalWidth,
// originalHeight), formats 1 and 2 ("frame", "offset", "rotated", "sourceSize" as "{{x,y},{w,h}}"
// texts) and format 3 ("textureRect", "spriteOffset", "textureRotated", "spriteSourceSize",
// "aliases").
//
// The texture of a sheet is the one its "metadata" names ("realTextureFileName" or
// "textureFileName", relative to the plist), else the plist's name with ".png". A texture named
// as PVR that is not there is looked for under the same name with ".png": our content ships
// every sheet as PNG.

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

class Dictionary;

class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    // Loads the sheet once (later calls do nothing); false (logged) when the plist or its
    // texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Frames of an already parsed sheet on `texture`; `source` names it in log lines.
    void addSpriteFramesWithDictionary(Dictionary* sheet, Texture* texture, const std::string& source);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // nullptr when unknown.
    SpriteFrame* spriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // The frames the sheet names; harmless when the sheet was never loaded or is missing.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture* texture);
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();

    size_t count() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    static std::string textureFileFor(const std::string& plist, Dictionary* sheet);
    // `textureFile` nullptr: the one the sheet names.
    bool load(const std::string& plist, const std::string* textureFile);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::string> aliases_;  // alias -> frame name
    // Sheets whose frames are all still here; removing frames another way forgets them all.
    std::set<std::string> loadedSheets_;
    // The frame names each sheet added, so that forgetting a sheet needs no second parse of
    // its file (every card forgets its attack sheets when it goes, loaded or not).
    std::unordered_map<std::string, std::vector<std::string>> framesOfSheet_;
};

}  // namespace engine
