#pragma once
// Skeletal (armature) animation data: descriptions registered by file, and armature nodes
// built from them. Nothing plays an armature yet, so an Armature shows its bones as they stand
// in the first key of its first movement (each bone's display picture at its place), and
// holds the movements for whoever plays them later.
//
// Descriptions are JSON files of format "gx-armature", version 1 (the content generator's
// README has the full layout): a name, the sprite sheets its pictures come from (relative to
// the file), the armatures (bones with their displays) and the animations (movements with
// key frames per bone). Registering a description loads its sheets into the frame cache.
//
// Names. Armature and animation data are kept under their own names; the texture data of a
// description (its sheets) under the description's name. Removing data that was never
// registered is harmless: every card removes its attack animation's data when it goes.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

struct ArmatureKey {
    int frame = 0;
    int display = 0;  // index into the bone's displays; −1 hides the bone
    Point position;
    float scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
};

struct ArmatureBone {
    std::string name;
    std::string parent;  // empty for a root bone
    Point position;
    std::vector<std::string> displays;  // sheet frame names
};

struct ArmatureMovement {
    std::string name;
    int frames = 0;
    bool loop = false;
    std::map<std::string, std::vector<ArmatureKey>> keysByBone;
};

struct ArmatureData {
    std::string name;
    std::vector<ArmatureBone> bones;  // parents before their children
};

struct AnimationData {
    std::string name;
    float frameRate = 24;
    std::vector<ArmatureMovement> movements;
};

class ArmatureDataManager {
public:
    static ArmatureDataManager& shared();

    // Reads the description and registers what it holds; a file registered before is not read
    // again. False (logged) when the file is missing or is no gx-armature description.
    bool addArmatureFileInfo(const std::string& path);

    const ArmatureData* getArmatureData(const std::string& name) const;
    const AnimationData* getAnimationData(const std::string& name) const;

    void removeArmatureData(const std::string& name);
    void removeAnimationData(const std::string& name);
    // Drops the frames of the sheets the description of that name loaded.
    void removeTextureData(const std::string& name);
    // Forgets every description (their sheets' frames stay with the frame cache).
    void purge();

    size_t armatureCount() const { return armatures_.size(); }

private:
    ArmatureDataManager() = default;

    std::map<std::string, ArmatureData> armatures_;
    std::map<std::string, AnimationData> animations_;
    std::map<std::string, std::vector<std::string>> sheetsByName_;  // description name -> plists
    std::map<std::string, std::string> nameByFile_;                // registered files
};

// A node built from registered armature data: one sprite per bone that has a display.
class Armature : public Node {
public:
    // nullptr (logged) when no armature of that name is registered.
    static Armature* create(const std::string& name);
    using Node::init;
    bool init(const ArmatureData& armature, const AnimationData* animation);
    const char* kind() const override { return "Armature"; }

    const std::string& getArmatureName() const { return name_; }
    // The movements of the animation of the same name (empty when there is none).
    const std::vector<ArmatureMovement>& getMovements() const { return movements_; }
    // The bone's node (a sprite, or an empty node for a bone without displays), or nullptr.
    Node* getBone(const std::string& name) const;

    void describe(NodeDescription& out) const override;

private:
    std::string name_;
    std::vector<ArmatureMovement> movements_;
    std::map<std::string, Node*> bones_;  // children
};

}  // namespace engine
