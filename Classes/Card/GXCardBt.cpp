/*
 * Composes a card from layered sprites: background, overlay, picture, level, corner icon, stars,
 * glow and fail mark. The factories turn a kind and its numbers into file names and a box, then go
 * through create or detailCreate to compose, which adds the layers in a fixed drawing order. A
 * background file that does not exist turns the card into a placeholder, while other missing
 * pictures are left out or replaced by a blank sprite. The box width decides between the large and
 * the face layout. The effects at the end act on the parts that compose has left in place.
 */
#include "Card/GXCardBt.h"

#include <cstdio>
#include <cstdlib>

#include "Framework/GXTools.h"
#include "Model/Equip.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/effects/ShaderProgram.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/sprites/Animation.h"
#include "engine/support/FileUtils.h"
#include "engine/support/NotificationCenter.h"

namespace {

// The order in which the children cover each other: the fail mark lies over level and stars, the
// glow over the mark, and the dim layer over everything else.
constexpr int kBackgroundZ = -1;
constexpr int kPictureZ = 1;
constexpr int kDecorationZ = 2;  // overlay, level, corner icon, stars
constexpr int kFailMarkZ = 4;
constexpr int kGlowZ = 6;
constexpr int kDimZ = 10;

// Detail cards draw the same background files as the list cards, enlarged by half.
constexpr float kDetailBackgroundScale = 1.5f;
constexpr float kDetailGlowScale = 1.5f;

// The pattern must hold exactly one %d, and a result longer than 127 characters is cut.
std::string format(const char* pattern, int number) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

std::string levelText(int level) { return std::to_string(level); }
// Level 0 gets no plate, and compose drops the text "0" as well, so such a card shows no level at
// all.
std::string levelPlate(int sort, int level) {
    return level != 0 ? format("newCardBg/card_bg_level_%d.png", sort) : std::string();
}
std::string vipIcon(int vip) { return vip != 0 ? format("homeImage/vip/ico_vip%d.png", vip) : std::string(); }

bool fileExists(const std::string& name) { return engine::FileUtils::shared().isFileExist(name); }

// The overlay drawn over the picture: "newCardBg/card_bg_3.png" → "newCardBg/card_bg_3_0.png".
std::string overlayFor(const std::string& background) {
    // The last 4 characters are taken to be ".png" without a check. A shorter name has to leave
    // here, because size() - 4 is unsigned and would wrap round.
    if (background.size() < 4) return {};
    return background.substr(0, background.size() - 4) + "_0.png";
}

// A sprite of the picture, or nothing when the name is empty or the file cannot be loaded
// (the loader logs it).
engine::Sprite* spriteOf(const std::string& name) { return name.empty() ? nullptr : engine::Sprite::create(name); }

// Has a size but no picture. It keeps cardSprite set when there is no picture and carries the
// frames of the glow.
engine::Sprite* emptySprite(engine::Size size) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setContentSize(size);
    return sprite;
}

// The value a level text stands for: its leading digits, 0 when it starts with none.
long leadingNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

// --- factories ----------------------------------------------------------------------------

GXCardBt* GXCardBt::createCardBtWithType(int kind, int sort, int ico, int level, int star, int vip, bool big) {
    // Stones take no vip number and other items only their picture number. A kind not named here
    // is drawn as a person.
    switch (kind) {
        case GXEquipTypeArmour: return createCardBtStole(sort, ico, level, star, vip, big);
        case GXEquipTypeStone: return createCardBtStone(sort, ico, level, star, big);
        case GXEquipTypeOther: return createCardBtOther(ico, big);
        default: return createCardBtPerson(sort, ico, level, star, vip, big);
    }
}

