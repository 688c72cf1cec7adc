/*
 * Lays out the settings screen and carries out its taps. initLayer draws the frame, title and back
 * button, then initcommon adds the gift code row, the menu and the sound boxes, with positions
 * taken from the content size, which must therefore be set beforehand. Both menu items report to
 * menuItemClick and both boxes to buttonClick, where the tag decides what happens. The sound
 * switches live in the shared GXUser as "off" flags, so a box is ticked when its flag is false; a
 * toggle changes the flag, the audio, the box and the stored settings, in that order.
 */
#include "Reward/GXSetLayer.h"

#include "Fight/GXFightHub.h"
#include "Framework/GXBackButton.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXMenu.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTools.h"
#include "Model/GXUser.h"
#include "Model/Server.h"
#include "Platform/GXNavite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/UserDefault.h"
#include "engine/textinput/CursorTextField.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr engine::Size kInputSize{380, 60};
constexpr engine::Size kFieldSize{360, 60};
constexpr engine::Size kBoxSize{60, 60};
constexpr float kRowY = 360;  // the sound rows, below the top edge

engine::Label* blackLabel(const std::string& text, float size) {
    engine::Label* label = engine::Label::create(text, "Helvetica-Bold", size);
    label->setColor({0, 0, 0});
    return label;
}

// One picture serves both the normal and the selected look. If it can't be made the result is
// null, and the callers leave that item out of the menu.
engine::MenuItem* pictureItem(const char* image, const std::string& title, int tag, engine::MenuCallback callback) {
    GXItemSprite* picture = GXItemSprite::createWithTitle(image, title);
    if (!picture) return nullptr;
    picture->getTitleLabel()->setFontSize(24);
    auto* item = engine::MenuItemSprite::create(picture, picture, std::move(callback));
    item->setTag(tag);
    return item;
}

// Codes are secrets: the log gets the first two characters.
std::string masked(const std::string& code) { return code.substr(0, std::min<size_t>(2, code.size())) + "***"; }

}  // namespace

void GXSetLayer::initLayer() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    if (auto* frame = engine::Scale9Sprite::create("cardImage/card_bg3.png", {0, 0, 640, 650}, {5, 5, 630, 640})) {
        frame->setAnchorPoint({0, 1});
        frame->setPosition(0, h);
        frame->setContentSize(size);
        addChild(frame);
    }
    if (GXItemSprite* title = GXItemSprite::createWithTitle("cardImage/title_bg.png", "设 置")) {
        title->setAnchorPoint({0, 1});
        title->setPosition(0, h);
        addChild(title);
    }
    if (engine::ControlButton* back = GXBackButton::create(this, &GXSetLayer::backButtonClick)) {
        back->setPosition(w - back->getContentSize().width * 0.5f, h - 28);
        addChild(back, 1);
    }
    initcommon();
}

// Heights are written as h minus a distance, since y grows upward and the design is measured from
// the top edge.
void GXSetLayer::initcommon() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    engine::Label* giftLabel = blackLabel("礼包码", 34);
    giftLabel->setAnchorPoint({0, 1});
    giftLabel->setPosition(40, h - 100);
    addChild(giftLabel);

    // Centre shared by the input background and the text field: x is 190 + 20 = 210 and y is h -
    // 196, so the 380 by 60 box runs from x 20 to 400. The claim button at h - 195 sits level with
    // it.
    const engine::Point inputAt{kInputSize.width * 0.5f + 20, h - 166 - kInputSize.height * 0.5f};
    if (auto* input = engine::Scale9Sprite::create("homeImage/input_bg.png", {0, 0, 470, 70}, {10, 6, 400, 40})) {
        input->setContentSize(kInputSize);
        input->setPosition(inputAt);
        addChild(input);
    }
    giftCodeField = engine::CursorTextField::create("", {kInputSize.width - 20, kInputSize.height},
                                                    engine::TextHAlignment::Left, "Helvetica-Bold", 30);
    giftCodeField->setContentSize(kFieldSize);
    giftCodeField->setAnchorPoint({0.5f, 0.5f});
    giftCodeField->setPosition(inputAt);
    giftCodeField->setColor({0, 0, 0});
    // One level above the background added earlier, so that the typed text is not covered.
    addChild(giftCodeField, 1);

    buttonMenu = GXMenu::create();
    buttonMenu->setPosition(0, 0);
    const auto click = engine::menuCallback(this, &GXSetLayer::menuItemClick);
    if (engine::MenuItem* logout = pictureItem("homeImage/button_logout.png", "", kLogoutTag, click)) {
        logout->setPosition(w / 2, h - 540);
        buttonMenu->addItem(logout);
    }
    if (engine::MenuItem* claim = pictureItem("homeImage/msg_button.png", "领取奖励", kClaimTag, click)) {
        claim->setPosition(w - 130, h - 195);
        buttonMenu->addItem(claim);
    }
    addChild(buttonMenu);

    for (float y : {h - 280, h - 440}) {
        if (engine::Sprite* line = engine::Sprite::create("homeImage/line_dotted.png")) {
            line->setPosition(w / 2, y);
            addChild(line);
        }
    }
    GXUser* user = GXUser::sharedInstance();
    struct Row {
        const char* title;
        float x;
        int tag;
        bool soundOn;
    };
    // The flags say "off" and the boxes show "on", hence the negation. Each box stands 180 to the
    // right of its label's start: 240 for the music, 520 for the effects.
    for (const Row& row : {Row{"游戏音乐", 60, kMusicBoxTag, !user->backGroundMusicOff},
                           Row{"游戏音效", 340, kEffectsBoxTag, !user->effectOff}}) {
        engine::Label* label = blackLabel(row.title, 32);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(row.x, h - kRowY);
        addChild(label);
        engine::ControlButton* box = checkBox(row.tag, row.soundOn, {row.x + 180, h - kRowY});
        (row.tag == kMusicBoxTag ? musicBox : effectsBox) = box;
    }
}

