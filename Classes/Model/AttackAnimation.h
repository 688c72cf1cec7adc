#pragma once
// The attack animation a hero card plays in a fight: a skeletal animation named attackNN after
// its type, with the number of image sheets, the scale and the anchor each type needs.
// Dropping the last reference frees the animation's images and data.

#include "Model/AttackArmatureManager.h"
#include "Model/ModelProperty.h"
#include "engine/base/Geometry.h"
#include "engine/base/Values.h"

class AttackAnimation : public engine::Ref {
public:
    static AttackAnimation* createWith(int type, const char* name);
    bool init(int type, const char* name);

    int getType() const { return type_; }
    GX_PROPERTY_RETAIN(engine::String, AttackName)

    int getImageCount() const;
    float scale() const;
    // flag set: the anchor on the attacker's side; otherwise the one on the target's side.
    engine::Point geAnchorPoint(bool flag) const;

    void loadArmatureData();
    engine::Node* getArmature();  // nullptr until the armature manager is installed
    void destoryArmature();

protected:
    ~AttackAnimation() override;

private:
    std::string name() const;

    int type_ = 0;
};