GXCardBt* GXCardBt::createCardBtPerson(int sort, int ico, int level, int star, int vip, bool big) {
    // The large card shows its level on a plate and has no corner icon; the face card has a bare
    // number and the vip icon. Sort 3 with ico 12 as a face card gives "card_face_bg_3.png" and
    // "card_role_12_face.png".
    if (big) {
        return create(format("newCardBg/card_bg_%d.png", sort), format("cardjiaose/card_role_%d.png", ico),
                      levelPlate(sort, level), levelText(level), star, "", kLargeBox);
    }
    return create(format("newCardBg/card_face_bg_%d.png", sort), format("cardjiaose/card_role_%d_face.png", ico), "",
                  levelText(level), star, vipIcon(vip), kFaceBox);
}

// Built like a person's card, but with the "card2" backgrounds, which stones share.
GXCardBt* GXCardBt::createCardBtStole(int sort, int ico, int level, int star, int vip, bool big) {
    if (big) {
        return create(format("newCardBg/card2_bg_%d.png", sort), format("cardsy/card_equip1_%d.png", ico),
                      levelPlate(sort, level), levelText(level), star, "", kLargeBox);
    }
    return create(format("newCardBg/card2_face_bg_%d.png", sort), format("cardsy/card_equip1_%d_face.png", ico), "",
                  levelText(level), star, vipIcon(vip), kFaceBox);
}

GXCardBt* GXCardBt::createCardBtStone(int sort, int ico, int level, int star, bool big) {
    if (big) {
        return create(format("newCardBg/card2_bg_%d.png", sort), format("cardqhs/card_equip2_%d.png", ico),
                      levelPlate(sort, level), levelText(level), star, "", kLargeBox);
    }
    return create(format("newCardBg/card2_face_bg_%d.png", sort), format("cardqhs/card_equip2_%d_face.png", ico), "",
                  levelText(level), kFaceBox);
}

GXCardBt* GXCardBt::createCardBtOther(int ico, bool big) {
    // The item's own picture goes in as the background. The picture name stays empty, and compose
    // puts a blank sprite of the box's size there.
    if (big) return create(format("cardother/card_other_%d.png", ico), "", "", "", kLargeBox);
    return create(format("cardother/card_other_%d_face.png", ico), "", "", "", kFaceBox);
}

GXCardBt* GXCardBt::createDetailCardBtWithType(int kind, int sort, int ico, int level, int star, int /*extra*/) {
    // No detail card has a level plate: armour and stones show a bare number, persons and items no
    // level.
    switch (kind) {
        case GXEquipTypeArmour:
            return detailCreate(format("newCardBg/card2_bg_%d.png", sort), format("cardsy/card_equip1_%d.png", ico), "",
                                levelText(level), star, kDetailBox);
        case GXEquipTypeStone:
            return detailCreate(format("newCardBg/card2_bg_%d.png", sort), format("cardqhs/card_equip2_%d.png", ico),
                                "", levelText(level), star, kDetailBox);
        case GXEquipTypeOther:
            return detailCreate(format("cardother/card_other_%d_face.png", sort), "", "", "", 0, kItemDetailBox);
        default:
            // Persons use a picture set of their own here, not the one of the large list card.
            return detailCreate(format("newCardBg/card_bg_%d.png", sort),
                                format("cardjiaosebody/card_role_body_%d.png", ico), "", "", star, kDetailBox);
    }
}

GXCardBt* GXCardBt::create(const std::string& background, const std::string& picture, const std::string& levelPlate,
                           const std::string& levelText, engine::Size box) {
    // The short form is for cards without stars and corner icon.
    return create(background, picture, levelPlate, levelText, 0, "", box);
}

GXCardBt* GXCardBt::create(const std::string& background, const std::string& picture, const std::string& levelPlate,
                           const std::string& levelText, int stars, const std::string& cornerIcon, engine::Size box) {
    // The new card starts with one reference. On success autorelease gives it up later, so a
    // caller who wants to keep the card must retain it or add it to a parent; on failure release
    // frees it at once.
    GXCardBt* card = new GXCardBt();
    if (card->initWithFile(background, picture, levelPlate, levelText, stars, cornerIcon, box)) {
        card->autorelease();
        return card;
    }
    card->release();
    return nullptr;
}

