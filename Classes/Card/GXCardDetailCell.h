#pragma once
// The one row of the card detail: the large card picture with its figures laid over its lower
// edge (level, experience and fight values for heroes and armour, the effect for stones), a
// panel beside it with the card's memo and quality, and a box below with the description and
// the card's silver and experience figures. Laid out for the cell's size: the layer sets the
// size and runs initSubLayer again whenever the row height changed.

#include <string>

#include "Framework/GXBaseTableViewCell.h"

class Card;
namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

class GXCardDetailCell : public GXBaseTableViewCell {
public:
    static constexpr int kOverlayZ = 2;
    static constexpr float kBaseRowHeight = 600;

    GX_CREATE_FUNC(GXCardDetailCell)
    const char* kind() const override { return "GXCardDetailCell"; }

    void initSubLayer() override;
    // Shows `sprite` (replacing the previous card picture) for `card` of `kind` (GXEquipType);
    // nullptr only removes the picture. `card` is not retained: the layer holds it.
    void setCardWithSprite(engine::Node* sprite, Card* card, int kind);
    void updateEquipData();
    // The description box's text height: 100 for no text, else the wrapped height in
    // "Helvetica-Bold" 24 at width − 60, plus 40, at least 100.
    static float getHeightWithContent(const std::string& text, float width);

    engine::Label* getQualityLabel() const { return qualityLabel; }
    engine::Label* getMemoLabel() const { return memoLabel; }
    engine::Node* getCardView() const { return cardView; }
    engine::Node* getDescriptionBox() const { return descriptionBox; }

protected:
    ~GXCardDetailCell() override = default;

private:
    void updateEquipCardType();
    void updateShengyiType();
    void updateStoneType();
    void setBottomDes(const std::string& text);
    // Level icon, digits and experience bar at this height over the card.
    void addLevelRow(float y);
    engine::Label* addOverlayLabel(const std::string& text, float width, engine::Point position, bool caption);

    // Children of the cell.
    engine::Label* qualityLabel = nullptr;
    engine::Label* memoLabel = nullptr;
    engine::Node* cardView = nullptr;
    engine::Node* descriptionBox = nullptr;
    Card* card = nullptr;
    int cardKind = 0;
};
