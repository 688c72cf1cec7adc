#pragma once
// What an attack animation needs from the engine's skeletal animation data manager, which is
// not built yet. Start-up installs an adapter over it; until then (and in tests that run
// without one) loading and creating an animation only write their usual log lines.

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

// Not owned; it must outlive every attack animation (nullptr uninstalls).
void installAttackArmatureManager(AttackArmatureManager* manager);
AttackArmatureManager* attackArmatureManager();