// Ownership is as in create. There is no corner icon to pass, because detail cards have none.
GXCardBt* GXCardBt::detailCreate(const std::string& background, const std::string& picture,
                                 const std::string& levelPlate, const std::string& levelText, int stars,
                                 engine::Size box) {
    GXCardBt* card = new GXCardBt();
    if (card->detailCardWithFileinitWithFile(background, picture, levelPlate, levelText, stars, box)) {
        card->autorelease();
        return card;
    }
    card->release();
    return nullptr;
}

// Notifications registered under this card must end with it, or they would be delivered to a freed
// object.
GXCardBt::~GXCardBt() { engine::NotificationCenter::shared().removeAllObservers(this); }

// --- composition --------------------------------------------------------------------------

bool GXCardBt::initWithFile(const std::string& background, const std::string& picture, const std::string& levelPlate,
                            const std::string& levelText, int stars, const std::string& cornerIcon,
                            engine::Size box) {
    // Parts is filled by position and has the corner icon before the stars, the reverse of the
    // parameters here.
    return compose({background, picture, levelPlate, levelText, cornerIcon, stars}, box, Layout::List);
}

bool GXCardBt::detailCardWithFileinitWithFile(const std::string& background, const std::string& picture,
                                              const std::string& levelPlate, const std::string& levelText,
                                              int stars, engine::Size box) {
    return compose({background, picture, levelPlate, levelText, "", stars}, box, Layout::Detail);
}

// Takes the parts by value because it blanks the names that must not be drawn. This happens before
// the first child is made, so the steps further down only test for empty names.
bool GXCardBt::compose(Parts parts, engine::Size box, Layout layout) {
    const float W = box.width, H = box.height;
    const bool detail = layout == Layout::Detail;

    // The placeholder loses its picture and level but keeps its stars and corner icon. An empty
    // background name is not treated as a missing file; it gives a card without a background.
    if (!parts.background.empty() && !fileExists(parts.background)) {
        engine::log("GXCardBt: no picture %s, showing the placeholder card", parts.background.c_str());
        // The large placeholder starts above a width of 110, while stars, glow and fail mark
        // switch to their large form above 200.
        parts.background = W > 110 ? "cardjiaose/card_role_0.png" : "cardjiaose/card_role_0_face.png";
        parts.picture.clear();
        parts.levelPlate.clear();
        parts.levelText.clear();
    }
    // Drops a level that is zero or does not start with a number: "0" and "abc" go, "12" stays.
    if (!parts.levelText.empty() && leadingNumber(parts.levelText) == 0) parts.levelText.clear();

    if (!engine::Sprite::init()) {
        engine::NotificationCenter::shared().removeAllObservers(this);
        return false;
    }
    // The card itself gets no picture; it is the box in which the children are placed.
    setContentSize(box);
    const engine::Point centre(W / 2, H / 2);

    if (engine::Sprite* background = spriteOf(parts.background)) {
        background->setAnchorPoint({0.5f, 0.5f});
        background->setPosition(centre);
        if (detail) background->setScale(kDetailBackgroundScale);
        addChild(background, kBackgroundZ);

        const std::string overlayName = overlayFor(parts.background);
        // The overlay is optional, so its file is looked for first. Going straight to spriteOf
        // would make the loader log a failure for each card without one.
        if (engine::Sprite* overlay = fileExists(overlayName) ? spriteOf(overlayName) : nullptr) {
            overlay->setPosition(centre);
            if (detail) overlay->setScale(background->getScale());
            addChild(overlay, kDecorationZ);
        }
    }

    cardSprite = spriteOf(parts.picture);
    // cardSprite is set on every card that compose finishes, even when the picture is missing.
    if (!cardSprite) cardSprite = emptySprite(box);
    cardSprite->setAnchorPoint({0.5f, 0.5f});
    // On a list card the picture hangs 2 below the top edge: with a box 300 high and a picture of
    // 200, its centre is at 300 - 100 - 2 = 198. A detail card centres it.
    cardSprite->setPosition(detail ? centre : engine::Point(W / 2, H - cardSprite->getContentSize().height / 2 - 2));
    addChild(cardSprite, kPictureZ);

    addLevel(parts, box);

    engine::Sprite* corner = spriteOf(parts.cornerIcon);
    if (corner) {
        corner->setAnchorPoint({0, 1});
        corner->setPosition(0, H);
        addChild(corner, kDecorationZ);
    }

    // On a face card the stars hang from the top edge, or sit at the bottom when the corner
    // icon takes the top-left corner.
    const float ySmall = corner ? 26 : 102;
    // Both heights are passed and the box width picks one. Wide list cards put the stars at the
    // fixed height 312, wide detail cards 16 below the top.
    addStartWithNumber(parts.stars, detail ? H - 16 : 312, ySmall, box);

    // Four is the highest count that addStartWithNumber draws, and only that count glows.
    if (parts.stars == 4) addGlow(box, layout);

    // Detail cards get no mark, so failMark stays null and setFightResult does nothing on them.
    if (!detail) {
        failMark = spriteOf(W > 200 ? "fightImage/fail_na_1.png" : "fightImage/ico_x.png");
        if (failMark) {
            failMark->setPosition(centre);
            // Hidden until setFightResult reports a defeat.
            failMark->setVisible(false);
            addChild(failMark, kFailMarkZ);
        }
    }
    return true;
}

