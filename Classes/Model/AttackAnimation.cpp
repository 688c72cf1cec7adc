/*
 * Keeps a count of live records per animation name and frees an animation's image sheets and
 * skeletal data when its last record is destroyed. init adds the record to the count and the
 * destructor takes it off again. Loading and creating go through the installed armature manager
 * under the record's current name, while sheets are removed directly from the engine's caches. The
 * count map is shared by all records, and its becoming empty is what triggers the manager's purge.
 */
#include "Model/AttackAnimation.h"

#include <array>
#include <map>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace {

// The engine's own skeletal-animation data, the manager the game runs with.
class EngineArmatureManager final : public AttackArmatureManager {
public:
    void addArmatureFileInfo(const std::string& path) override {
        engine::ArmatureDataManager::shared().addArmatureFileInfo(path);
    }
    engine::Node* createArmature(const std::string& name) override { return engine::Armature::create(name); }
    void removeTextureData(const std::string& name) override {
        engine::ArmatureDataManager::shared().removeTextureData(name);
    }
    void removeAnimationData(const std::string& name) override {
        engine::ArmatureDataManager::shared().removeAnimationData(name);
    }
    void purge() override { engine::ArmatureDataManager::shared().purge(); }
};

EngineArmatureManager gEngineArmatures;
AttackArmatureManager* gArmatureManager = &gEngineArmatures;

constexpr std::array<int, 8> kImageCountByType = {4, 3, 3, 1, 2, 7, 2, 2};

// "attackAnimation/<name>/<name>": every file of an animation starts so.
std::string filePrefix(const std::string& name) { return "attackAnimation/" + name + "/" + name; }

// Live records per animation name (main thread only).
std::map<std::string, int>& recordsByName() {
    static std::map<std::string, int> records;
    return records;
}

}  // namespace

void installAttackArmatureManager(AttackArmatureManager* manager) {
    gArmatureManager = manager ? manager : &gEngineArmatures;
}
AttackArmatureManager* attackArmatureManager() { return gArmatureManager; }

AttackAnimation* AttackAnimation::createWith(int type, const char* name) {
    return engine::createAutoreleased<AttackAnimation>(type, name);
}

bool AttackAnimation::init(int type, const char* name) {
    type_ = type;
    setAttackName(engine::String::create(name ? name : ""));
    // Kept apart from AttackName, which can be set again later: the destructor must lower the same
    // entry that is raised here.
    countedName_ = this->name();
    ++recordsByName()[countedName_];
    return true;
}

AttackAnimation::~AttackAnimation() {
    auto& records = recordsByName();
    auto counted = records.find(countedName_);
    if (counted == records.end()) return;  // init never ran
    if (--counted->second > 0) return;
    // Erased before freeing, because freeAnimation purges only when the map is empty; with the
    // entry still in place the last record would not purge.
    records.erase(counted);
    freeAnimation(countedName_, getImageCount());
}

std::string AttackAnimation::name() const { return AttackName_ ? AttackName_->getString() : std::string(); }

// Types 0 to 7 index the table, so type 5 gives 7 sheets; any other type counts as one sheet.
int AttackAnimation::getImageCount() const {
    if (type_ < 0 || type_ >= static_cast<int>(kImageCountByType.size())) return 1;
    return kImageCountByType[static_cast<size_t>(type_)];
}

float AttackAnimation::scale() const {
    switch (type_) {
        case 1: return 2.0f;
        case 2: return 1.4f;
        default: return 1.8f;
    }
}

// Only x varies, by type and side; y stays at 0.5.
engine::Point AttackAnimation::geAnchorPoint(bool flag) const {
    if (type_ == 1) return flag ? engine::Point(0, 0.5f) : engine::Point(0.3f, 0.5f);
    return flag ? engine::Point(0.5f, 0.5f) : engine::Point(0.35f, 0.5f);
}

void AttackAnimation::loadArmatureData() {
    const std::string path = filePrefix(name()) + ".ExportJson";
    engine::log("loadArmatureData filepath:%s", path.c_str());
    if (gArmatureManager) gArmatureManager->addArmatureFileInfo(path);
}

engine::Node* AttackAnimation::getArmature() {
    engine::log("getArmature:%s", name().c_str());
    return gArmatureManager ? gArmatureManager->createArmature(name()) : nullptr;
}

void AttackAnimation::destoryArmature() {
    const std::string animation = name();
    auto users = recordsByName().find(animation);
    // Leaves this record out of its own count: with three records of the name, others is 3 - 1 = 2
    // and nothing is freed; with one it is 0. A record renamed since init is not counted under the
    // new name, so nothing is subtracted. The record stays counted either way.
    const int others = users == recordsByName().end() ? 0 : users->second - (animation == countedName_ ? 1 : 0);
    if (others > 0) return;
    freeAnimation(animation, getImageCount());
}

void AttackAnimation::freeAnimation(const std::string& animation, int imageCount) {
    // Sheet numbers start at 0 and follow the prefix directly: two sheets of "attack01" end in
    // "attack010" and "attack011", each with a .plist and a .png.
    for (int sheet = 0; sheet < imageCount; ++sheet) {
        const std::string base = filePrefix(animation) + std::to_string(sheet);
        engine::SpriteFrameCache::shared().removeSpriteFramesFromFile(base + ".plist");
        engine::TextureCache::shared().removeTextureForKey(base + ".png");
    }
    if (gArmatureManager) {
        gArmatureManager->removeTextureData(animation);
        gArmatureManager->removeAnimationData(animation);
        // Purging forgets every name's data: only once no attack animation is left in use.
        if (recordsByName().empty()) gArmatureManager->purge();
    }
}
