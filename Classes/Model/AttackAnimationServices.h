#pragma once
// What an attack animation needs from the engine: the sprite-frame and texture caches that
// hold its image sheets, and the skeletal animation data manager that holds its description.
// Start-up installs adapters over the engine's own; until then (and in tests that run without
// an engine) loading, creating and freeing an animation only writes its usual log lines.

#include <string>

#include "engine/core/Node.h"

class AttackImageCaches {
public:
    virtual ~AttackImageCaches() = default;
    virtual void removeSpriteFramesFromFile(const std::string& plistPath) = 0;
    virtual void removeTextureForKey(const std::string& imagePath) = 0;
};

class AttackArmatureManager {
public:
    virtual ~AttackArmatureManager() = default;
    virtual void addArmatureFileInfo(const std::string& exportJsonPath) = 0;
    // A new skeletal animation node (autoreleased) of the named animation, or nullptr.
    virtual engine::Node* createArmature(const std::string& name) = 0;
    virtual void removeTextureData(const std::string& name) = 0;
    virtual void removeAnimationData(const std::string& name) = 0;
    virtual void purge() = 0;
};

// Neither is owned; they must outlive every attack animation (nullptr uninstalls).
void installAttackImageCaches(AttackImageCaches* caches);
void installAttackArmatureManager(AttackArmatureManager* manager);
AttackImageCaches* attackImageCaches();
AttackArmatureManager* attackArmatureManager();
