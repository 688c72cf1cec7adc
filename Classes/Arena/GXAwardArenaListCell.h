#pragma once
// A row of the arena's ranking float: the rank digits, the player's face card (the empty face
// for an empty rank), the nickname, the combat power and a dotted separator. Rows show their
// data only: touching one does nothing.

#include "Framework/GXBaseTableViewCell.h"

class User;
namespace engine {
class Label;
class LabelAtlas;
class Node;
}  // namespace engine

class GXAwardArenaListCell : public GXBaseTableViewCell {
public:
    static constexpr const char* kEmptyFace = "cardImage/card_face_empy.png";
    static constexpr const char* kSeparator = "homeImage/line_dotted.png";

    GX_CREATE_FUNC(GXAwardArenaListCell)
    const char* kind() const override { return "GXAwardArenaListCell"; }

    // Builds the labels and the separator once (set the content size first).
    void initSubLayer() override;
    // Entry `user` at list position `index`: the rank shown is index + 1 unless the entry
    // names its own. Replaces what the row showed before.
    void setUser(User* user, unsigned index);
    // "战斗力 %d-%d", empty when the maximum is 0.
    static std::string powerText(int atkMin, int atkMax);

    engine::LabelAtlas* getRankLabel() const { return rankLabel; }
    engine::Node* getFace() const { return face; }
    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getPowerLabel() const { return powerLabel; }

protected:
    ~GXAwardArenaListCell() override = default;

private:
    // Children of the cell.
    engine::LabelAtlas* rankLabel = nullptr;
    engine::Node* face = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* powerLabel = nullptr;
};