engine::ControlButton* GXSetLayer::checkBox(int tag, bool soundOn, engine::Point position) {
    auto* image = engine::Scale9Sprite::create(soundOn ? kTickedBox : kEmptyBox, {0, 0, 60, 60}, {12, 12, 36, 36});
    if (!image) return nullptr;
    engine::ControlButton* box = engine::ControlButton::create(image);
    box->setPreferredSize(kBoxSize);
    // buttonClick tells the two boxes apart by this tag alone.
    box->setTag(tag);
    box->setTouchPriority(GXBackButton::kTouchPriority);
    box->setPosition(position);
    box->addTargetWithActionForControlEvents(this, &GXSetLayer::buttonClick, engine::kControlEventTouchUpInside);
    addChild(box);
    return box;
}

// Only the picture for the normal state is exchanged. If the new one can't be made the old one
// stays, although the flag has already changed.
void GXSetLayer::showBoxState(engine::ControlButton* box, bool soundOn) {
    if (!box) return;
    auto* image = engine::Scale9Sprite::create(soundOn ? kTickedBox : kEmptyBox, {0, 0, 60, 60}, {12, 12, 36, 36});
    if (!image) return;
    image->setContentSize(kBoxSize);
    box->setBackgroundSpriteForState(image, engine::ControlState::Normal);
}

void GXSetLayer::buttonClick(engine::Ref* button, engine::ControlEvent) {
    GXUser* user = GXUser::sharedInstance();
    auto* box = dynamic_cast<engine::ControlButton*>(button);
    // A sender that is not a control button is treated as the effects box; showBoxState then skips
    // the null box.
    const int tag = box ? box->getTag() : kEffectsBoxTag;
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    bool soundOn;
    if (tag == kMusicBoxTag) {
        // The flag is flipped first and everything below follows it. With the music playing, false
        // becomes true, the music stops, soundOn is false and the box is drawn empty.
        user->backGroundMusicOff = !user->backGroundMusicOff;
        if (user->backGroundMusicOff)
            audio.stopBackgroundMusic();
        else
            GXFightHub::current().playBackgroundMusic();
        soundOn = !user->backGroundMusicOff;
    } else {
        user->effectOff = !user->effectOff;
        // Turning effects off cuts those still playing; turning them on starts none.
        if (user->effectOff) audio.stopAllEffects();
        soundOn = !user->effectOff;
    }
    showBoxState(box, soundOn);
    engine::UserDefault& settings = engine::UserDefault::shared();
    // Both flags are written whichever box was tapped, so the stored pair matches GXUser.
    settings.setBoolForKey("effectOff", user->effectOff);
    settings.setBoolForKey("backGroundMusicOff", user->backGroundMusicOff);
    settings.flush();
}

void GXSetLayer::menuItemClick(engine::Ref* item) {
    engine::log("menuItemClick");
    GXSounds::playClick();
    // The cast is unchecked, so this handler may only be attached to nodes. Tag 1 also names the
    // music box, but that one reports to buttonClick, so the two never meet.
    const int tag = static_cast<engine::Node*>(item)->getTag();
    if (tag == kLogoutTag) {
        engine::log("切换账号");
        GXNavite::getInstance()->logout();
    } else if (tag == kClaimTag) {
        claimGiftCode();
    }
}

void GXSetLayer::claimGiftCode() {
    Server* server = GXUser::sharedInstance()->getServer();
    // The request needs the server's id, so a server without one is treated like no server.
    if (!server || !server->getServerId()) {
        // After a reset (a logout on its way) there is no server to claim on.
        engine::logAt(engine::LogLevel::Warning, "settings: no game server; the gift code is not sent");
        return;
    }
    const std::string code = giftCodeField ? giftCodeField->getString() : std::string();
    // A code "ABCD1234" is logged as "AB***", an empty one as "***".
    engine::log("settings: claiming gift code %s", masked(code).c_str());
    // Encoding keeps a typed "&" or "=" inside its value: "A&B" goes out as "A%26B" instead of
    // starting a new parameter.
    const std::string params = "pfid=" + GXTools::UrlEncode(GXNavite::getInstance()->getPlatformKey()) +
                               "&sid=" + GXTools::UrlEncode(server->getServerId()->getString()) +
                               "&cardno=" + GXTools::UrlEncode(code);
    postURLWithTag("gift/get_gift", params, "1");
}

void GXSetLayer::backButtonClick(engine::Ref*, engine::ControlEvent) { backClick(); }

void GXSetLayer::backClick() {
    // Once markClosed answers false, the hub is not called.
    if (!markClosed()) return;
    if (GXLayerDelegate* hub = getLayerDelegate()) hub->backClick(this);
}
