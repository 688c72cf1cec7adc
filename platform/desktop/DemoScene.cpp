/*
 * Builds a scene with one layer that puts labels, a sprite, a menu and a text field on a gradient.
 * The layer's init creates the nodes and keeps pointers to the two that change later. From then on
 * update turns the ring, while the button's callback and the back key both write to the same
 * status label, so the latest of them is what shows.
 */
#include "DemoScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/textinput/CursorTextField.h"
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
            // 31.5 is the middle of the pixel indices 0 to 63, so the ring is centred exactly.
            float d = std::hypot(x - 31.5f, y - 31.5f);
            // Opaque at a radius of 24 and fading to nothing 6 pixels to either side, which
            // softens both edges: at a distance of 27 the alpha is 0.5, stored as 127.
            float alpha = std::clamp(1 - std::fabs(d - 24) / 6, 0.0f, 1.0f);
            uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
            // The factors keep each colour within a byte over the 64 pixels: at 63 red is 66,
            // green 216 and blue 252.
            p[0] = uint8_t(255 - x * 3);
            p[1] = uint8_t(90 + y * 2);
            p[2] = uint8_t(x * 4);
            p[3] = uint8_t(alpha * 255);
        }
    return Texture::createWithImage("demo/ring.png", Image(kSize, kSize, std::move(rgba)));
}

class DemoLayer : public Layer {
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
        // These are window coordinates only because the menu is moved to the origin below.
        button->setPosition(win.width / 2, win.height / 2 - 120);
        auto* menu = Menu::create({button});
        menu->setPosition(0, 0);  // menus start at the window's centre
        addChild(menu);

        // The nickname field: tapping it opens the keyboard, typed text shows in it.
        auto* box = LayerColor::create({255, 255, 255, 60}, 400, 64);
        // Half of the box's width of 400 is taken off to centre it. The field inside is given the
        // box's full size and placed at its middle, (200, 32).
        box->setPosition(win.width / 2 - 200, win.height / 2 - 300);
        addChild(box);
        auto* field = CursorTextField::create(kPlaceholder, Size(380, 40), TextHAlignment::Center, kFont, 28);
        field->setContentSize(Size(400, 64));
        field->setPosition(200, 32);
        box->addChild(field);

        setKeypadEnabled(true);
        // update uses ring_ without a check, so the ring has to exist before updates are
        // scheduled.
        scheduleUpdate();
        return true;
    }

    // 90 degrees a second is a full turn in four seconds, or 1.5 degrees in a frame of 1/60 s;
    // fmod keeps the angle from growing without end.
    void update(float dt) override { ring_->setRotation(std::fmod(ring_->getRotation() + 90 * dt, 360.0f)); }

    void keyBackClicked() override { status_->setString("按了返回键"); }

private:
    // Set in init and kept alive by the layer, whose children they are.
    Sprite* ring_ = nullptr;
    Label* status_ = nullptr;
    int taps_ = 0;
};

}  // namespace

Scene* createDemoScene() {
    auto* scene = Scene::create();
    scene->addChild(DemoLayer::create());
    return scene;
}

}  // namespace desktop
