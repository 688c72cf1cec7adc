#pragma once
// What an attack animation needs from the skeletal animation data manager. The game runs on
// the engine's manager; tests install one of their own to see the calls.

#include <string>

#include "engine/core/Node.h"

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

// Not owned; it must outlive every attack animation (nullptr returns to the engine's manager).
void installAttackArmatureManager(AttackArmatureManager* manager);
AttackArmatureManager* attackArmatureManager();
