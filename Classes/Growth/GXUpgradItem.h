#pragma once
// One material of the level-up list: the item background with the material's name, the
// experience it gives ("exp:%d") and its face card on the left.

#include "engine/sprites/Sprite.h"

namespace engine {
class Label;
}

class GXUpgradItem : public engine::Sprite {
  public:
    static constexpr const char* kBackground = "cardImage/shenji/update_item_bg.png";
    static constexpr float kTextX = 116;
    static constexpr float kNameWidth = 124;  // leaves the item's right end to the check mark

    // nullptr when the background cannot be loaded.
    static GXUpgradItem* create();
    const char* kind() const override { return "GXUpgradItem"; }
    virtual bool initWithFile(const std::string& file);

    // The face replaces the previous one; nullptr only removes it.
    void setRightSpriteWithSprite(engine::Node* face);
    void setTexts(const std::string& name, int exp);

    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getExpLabel() const { return expLabel; }
    engine::Node* getFace() const { return face_; }

  private:
    // Children.
    engine::Label* nameLabel = nullptr;
    engine::Label* expLabel = nullptr;
    engine::Node* face_ = nullptr;
};
