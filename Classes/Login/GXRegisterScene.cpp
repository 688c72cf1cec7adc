/*
 * Takes a new player through two screens. The first lays out a grid of hero buttons; a tap puts
 * the button's tag into selectedHero_ and slides in a preview, and the confirm button hands that
 * number to the second screen, pushed on top. There the nickname and the hero number go out with
 * the host's account data as one form post, and the answer's token is stored before the main scene
 * takes over. The hero number, 1 to 12, ties tags, picture names, captions and the request
 * together.
 */
#include "Login/GXRegisterScene.h"

#include <sstream>
#include <vector>

#include "Card/GXCardBt.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXScene.h"
#include "Framework/GXStarItem.h"
#include "Framework/GXTools.h"
#include "Home/GXMainScene.h"
#include "Model/GXUser.h"
#include "Platform/GXNavite.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/FileUtils.h"
#include "engine/textinput/CursorTextField.h"

namespace {

constexpr const char* kSignNames[GXRegisterScene::kHeroCount] = {
    "白羊座", "金牛座", "双子座", "巨蟹座", "狮子座", "处女座", "天枰座", "天蝎座", "射手座", "摩羯座", "水瓶座", "双鱼座",
};
constexpr const char* kCaptionsFile = "text/hero_captions.txt";
constexpr const char* kTitlePicture = "cardImage/get_card_title2.png";
constexpr const char* kConfirmPicture = "cardImage/button_big_sure.png";

// The menu comes back even when the picture cannot be loaded, empty in that case, so callers add
// it without a check.
engine::Menu* confirmMenu(engine::MenuCallback callback, engine::Point position) {
    auto* button = engine::MenuItemImage::create(kConfirmPicture, kConfirmPicture, std::move(callback));
    engine::Menu* menu = engine::Menu::create();
    if (button) {
        button->setPosition(position);
        menu->addItem(button);
    }
    menu->setPosition({0, 0});
    return menu;
}

}  // namespace

// --- hero choice ----------------------------------------------------------------------------

GXScene* GXRegisterScene::scene() {
    GXScene* root = GXScene::create();
    root->addChild(GXRegisterScene::create());
    return root;
}

std::string GXRegisterScene::signName(int hero) {
    // Hero 1 reads slot 0 and hero 12 slot 11; the range test keeps -1, the value for no choice,
    // away from the array.
    return hero >= 1 && hero <= kHeroCount ? kSignNames[hero - 1] : std::string();
}

std::string GXRegisterScene::previewCaption(int hero) {
    std::istringstream lines(engine::FileUtils::shared().getStringFromFile(kCaptionsFile));
    std::string line;
    // Lines count from 1 like the heroes, and blank ones count too: a blank third line leaves hero
    // 3 with its sign name and does not shift hero 4. The carriage return goes first, so that a
    // line holding nothing else is blank as well.
    for (int index = 1; std::getline(lines, line); ++index) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (index == hero && !line.empty()) return line;
    }
    return signName(hero);
}

bool GXRegisterScene::init() {
    if (!GXBaseScene::init()) return false;
    engine::logMilestone("screen: %s", kind());
    const engine::Size win = getWinSize();
    const float height = getContentSize().height;

    for (int hero = 1; hero <= kHeroCount; ++hero) {
        GXStarItem* item = GXStarItem::create();
        item->setTag(hero);
        item->setContentSize({100, 120});
        item->ignoreAnchorPointForPosition(false);
        item->setAnchorPoint({0, 1});
        item->setCaptionColor({255, 255, 255});
        char picture[64];
        std::snprintf(picture, sizeof picture, "cardsy/card_equip1_%d_face.png", hero);
        item->setTopSpriteWithName(engine::Sprite::create(picture), signName(hero), this, &GXRegisterScene::menuItemClick);
        const bool firstRow = hero <= 6;
        // Two rows of six: hero 6 lands at x = 520 in the first, hero 7 at x = 20 in the second,
        // 130 lower.
        const float x = 20 + 100.0f * static_cast<float>(firstRow ? hero - 1 : hero - 7);
        item->setPosition({x, height * 0.96f - (firstRow ? 0 : 130)});
        addChild(item);
    }

    title_ = GXItemSprite::createWithTitle(kTitlePicture, kTitle);
    if (title_) {
        title_->setPosition({win.width / 2, win.height * 3 / 5});
        addChild(title_);
    }
    addChild(confirmMenu(engine::menuCallback(this, &GXRegisterScene::nextButtonClick), {win.width / 2, 80}), 1);
    selectedHero_ = -1;
    return true;
}

