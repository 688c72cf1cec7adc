#pragma once
// Registration of a new player, in two screens: the choice of one of twelve gold heroes (one
// per zodiac sign) and the nickname. The second sends "login/createrole"; its success opens
// the main scene on the stage tab. The nickname screen is pushed over the hero choice; the
// final switch pops back to the root first, so one scene is left: the main scene's.

#include <string>

#include "Framework/GXBaseScene.h"

namespace engine {
class CursorTextField;
class Ref;
}  // namespace engine
class GXItemSprite;
class GXScene;
class GXStarItem;

class GXRegisterScene : public GXBaseScene {
public:
    static constexpr int kHeroCount = 12;
    static constexpr const char* kTitle = "选择一个黄金辉铠使";
    static constexpr float kPreviewOffStageX = 820;
    static constexpr float kPreviewX = 320;
    static constexpr float kPreviewSlideSeconds = 0.1f;

    // A new root scene holding a new hero choice.
    static GXScene* scene();
    GX_CREATE_FUNC(GXRegisterScene)
    bool init() override;
    const char* kind() const override { return "GXRegisterScene"; }

    // The decorated background stays.
    void setBackGroundImage(const std::string&) override {}

    void menuItemClick(engine::Ref* item);
    void selectedMenuItemClick(engine::Ref* item);
    void nextButtonClick(engine::Ref* sender);

    // 1 to 12, or -1 while nothing is chosen.
    int getSelectedHero() const { return selectedHero_; }
    GXStarItem* getPreview() const { return preview_; }
    GXItemSprite* getTitle() const { return title_; }

    // The sign name of hero 1 to 12 (empty outside).
    static std::string signName(int hero);
    // The hero's preview caption from the content ("text/hero_captions.txt", one a line); the
    // sign name alone when the content lacks it.
    static std::string previewCaption(int hero);

protected:
    ~GXRegisterScene() override = default;

private:
    int selectedHero_ = -1;
    GXItemSprite* title_ = nullptr;  // children
    GXStarItem* preview_ = nullptr;
};

class GXRegisterOneScene : public GXBaseScene {
public:
    static constexpr const char* kTitle = "填写昵称";
    static constexpr const char* kEmptyNickname = "请输入昵称!";

    GX_CREATE_FUNC(GXRegisterOneScene)
    bool init() override;
    const char* kind() const override { return "GXRegisterOneScene"; }

    void setBackGroundImage(const std::string&) override {}
    virtual int getScid() const { return Scid_; }
    virtual void setScid(int hero) { Scid_ = hero; }

    void startInput();
    void nextButtonClick(engine::Ref* sender);
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    engine::CursorTextField* getNicknameField() const { return nicknameField_; }

protected:
    ~GXRegisterOneScene() override = default;

private:
    int Scid_ = 0;
    engine::CursorTextField* nicknameField_ = nullptr;  // a child
};
