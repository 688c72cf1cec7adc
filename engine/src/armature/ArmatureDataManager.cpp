/*
 * Reads JSON descriptions of armatures and builds node trees from them. addArmatureFileInfo()
 * loads the sprite sheets a file names and stores its armatures and animations by name;
 * Armature::create() then looks both up, so the file has to be registered first. init() makes one
 * node per bone and poses it by the first key of the first movement. The manager also remembers
 * which file and which sheets belong to a description's name, so that the pictures can be removed
 * and loaded again.
 */
#include "engine/armature/ArmatureDataManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"

namespace engine {

namespace {

using Json = nlohmann::json;

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // Keeps the slash: "ui/hero.json" gives "ui/". A path without a slash gives an empty folder,
    // so names are then used as they are.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

float number(const Json& object, const char* key, float fallback) {
    auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<float>() : fallback;
}

std::string text(const Json& object, const char* key) {
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

const Json& list(const Json& object, const char* key) {
    // Static because the function returns a reference, which has to outlive the call when the key
    // is missing or holds no array.
    static const Json empty = Json::array();
    auto found = object.find(key);
    return found != object.end() && found->is_array() ? *found : empty;
}

ArmatureData readArmature(const Json& json) {
    ArmatureData armature;
    armature.name = text(json, "name");
    for (const Json& b : list(json, "bones")) {
        ArmatureBone bone;
        bone.name = text(b, "name");
        bone.parent = text(b, "parent");
        bone.position = Point(number(b, "x", 0), number(b, "y", 0));
        for (const Json& display : list(b, "displays")) {
            if (display.is_string()) bone.displays.push_back(display.get<std::string>());
        }
        armature.bones.push_back(std::move(bone));
    }
    return armature;
}

AnimationData readAnimation(const Json& json, float frameRate) {
    AnimationData animation;
    animation.name = text(json, "name");
    animation.frameRate = frameRate;
    for (const Json& m : list(json, "movements")) {
        ArmatureMovement movement;
        movement.name = text(m, "name");
        movement.frames = int(number(m, "frames", 0));
        movement.loop = m.value("loop", false);
        for (const Json& b : list(m, "bones")) {
            // The entry is made even when no keys follow, so readers must expect an empty list.
            // Two entries for the same bone add to one list.
            std::vector<ArmatureKey>& keys = movement.keysByBone[text(b, "name")];
            for (const Json& k : list(b, "keys")) {
                ArmatureKey key;
                key.frame = int(number(k, "frame", 0));
                key.display = int(number(k, "display", 0));
                key.position = Point(number(k, "x", 0), number(k, "y", 0));
                key.scaleX = number(k, "scaleX", 1);
                key.scaleY = number(k, "scaleY", 1);
                key.rotation = number(k, "rotation", 0);
                key.alpha = number(k, "alpha", 1);
                keys.push_back(key);
            }
        }
        animation.movements.push_back(std::move(movement));
    }
    return animation;
}

}  // namespace

ArmatureDataManager& ArmatureDataManager::shared() {
    static ArmatureDataManager manager;
    return manager;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    // A registered path succeeds without being read again. The path is recorded only at the end of
    // this function, so a failed file can be tried again.
    if (nameByFile_.count(path)) return true;
    FileUtils& files = FileUtils::shared();
    if (!files.isFileExist(path)) {
        log("armature: no description %s", path.c_str());
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which fails the
    // is_object() test below.
    const Json json = Json::parse(files.getStringFromFile(path), nullptr, false);
    if (!json.is_object() || text(json, "format") != "gx-armature" || number(json, "version", 0) != 1) {
        log("armature: %s is no gx-armature description of version 1", path.c_str());
        return false;
    }
    const std::string name = text(json, "name");
    std::vector<std::string>& sheets = sheetsByName_[name];
    for (const Json& sheet : list(json, "sheets")) {
        if (!sheet.is_string()) continue;
        const std::string plist = folderOf(path) + sheet.get<std::string>();
        // Only sheets that loaded are noted, so removeTextureData() unloads just those. A sheet
        // that fails does not make the whole call fail.
        if (SpriteFrameCache::shared().addSpriteFramesWithFile(plist)) sheets.push_back(plist);
    }
    for (const Json& armature : list(json, "armatures")) {
        ArmatureData data = readArmature(armature);
        // A later description with the same armature name replaces the earlier one. std::move is
        // only a cast, so data.name is still intact when it serves as the key.
        armatures_[data.name] = std::move(data);
    }
    // One rate for all animations of the file; 24 applies when the file gives none.
    const float frameRate = number(json, "frameRate", 24);
    for (const Json& animation : list(json, "animations")) {
        AnimationData data = readAnimation(animation, frameRate);
        animations_[data.name] = std::move(data);
    }
    nameByFile_[path] = name;
    return true;
}

const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto found = armatures_.find(name);
    // The pointer leads into the manager's own table, so it must not be used after
    // removeArmatureData() or purge().
    return found == armatures_.end() ? nullptr : &found->second;
}

const AnimationData* ArmatureDataManager::getAnimationData(const std::string& name) const {
    auto found = animations_.find(name);
    return found == animations_.end() ? nullptr : &found->second;
}

void ArmatureDataManager::removeArmatureData(const std::string& name) { armatures_.erase(name); }

void ArmatureDataManager::removeAnimationData(const std::string& name) { animations_.erase(name); }

// Takes the name at the top level of the description, which may differ from the names of the
// armatures inside it. Armature and animation data stay registered.
void ArmatureDataManager::removeTextureData(const std::string& name) {
    auto found = sheetsByName_.find(name);
    if (found == sheetsByName_.end()) return;
    for (const std::string& plist : found->second) SpriteFrameCache::shared().removeSpriteFramesFromFile(plist);
    sheetsByName_.erase(found);
    // The description may be registered again to get its pictures back.
    std::erase_if(nameByFile_, [&name](const auto& entry) { return entry.second == name; });
}

// Empties the manager's own tables; unlike removeTextureData(), it does not call SpriteFrameCache.
void ArmatureDataManager::purge() {
    armatures_.clear();
    animations_.clear();
    sheetsByName_.clear();
    nameByFile_.clear();
}

// --- armature node ----------------------------------------------------------------------------

Armature* Armature::create(const std::string& name) {
    const ArmatureDataManager& manager = ArmatureDataManager::shared();
    const ArmatureData* armature = manager.getArmatureData(name);
    if (!armature) {
        log("armature: %s is not registered", name.c_str());
        return nullptr;
    }
    // The animation may be null: the bones then stand in their rest positions with their first
    // display.
    return createAutoreleased<Armature>(*armature, manager.getAnimationData(name));
}

bool Armature::init(const ArmatureData& armature, const AnimationData* animation) {
    if (!Node::init()) return false;
    name_ = armature.name;
    setAnchorPoint(Point(0.5f, 0.5f));
    if (animation) movements_ = animation->movements;
    const ArmatureMovement* first = movements_.empty() ? nullptr : &movements_.front();

    for (const ArmatureBone& bone : armature.bones) {
        const ArmatureKey* key = nullptr;
        if (first) {
            auto keys = first->keysByBone.find(bone.name);
            if (keys != first->keysByBone.end() && !keys->second.empty()) key = &keys->second.front();
        }
        const int display = key ? key->display : 0;
        Node* node = nullptr;
        // An index outside the list, such as -1, selects no picture, and the bone becomes a plain
        // node.
        if (display >= 0 && size_t(display) < bone.displays.size()) {
            node = Sprite::createWithSpriteFrameName(bone.displays[size_t(display)]);
        }
        if (!node) node = Node::create();  // no picture: the bone still has its place
        node->setName(bone.name);
        // The key's position is an offset from the rest position: a bone at (10, 5) with a key of
        // (2, -1) stands at (12, 4).
        node->setPosition(bone.position + (key ? key->position : Point()));
        if (key) {
            node->setScale(key->scaleX, key->scaleY);
            node->setRotation(key->rotation);
            // The clamp comes before the cast, because a float outside the range of uint8_t has no
            // defined conversion. The fraction is cut off: an alpha of 0.5 gives 127.
            node->setOpacity(uint8_t(std::clamp(key->alpha, 0.f, 1.f) * 255));
        }
        // Only bones built so far can be found, so a description must list a parent before its
        // children. A bone whose parent is not found hangs on the armature itself.
        auto parent = bones_.find(bone.parent);
        (parent != bones_.end() ? parent->second : this)->addChild(node);
        bones_[bone.name] = node;
    }
    return true;
}

Node* Armature::getBone(const std::string& name) const {
    auto found = bones_.find(name);
    return found == bones_.end() ? nullptr : found->second;
}

void Armature::describe(NodeDescription& out) const {
    Node::describe(out);
    out.extra.emplace_back("armature", name_);
}

}  // namespace engine
