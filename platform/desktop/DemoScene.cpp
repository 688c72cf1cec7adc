#include "DemoScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TextInput.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"

namespace desktop {

using namespace engine;

namespace {

constexpr const char* kFont = "Helvetica";
constexpr const char* kPlaceholder = "点这里输入昵称";

// A ring, warm on one side and cool on the other, so that its turning shows.
Texture* ringTexture() {
    constexpr int kSize = 64;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float d = std::hypot(x - 31.5f, y - 31.5f);
            float alpha = std::clamp(1 - std::fabs(d - 24) / 6, 0.0f, 1.0f);
            uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = uint8_t(255 - x * 3);
            p[1] = uint8_t(90 + y * 2);
            p[2] = uint8_t(x * 4);
            p[3] = uint8_t(alpha * 255);
        }
    return Texture::createWithImage("demo/ring.png", Image(kSize, kSize, std::move(rgba)));
}

// Removes the last UTF-8 character.
void popCharacter(std::string& text) {
    while (!text.empty()) {
        bool continuation = (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
        text.pop_back();
        if (!continuation) break;
    }
}

class DemoLayer : public Layer, public TextReceiver {
public:
    GX_CREATE_FUNC(DemoLayer)

    bool init() override {
        if (!Layer::init()) return false;
        const Size win = Director::getInstance()->getWinSize();
        addChild(LayerGradient::create({40, 64, 140, 255}, {120, 36, 80, 255}));

        auto* title = Label::create("引擎演示", kFont, 48);
        title->setPosition(win.width / 2, win.height - 120);
        addChild(title);

        ring_ = Sprite::createWithTexture(ringTexture());
        ring_->setPosition(win.width / 2, win.height - 300);
        ring_->setScale(2);
        addChild(ring_);

        status_ = Label::create("点一下按钮", kFont, 32);
        status_->setPosition(win.width / 2, win.height / 2);
        addChild(status_);

        auto* button = MenuItemLabel::create(Label::create("点我", kFont, 40), [this](Ref*) {
            ++taps_;
            status_->setString("按钮点了 " + std::to_string(taps_) + " 次");
        });
        button->setPosition(win.width / 2, win.height / 2 - 120);
        auto* menu = Menu::create({button});
        menu->setPosition(0, 0);  // menus start at the window's centre
        addChild(menu);

        field_ = LayerColor::create({255, 255, 255, 60}, 400, 64);
        field_->setPosition(win.width / 2 - 200, win.height / 2 - 300);
        addChild(field_);
        nickname_ = Label::create(kPlaceholder, kFont, 28);
        nickname_->setPosition(200, 32);
        nickname_->setColor({200, 200, 200});
        field_->addChild(nickname_);

        setTouchMode(TouchMode::OneByOne);
        setSwallowsTouches(false);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        scheduleUpdate();
        return true;
    }

    void update(float dt) override { ring_->setRotation(std::fmod(ring_->getRotation() + 90 * dt, 360.0f)); }

    // A tap on the field gives it the keyboard; a tap elsewhere takes it away.
    bool onTouchBegan(Touch* touch) override {
        bool inField = field_->boundingBox().containsPoint(touch->getLocation());
        if (inField) {
            TextInput::shared().attach(this);
        } else {
            TextInput::shared().detach(this);
        }
        showNickname();
        return false;
    }

    void insertText(const std::string& utf8) override {
        for (char c : utf8)
            if (c != '\n' && c != '\r') text_ += c;
        showNickname();
    }
    void deleteBackward() override {
        popCharacter(text_);
        showNickname();
    }

    void keyboardClosed() override { showNickname(); }

    void keyBackClicked() override { status_->setString("按了返回键"); }

    void onExit() override {
        TextInput::shared().detach(this);
        Layer::onExit();
    }

private:
    void showNickname() {
        bool editing = TextInput::shared().isAttached();
        field_->setOpacity(editing ? 120 : 60);
        nickname_->setString(text_.empty() && !editing ? kPlaceholder : text_);
        nickname_->setColor(text_.empty() ? Color3B{200, 200, 200} : Color3B::white());
    }

    Sprite* ring_ = nullptr;
    Label* status_ = nullptr;
    LayerColor* field_ = nullptr;
    Label* nickname_ = nullptr;
    std::string text_;
    int taps_ = 0;
};

}  // namespace

Scene* createDemoScene() {
    auto* scene = Scene::create();
    scene->addChild(DemoLayer::create());
    return scene;
}

}  // namespace desktop
