#pragma once
// A row of the arena's challenge list, on the card row: the rank digits over the face card,
// the nickname, the combat power and the challenge button (tag kFirstButtonTag; the face is
// kFaceTag). An empty rank shows the empty face and its own challenge button, with no texts;
// the player's own row has no button.

#include "Card/GXCardCell.h"

class User;
namespace engine {
class LabelAtlas;
}

class GXArenaCell : public GXCardCell {
public:
    static constexpr const char* kChallengeButton = "homeImage/jjc_button_3.png";
    static constexpr const char* kEmptyRankButton = "homeImage/jjc_button_4.png";
    static constexpr const char* kEmptyFace = "cardImage/card_face_empy.png";
    static constexpr float kRowHeight = 128;

    GX_CREATE_FUNC(GXArenaCell)
    const char* kind() const override { return "GXArenaCell"; }

    // The card row's parts with the arena's larger texts (set the content size first).
    void initSubLayer() override;
    // Shows `user` (uid 0: an empty rank); `own`: the player's own row. Replaces what the row
    // showed before.
    void setUser(User* user, bool own);
    // "战斗力 %d-%d".
    static std::string powerText(int atkMin, int atkMax);

    engine::LabelAtlas* getRankLabel() const { return rankLabel; }

protected:
    ~GXArenaCell() override = default;

private:
    engine::LabelAtlas* rankLabel = nullptr;  // a child
};