void GXRegisterScene::menuItemClick(engine::Ref* item) {
    selectedHero_ = static_cast<engine::Node*>(item)->getTag();
    // The old preview goes before the new one is built, so at most one is on the screen however
    // often a hero is tapped.
    if (preview_) preview_->removeFromParent();
    preview_ = nullptr;
    if (title_) title_->getTitleLabel()->setString(kTitle);

    const float y = getWinSize().height * 4 / 12;
    preview_ = GXStarItem::create();
    preview_->setContentSize({240, 360});
    preview_->setCaptionOnTop(true);
    preview_->setCaptionFontSize(34);
    // The preview carries the same tag as its grid button, so a tap on it reports the same hero
    // through selectedMenuItemClick().
    preview_->setTag(selectedHero_);
    preview_->ignoreAnchorPointForPosition(false);
    preview_->setAnchorPoint({0.5f, 0.5f});
    // Starts at x = 820 and moves 500 to the left in a tenth of a second; y stays the same.
    preview_->setPosition({kPreviewOffStageX, y});
    preview_->setTopSpriteWithName(GXCardBt::createCardBtWithType(1, 3, selectedHero_, 0, 0, 0, true),
                                   previewCaption(selectedHero_), this, &GXRegisterScene::selectedMenuItemClick);
    addChild(preview_);
    preview_->runAction(engine::MoveTo::create(kPreviewSlideSeconds, {kPreviewX, y}));
}

void GXRegisterScene::selectedMenuItemClick(engine::Ref* item) {
    selectedHero_ = static_cast<engine::Node*>(item)->getTag();
}

void GXRegisterScene::nextButtonClick(engine::Ref*) {
    // Without this stop the request of the next screen would carry cid=-1.
    if (selectedHero_ < 1) {
        GXAlertLayer::showInLayer(this, kTitle);
        return;
    }
    GXRegisterOneScene* nickname = GXRegisterOneScene::create();
    // Set after create(), thus after init() has run: init() cannot use the hero number, which is
    // first read when the form is sent.
    nickname->setScid(selectedHero_);
    GXScene* root = GXScene::create();
    root->addChild(nickname);
    engine::Director::getInstance()->pushScene(root);
}

// --- nickname -------------------------------------------------------------------------------

bool GXRegisterOneScene::init() {
    if (!GXBaseScene::init()) return false;
    const engine::Size win = getWinSize();
    const float height = getContentSize().height;

    if (GXItemSprite* title = GXItemSprite::createWithTitle(kTitlePicture, kTitle)) {
        title->setPosition({win.width / 2, height * 17 / 20 - 50});
        addChild(title);
    }
    const engine::Point inputCentre{win.width / 2, win.height * 13 / 20 + 10};
    // Stands in when the picture is missing: the field is made 20 narrower than this size, so 380
    // wide then.
    engine::Size inputSize{400, 60};
    if (engine::Sprite* input = engine::Sprite::create("homeImage/input_bg.png")) {
        input->setPosition(inputCentre);
        addChild(input, 4);
        inputSize = input->getContentSize();
    }
    addChild(confirmMenu(engine::menuCallback(this, &GXRegisterOneScene::nextButtonClick),
                         {win.width / 2, win.height * 13 / 20 - 120}),
             4);

    nicknameField_ = engine::CursorTextField::create("昵称：", {inputSize.width - 20, inputSize.height},
                                                     engine::TextHAlignment::Left, "Helvetica-Bold", 32);
    nicknameField_->setVerticalAlignment(engine::TextVAlignment::Center);
    nicknameField_->setPosition({win.width / 2 + 10, inputCentre.y});
    addChild(nicknameField_, 5);
    startInput();
    return true;
}

void GXRegisterOneScene::startInput() { nicknameField_->openIME(); }

void GXRegisterOneScene::nextButtonClick(engine::Ref*) {
    // Closed before the text is looked at, so the keyboard is gone as well when the alert about an
    // empty name appears.
    nicknameField_->closeIME();
    const std::string nickname = nicknameField_->getString();
    if (nickname.empty()) {
        GXAlertLayer::showInLayer(this, kEmptyNickname);
        return;
    }
    GXNavite* host = GXNavite::getInstance();
    // The nickname is the player's own text: encoded, so "&" or "=" in it cannot split the form.
    const std::string params = "nickname=" + GXTools::UrlEncode(nickname) + "&cid=" + std::to_string(Scid_) +
                               "&puid=" + host->userPrimaryKey() + "&udid=" + host->udid() +
                               "&chid=" + host->mmsubChannelId() + "&pfid=" + host->getPlatformKey() +
                               // The server creates a role only for the platform's signed-in account.
                               "&ltoken=" + host->getToken();
    postURL("login/createrole", params);
}

void GXRegisterOneScene::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    GXUser* user = GXUser::sharedInstance();
    // Stored before the main scene is fetched, so that the new token is in place for whatever that
    // scene does from here on.
    user->setToken(engine::String::create(value["token"].getString()));
    engine::logMilestone("sign-in: registered");
    GXScene* root = GXScene::create();
    GXMainScene* main = GXMainScene::sharedInstance();
    // The tutorial itself belongs to the main scene; it starts with the stage tab.
    if (user->getNoGuide() == 0) main->showGuide();
    root->addChild(main);
    main->initLayerWithIndex(GXMainScene::kFightTab);
    // The hero choice lies under this screen: back to the root first, so only the main scene's
    // root scene is left.
    engine::Director* director = engine::Director::getInstance();
    director->popToRootScene();
    director->replaceScene(root);
}
