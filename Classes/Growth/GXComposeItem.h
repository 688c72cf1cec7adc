#pragma once
// One stone of a combining row: its face as a button, its name, the number held (digits over
// "numeric/fight_final.png") and the combine button, shown only while the player holds
// stones to combine and a next level exists. The row's owner hears the two buttons by tag.

#include <functional>

#include "engine/core/Node.h"

class Equip;
namespace engine {
class Label;
class LabelAtlas;
class Menu;
class MenuItem;
}  // namespace engine

class GXComposeItem : public engine::Node {
  public:
    static constexpr const char* kCombineButton = "cardImage/button_small_combin.png";
    using Tapped = std::function<void(int tag)>;

    // An item of `size` whose face reports faceTag and whose combine button reports combineTag.
    static GXComposeItem* create(engine::Size size, int faceTag, int combineTag, engine::Menu* menu,
                                 Tapped tapped);
    const char* kind() const override { return "GXComposeItem"; }

    void show(Equip* stone);

    engine::Label* getNameLabel() const { return nameLabel; }
    engine::LabelAtlas* getCountDigits() const { return countDigits; }
    engine::MenuItem* getFaceItem() const { return faceItem; }
    engine::MenuItem* getCombineItem() const { return combineItem; }

  private:
    engine::Menu* menu_ = nullptr;  // the row's, where the buttons sit
    Tapped tapped_;
    int faceTag_ = 0;
    // Children (the buttons are the row menu's).
    engine::Label* nameLabel = nullptr;
    engine::LabelAtlas* countDigits = nullptr;
    engine::MenuItem* faceItem = nullptr;
    engine::MenuItem* combineItem = nullptr;
};
