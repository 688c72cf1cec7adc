/*
 * Reads sprite sheet plists and keeps their frames by name. A load parses the plist, works out and
 * loads the texture, then turns each dictionary entry into a SpriteFrame according to the sheet's
 * format number. Four tables must be kept in step: frames_ holds the frames, aliases_ maps extra
 * names to frame names, framesOfSheet_ remembers which names a sheet supplied, and loadedSheets_
 * lets a repeated load return at once. Removing frames therefore also takes sheets out of
 * loadedSheets_, so that a later load reads them again.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/support/FileUtils.h"
#include "engine/support/Plist.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

// Every number in a text such as "{{2,4},{30,40}}", in order.
std::vector<float> numbersIn(const std::string& text) {
    // strtof leaves end at p when no number starts there, so braces and commas are stepped over
    // one character at a time. Either branch moves p forward, which ends the loop.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        float value = std::strtof(p, &end);
        if (end != p) {
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

std::string textOf(Dictionary* dict, const char* key) {
    auto* text = dict->objectForKey<String>(key);
    return text ? text->getString() : std::string();
}

// The same field may be stored as an integer, a real or a string, so each type is tried in turn. A
// missing key or another type gives 0, which callers treat as not set.
float numberOf(Dictionary* dict, const char* key) {
    Ref* value = dict->objectForKey(key);
    if (auto* i = dynamic_cast<Integer*>(value)) return float(i->getValue());
    if (auto* d = dynamic_cast<Double*>(value)) return float(d->getValue());
    if (auto* s = dynamic_cast<String*>(value)) return float(s->doubleValue());
    return 0;
}

bool flagOf(Dictionary* dict, const char* key) {
    Ref* value = dict->objectForKey(key);
    if (auto* b = dynamic_cast<Bool*>(value)) return b->getValue();
    if (auto* s = dynamic_cast<String*>(value)) return s->boolValue();
    if (auto* i = dynamic_cast<Integer*>(value)) return i->getValue() != 0;
    return false;
}

// Extra numbers are ignored, and with fewer than two the default Point is returned, so an absent
// offset needs no check by the caller.
Point pointOf(Dictionary* dict, const char* key) {
    auto n = numbersIn(textOf(dict, key));
    return n.size() >= 2 ? Point(n[0], n[1]) : Point();
}

Size sizeOf(Dictionary* dict, const char* key) {
    auto n = numbersIn(textOf(dict, key));
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

Rect rectOf(Dictionary* dict, const char* key) {
    auto n = numbersIn(textOf(dict, key));
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/icons.plist" gives
// "ui/", and a bare "icons.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Cuts at the first dot of the file name, not the last, so "ui/icons.pvr.ccz" becomes "ui/icons".
// The search starts after the last slash, which keeps a dot in a directory name from cutting the
// path.
std::string withoutExtension(const std::string& path) {
    auto slash = path.rfind('/');
    auto dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

// A texture named in the metadata is looked up beside the plist, with realTextureFileName taking
// precedence. Without such a name the plist's own is used: "ui/icons.plist" gives "ui/icons.png".
std::string SpriteFrameCache::textureFileFor(const std::string& plist, Dictionary* sheet) {
    std::string named;
    if (auto* metadata = sheet->objectForKey<Dictionary>("metadata")) {
        named = textOf(metadata, "realTextureFileName");
        if (named.empty()) named = textOf(metadata, "textureFileName");
    }
    if (!named.empty()) {
        std::string path = directoryOf(plist) + named;
        if (FileUtils::shared().isFileExist(path)) return path;
        // A PVR texture that is not there may be replaced by a PNG of the same base name. If
        // neither exists the PVR path is returned, so that the error logged by load shows the name
        // the sheet asked for.
        std::string png = withoutExtension(path) + ".png";
        if (TextureCache::isPVRName(path) && FileUtils::shared().isFileExist(png)) return png;
        return path;
    }
    return withoutExtension(plist) + ".png";
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return load(plist, nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return load(plist, &textureFile);
}

// A null textureFile means the name comes from the sheet, which is why the plist is read before
// the texture. Sheets are remembered by plist name alone: a second call returns true without
// looking at textureFile.
bool SpriteFrameCache::load(const std::string& plist, const std::string* textureFile) {
    if (loadedSheets_.count(plist)) return true;
    Dictionary* sheet = plist::readDictionary(plist);
    if (!sheet) return false;
    const std::string textureName = textureFile ? *textureFile : textureFileFor(plist, sheet);
    Texture* texture = TextureCache::shared().addImage(textureName);
    if (!texture) {
        logAt(LogLevel::Error, "sprite sheet %s: no texture %s", plist.c_str(), textureName.c_str());
        return false;
    }
    addSpriteFramesWithDictionary(sheet, texture, plist);
    loadedSheets_.insert(plist);
    return true;
}

void SpriteFrameCache::addSpriteFramesWithDictionary(Dictionary* sheet, Texture* texture,
                                                     const std::string& source) {
    auto* frames = sheet->objectForKey<Dictionary>("frames");
    if (!frames) {
        logAt(LogLevel::Error, "sprite sheet %s: no \"frames\" dictionary", source.c_str());
        return;
    }
    // A sheet without metadata, or whose metadata has no format, is read as format 0.
    int format = 0;
    if (auto* metadata = sheet->objectForKey<Dictionary>("metadata")) format = int(numberOf(metadata, "format"));
    if (format < 0 || format > 3) {
        logAt(LogLevel::Error, "sprite sheet %s: format %d is not one we read", source.c_str(), format);
        return;
    }
    // The list is rebuilt from empty, so that reading a sheet again under the same source does not
    // record its names twice.
    auto& names = framesOfSheet_[source];
    names.clear();
    for (const auto& [name, value] : *frames) {
        auto* entry = dynamic_cast<Dictionary*>(value.get());
        // An entry that is not a dictionary is skipped without failing the rest of the sheet.
        if (!entry) continue;
        names.push_back(name);
        SpriteFrame* frame = nullptr;
        if (format == 0) {
            // Format 0 stores every measure as a number under its own key and has no rotation.
            Rect rect(numberOf(entry, "x"), numberOf(entry, "y"), numberOf(entry, "width"), numberOf(entry, "height"));
            Size original(std::abs(numberOf(entry, "originalWidth")), std::abs(numberOf(entry, "originalHeight")));
            // A sheet that gives no usable original size is taken as untrimmed, so the original
            // becomes the size of the rect itself.
            if (original.width == 0 || original.height == 0) original = rect.size;
            frame = SpriteFrame::create(texture, rect, false, Point(numberOf(entry, "offsetX"), numberOf(entry, "offsetY")),
                                        original);
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 pack measures into text such as "{{2,4},{30,40}}". They differ here
            // only in rotation, which is read for format 2 alone.
            Rect rect = rectOf(entry, "frame");
            Size original = sizeOf(entry, "sourceSize");
            if (original.width == 0 || original.height == 0) original = rect.size;
            frame = SpriteFrame::create(texture, rect, format == 2 && flagOf(entry, "rotated"), pointOf(entry, "offset"),
                                        original);
        } else {
            Rect textureRect = rectOf(entry, "textureRect");
            Size size = sizeOf(entry, "spriteSize");
            if (size.width == 0 || size.height == 0) size = textureRect.size;
            Size original = sizeOf(entry, "spriteSourceSize");
            if (original.width == 0 || original.height == 0) original = size;
            // Format 3 takes only the position from textureRect; the size comes from spriteSize
            // when that is given. With textureRect {{2,4},{30,40}} and spriteSize {28,36} the
            // frame's rect is (2, 4, 28, 36).
            frame = SpriteFrame::create(texture, Rect(textureRect.origin, size), flagOf(entry, "textureRotated"),
                                        pointOf(entry, "spriteOffset"), original);
            if (auto* aliases = entry->objectForKey<Array>("aliases")) {
                // The alias points to the frame's name, not to the frame, so it follows whatever
                // frame later stands under that name.
                for (auto* alias : aliases->as<String>()) aliases_[alias->getString()] = name;
            }
        }
        addSpriteFrame(frame, name);
    }
}

// A frame that already has a name keeps it, even when it is stored under another one. An earlier
// frame under the same key is replaced.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        // Real names win over aliases, and an alias is followed for one step only.
        auto alias = aliases_.find(name);
        if (alias == aliases_.end()) return nullptr;
        it = frames_.find(alias->second);
        // Removal by sheet, by texture or by use leaves aliases_ as it is, so an alias can outlive
        // its frame and then finds nothing.
        if (it == frames_.end()) return nullptr;
    }
    return it->second.get();
}

// Given an alias, this removes the frame behind it, which then can no longer be found under its
// real name either.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    loadedSheets_.clear();  // a sheet missing a frame is read again when asked for
    if (auto alias = aliases_.find(name); alias != aliases_.end()) {
        frames_.erase(alias->second);
        aliases_.erase(alias);
        return;
    }
    frames_.erase(name);
}

// The plist must be spelled exactly as it was when loaded, because that string is the key in both
// tables.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    loadedSheets_.erase(plist);
    // A sheet never read here has no frames here: nothing to do, and nothing to log.
    auto sheet = framesOfSheet_.find(plist);
    if (sheet == framesOfSheet_.end()) return;
    for (const auto& name : sheet->second) frames_.erase(name);
    framesOfSheet_.erase(sheet);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture* texture) {
    // Frames do not record which sheet they came from, so the whole set is forgotten rather than
    // searched for the sheets affected.
    loadedSheets_.clear();
    std::erase_if(frames_, [texture](const auto& entry) { return entry.second->getTexture() == texture; });
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    loadedSheets_.clear();
    // A count of 1 is the reference held by frames_ itself, so nothing else is holding the frame.
    std::erase_if(frames_, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void SpriteFrameCache::removeAllSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    loadedSheets_.clear();
    framesOfSheet_.clear();
}

}  // namespace engine
