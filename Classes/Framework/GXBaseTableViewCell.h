#pragma once
// The base of every list cell of the game: an optional background picture hung from the
// cell's top edge, and the two hooks every cell fills in (build its parts once, show a record).

#include <string>

#include "engine/scroll/TableView.h"

namespace engine {
class Sprite;
}

class GXBaseTableViewCell : public engine::TableViewCell {
public:
    GX_CREATE_FUNC(GXBaseTableViewCell)
    const char* kind() const override { return "GXBaseTableViewCell"; }

    virtual void initSubLayer() {}
    virtual void updateData(engine::Ref*) {}

    // Replaces the background; an empty name leaves none.
    void setBackSpriteWithFile(const std::string& name);
    engine::Sprite* getBackSprite() const { return backSprite; }

    // The height of a text in "Helvetica" 24 wrapped to `width`.
    static float getHeightWithContent(const std::string& text, float width);

protected:
    ~GXBaseTableViewCell() override = default;
    engine::Sprite* backSprite = nullptr;  // a child
};
