#pragma once
// The settings screen "设 置": a gift-code field with its claim button ("gift/get_gift"), the
// switch-account button (logout to the welcome screen), and two check boxes, "游戏音乐" and
// "游戏音效", ticked while that sound is on. A toggle takes effect at once (the music stops or
// starts again from its beginning, playing effects stop) and both switches are stored and
// flushed. The gift code is never written to the log in full.

#include <string>

#include "Framework/GXBaseLayer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/widgets/Control.h"

class GXItemSprite;
namespace engine {
class ControlButton;
class CursorTextField;
class Menu;
}  // namespace engine

class GXSetLayer : public GXBaseLayer {
public:
    enum MenuTag { kLogoutTag = 0, kClaimTag = 1 };
    enum BoxTag { kMusicBoxTag = 1, kEffectsBoxTag = 2 };
    static constexpr const char* kTickedBox = "cardImage/shenji/ico_box_yea.png";
    static constexpr const char* kEmptyBox = "cardImage/shenji/ico_box.png";

    GX_CREATE_FUNC(GXSetLayer)
    const char* kind() const override { return "GXSetLayer"; }

    virtual void initLayer();
    virtual engine::Array* getDatas() const { return Datas_.get(); }
    virtual void setDatas(engine::Array* rows) { Datas_ = rows; }

    void initcommon();
    void backClick();
    void backButtonClick(engine::Ref* sender, engine::ControlEvent event);
    void menuItemClick(engine::Ref* item);
    void buttonClick(engine::Ref* button, engine::ControlEvent event);
    // "gift/get_gift" with the platform key, the server id and the code, each percent-encoded.
    void claimGiftCode();

    engine::CursorTextField* getGiftCodeField() const { return giftCodeField; }
    engine::ControlButton* getMusicBox() const { return musicBox; }
    engine::ControlButton* getEffectsBox() const { return effectsBox; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }

protected:
    ~GXSetLayer() override = default;

private:
    engine::ControlButton* checkBox(int tag, bool soundOn, engine::Point position);
    static void showBoxState(engine::ControlButton* box, bool soundOn);

    engine::RefPtr<engine::Array> Datas_;
    // Children.
    engine::CursorTextField* giftCodeField = nullptr;
    engine::ControlButton* musicBox = nullptr;
    engine::ControlButton* effectsBox = nullptr;
    engine::Menu* buttonMenu = nullptr;
};
