#pragma once
// The attack animation a hero card plays in a fight: a skeletal animation named attackNN after
// its type, with the number of image sheets, the scale and the anchor each type needs.
// Many records share one animation (the same card in several lists, both sides of a fight): its
// images and data go with the last record of that name.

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
    // Frees the animation's images and data, unless another live record uses the same name.
    void destoryArmature();

protected:
    ~AttackAnimation() override;

private:
    std::string name() const;
    static void freeAnimation(const std::string& animation, int imageCount);

    int type_ = 0;
    std::string countedName_;  // the name this record counts as a user of
};