void GXCardBt::addLevel(const Parts& parts, engine::Size box) {
    // With a plate, the number is the plate's child and is centred in its coordinates, so it moves
    // and is removed with it. If the plate's picture cannot be loaded, the number is left out too,
    // not drawn on the bare card.
    if (!parts.levelPlate.empty()) {
        levelFrame = spriteOf(parts.levelPlate);
        if (!levelFrame) return;
        levelFrame->setAnchorPoint({1, 0});
        levelFrame->setPosition(box.width, 0);
        addChild(levelFrame, kDecorationZ);
        if (parts.levelText.empty()) return;
        // The digits are cut from one strip, each 22 wide and 26 high and starting at '0', so a 7
        // begins 154 pixels in. The text must therefore consist of characters found in that strip.
        levelLabel = engine::LabelAtlas::create(parts.levelText, "numeric/numeric_3.png", 22, 26, '0');
        if (!levelLabel) return;
        levelLabel->setAnchorPoint({0.5f, 0.5f});
        const engine::Size plate = levelFrame->getContentSize();
        levelLabel->setPosition(plate.width / 2, plate.height / 2);
        levelFrame->addChild(levelLabel);
    } else if (!parts.levelText.empty()) {
        levelLabel = engine::LabelAtlas::create(parts.levelText, "numeric/numeric_2.png", 19, 22, '0');
        if (!levelLabel) return;
        // Anchored at its bottom right corner, so a longer number grows to the left and stays
        // inside the card.
        levelLabel->setAnchorPoint({1, 0});
        levelLabel->setPosition(box.width - 6, 6);
        addChild(levelLabel, kDecorationZ);
    }
}

void GXCardBt::addGlow(engine::Size box, Layout layout) {
    const bool large = box.width > 200;
    engine::Animate* frames = large ? GXTools::actionWith("animationPvr/daguang.plist", 0.2f)
                                    : GXTools::actionWith("skill/otherPvr/focus.plist", 0.1f);
    // The frames play on a blank sprite of their own, so the animation does not replace the card's
    // picture. If the frames cannot be loaded, this sprite stays and shows nothing.
    engine::Sprite* glow = emptySprite(box);
    glow->setPosition(box.width / 2, box.height / 2);
    // Matches the scale that compose gives the background of a detail card.
    if (layout == Layout::Detail && large) glow->setScale(kDetailGlowScale);
    addChild(glow, kGlowZ);
    if (frames) glow->runAction(engine::RepeatForever::create(frames));
}

