#pragma once
// The picture of a card as every screen shows it. Inside a fixed box it stacks a background
// chosen by the card's quality (z -1), the card's picture (z 1), a frame overlay, a level
// plate with digits, a row of stars and a corner icon (z 2), a hidden defeated cross (z 4)
// and, for four-star cards, a looping glow (z 6). Boxes: face card 100 × 100, list card
// 240 × 320, detail card 320 × 480 (224 × 306 for items).
//
// Positions are in the card's own space (origin at the bottom-left of the box). A background
// that is missing from the content gives the placeholder card picture instead, without the
// picture, plate and level; the card never fails for missing art. The card has no touch
// handling: screens put it into menu items or test touches against it themselves.
//
// Path arguments are resource names; an empty name means "none".

#include <string>
#include <vector>

#include "engine/sprites/Sprite.h"

namespace engine {
class LabelAtlas;
class LayerColor;
}  // namespace engine

class GXCardBt : public engine::Sprite {
public:
    static constexpr engine::Size kFaceBox{100, 100};
    static constexpr engine::Size kLargeBox{240, 320};
    static constexpr engine::Size kDetailBox{320, 480};
    static constexpr engine::Size kItemDetailBox{224, 306};

    // --- factories from a record's figures ----------------------------------------------
    // kind 2 armour, 3 stone, 4 other item; every other value is a hero. `level` 0 shows no
    // level; `star` 1 to 4 (others show none); `vip` 0 shows no corner icon (face cards only);
    // `big` chooses the list card over the face card.
    static GXCardBt* createCardBtWithType(int kind, int sort, int ico, int level, int star, int vip, bool big);
    static GXCardBt* createCardBtPerson(int sort, int ico, int level, int star, int vip, bool big);
    static GXCardBt* createCardBtStole(int sort, int ico, int level, int star, int vip, bool big);
    // Face stones show no stars.
    static GXCardBt* createCardBtStone(int sort, int ico, int level, int star, bool big);
    static GXCardBt* createCardBtOther(int ico, bool big);
    // The large picture of the detail screens. Items (kind 4) take their picture number from
    // `sort`; `extra` is not used.
    static GXCardBt* createDetailCardBtWithType(int kind, int sort, int ico, int level, int star, int extra);

    // --- generic compositions (nullptr when the sprite cannot be initialised) -----------
    // No stars, no corner icon; also the placeholder tiles ("newCardBg/card_add.png").
    static GXCardBt* create(const std::string& background, const std::string& picture, const std::string& levelPlate,
                            const std::string& levelText, engine::Size box);
    static GXCardBt* create(const std::string& background, const std::string& picture, const std::string& levelPlate,
                            const std::string& levelText, int stars, const std::string& cornerIcon,
                            engine::Size box);
    static GXCardBt* detailCreate(const std::string& background, const std::string& picture,
                                  const std::string& levelPlate, const std::string& levelText, int stars,
                                  engine::Size box);

    virtual bool initWithFile(const std::string& background, const std::string& picture,
                              const std::string& levelPlate, const std::string& levelText, int stars,
                              const std::string& cornerIcon, engine::Size box);
    virtual bool detailCardWithFileinitWithFile(const std::string& background, const std::string& picture,
                                                const std::string& levelPlate, const std::string& levelText,
                                                int stars, engine::Size box);

    const char* kind() const override { return "GXCardBt"; }

    // --- effects on a finished card ---------------------------------------------------------
    // Shows (true) or hides the defeated cross.
    void setFightResult(bool defeated);
    // Turns the sprite's direct sprite children (all but the defeated cross), then the sprite
    // itself, grey, each with a greyscale program of its own; tint and opacity no longer
    // change them. Labels keep their colours.
    void enableSprite(engine::Sprite* sprite);
    // Dims (true) or undims the card under a half-transparent black layer.
    void alphaSprite(bool dim);
    // Fades the card, its children and their children out over `duration` seconds.
    void fadeAllOut(float duration);
    // The star row: `yLarge` is used in boxes wider than 200, `ySmall` in the others.
    void addStartWithNumber(int count, float yLarge, float ySmall, engine::Size box);

    // The picture (an empty sprite of the box size when there is none).
    engine::Sprite* getCardSprite() const { return cardSprite; }
    engine::Sprite* getFailMark() const { return failMark; }
    engine::LabelAtlas* getLevelLabel() const { return levelLabel; }
    engine::Sprite* getLevelFrame() const { return levelFrame; }
    const std::vector<engine::Sprite*>& getStarSprites() const { return starSprites; }
    engine::Sprite* getBigStar() const { return bigStar; }
    engine::LayerColor* getDimLayer() const { return dimLayer; }

    GXCardBt() = default;

protected:
    ~GXCardBt() override;

private:
    enum class Layout { List, Detail };
    struct Parts {
        std::string background, picture, levelPlate, levelText, cornerIcon;
        int stars = 0;
    };
    static GXCardBt* build(Parts parts, engine::Size box, Layout layout);
    bool compose(Parts parts, engine::Size box, Layout layout);
    void addLevel(const Parts& parts, engine::Size box);
    void addGlow(engine::Size box, Layout layout);

    // Children of the card: the scene graph owns them.
    engine::Sprite* cardSprite = nullptr;
    engine::Sprite* failMark = nullptr;
    engine::LabelAtlas* levelLabel = nullptr;
    engine::Sprite* levelFrame = nullptr;
    std::vector<engine::Sprite*> starSprites;
    engine::Sprite* bigStar = nullptr;
    engine::LayerColor* dimLayer = nullptr;
};