void GXCardBt::addStartWithNumber(int count, float yLarge, float ySmall, engine::Size box) {
    // A count outside 1 to 4 draws no stars at all; it is not brought into range.
    if (count < 1 || count > 4) return;
    const bool wide = box.width > 200;
    const float y = wide ? yLarge : ySmall;
    auto place = [this](const char* file, engine::Point anchor, float scale, engine::Point at) {
        engine::Sprite* star = engine::Sprite::create(file);
        // A star whose picture is missing is skipped and leaves its place empty. The cast is
        // needed because both returns of the lambda must have the same type.
        if (!star) return static_cast<engine::Sprite*>(nullptr);
        star->setAnchorPoint(anchor);
        star->setScale(scale);
        star->setPosition(at);
        addChild(star, kDecorationZ);
        return star;
    };
    const char* small = "cardImage/ico_star.png";

    // The large star is kept in bigStar and not in starSprites, so with four stars that list holds
    // at most three.
    if (count == 4) {
        // The large star leads, three small ones follow a little lower.
        bigStar = wide ? place("cardImage/ico_bigstar.png", {0, 1}, 1, {8, y})
                       : place("cardImage/ico_bigstar.png", {0, 1}, 0.5f, {4, y - 5});
        // The left edges are at 68, 106 and 144 on a wide card. On a face card the stars are at
        // half size and centred on 40, 60 and 80.
        for (int i = 0; i < 3; ++i) {
            engine::Sprite* star = wide ? place(small, {0, 1}, 1, {68.f + 38 * i, y - 10})
                                        : place(small, {0.5f, 1}, 0.5f, {40.f + 20 * i, y - 10});
            if (star) starSprites.push_back(star);
        }
        return;
    }
    // The left edges are at 8, 46 and 84 on a wide card. On a face card the centres are at 10, 30
    // and 50.
    for (int i = 0; i < count; ++i) {
        engine::Sprite* star = wide ? place(small, {0, 1}, 1, {8.f + 38 * i, y})
                                    : place(small, {0.5f, 1}, 0.6f, {10.f + 20 * i, y});
        if (star) starSprites.push_back(star);
    }
}

// --- effects ------------------------------------------------------------------------------

void GXCardBt::setFightResult(bool defeated) {
    // Can be called again with false to hide the mark. There is no mark on detail cards or when
    // its picture could not be loaded.
    if (failMark) failMark->setVisible(defeated);
}

// Turns the sprite and its child sprites grey. This card's fail mark is spared, so it keeps its
// colour on a greyed card.
void GXCardBt::enableSprite(engine::Sprite* sprite) {
    if (!sprite) return;
    for (engine::Sprite* child : sprite->childrenOfKind<engine::Sprite>()) {
        if (child != failMark) child->setShaderProgram(engine::ShaderProgram::createGreyscale());
    }
    sprite->setShaderProgram(engine::ShaderProgram::createGreyscale());
}

void GXCardBt::alphaSprite(bool dim) {
    // The layer is made on the first call, even for false, and afterwards only shown or hidden.
    // Its alpha of 127 out of 255 darkens the card by about half. It takes the card's size at that
    // first call and does not follow a later change.
    if (!dimLayer) {
        const engine::Size size = getContentSize();
        dimLayer = engine::LayerColor::create({0, 0, 0, 127}, size.width, size.height);
        dimLayer->setPosition(0, 0);
        addChild(dimLayer, kDimZ);
    }
    dimLayer->setVisible(dim);
}

void GXCardBt::fadeAllOut(float duration) {
    // Every node gets a fade of its own, two levels down. The second level is needed for the level
    // number, which addLevel hangs on the plate; anything nested deeper gets no fade from here.
    for (const auto& child : getChildren()) {
        child->runAction(engine::FadeOut::create(duration));
        for (const auto& grandchild : child->getChildren()) grandchild->runAction(engine::FadeOut::create(duration));
    }
    runAction(engine::FadeOut::create(duration));
}
