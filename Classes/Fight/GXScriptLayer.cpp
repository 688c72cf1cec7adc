/*
 * Types dialogue lines on a timer and moves through them by taps. startTalk sets up the portraits,
 * text and sound of one line and schedules logic, which adds a character per tick and advances
 * lineIndex at the end. goOn passes taps to startTalk while lines remain and then turns to the
 * delegate. Taps and timer share printing and printedCount, and the script array must be set
 * before the first line starts.
 */
#include "Fight/GXScriptLayer.h"

#include <algorithm>

#include "Model/GXUser.h"
#include "Model/Script.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/FileUtils.h"

namespace {

constexpr float kPanelHeight = 280;
constexpr const char* kPrintSound = "sound/print.mp3";

}  // namespace

bool GXScriptLayer::init() {
    if (!GXBaseLayer::init()) return false;
    const engine::Size size = getContentSize();
    const float W = size.width;
    addChild(engine::LayerColor::create({0, 0, 0, 153}, W, size.height), 0);
    panel = engine::LayerColor::create({0, 0, 0, 255}, W, kPanelHeight);
    // Drawn above the portraits at 2, so one with a negative offset is partly hidden behind the
    // panel.
    addChild(panel, 4);
    if (auto* top = engine::Sprite::create("homeImage/talk_line.png")) {
        top->setAnchorPoint({0.5f, 1});
        top->setPosition(W * 0.5f, kPanelHeight);
        panel->addChild(top);
    }
    if (auto* bottom = engine::Sprite::create("homeImage/talk_line.png")) {
        bottom->setAnchorPoint({0.5f, 0});
        bottom->setPosition(W * 0.5f, 0);
        panel->addChild(bottom);
    }
    continueMark = engine::Sprite::create("homeImage/talk_continue.png");
    // An empty sprite replaces a missing image, so startTalk and logic can use the mark without a
    // null check.
    if (!continueMark) continueMark = engine::Sprite::create();
    continueMark->setOpacity(0);
    continueMark->setPosition(W - 40, 30);
    panel->addChild(continueMark);
    setNextAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f)})));

    textLabel = engine::Label::create("", "Helvetica-Bold", 30, {W - 70, 200}, engine::TextHAlignment::Left,
                                      engine::TextVAlignment::Top);
    textLabel->setAnchorPoint({0.5f, 1});
    textLabel->setPosition(W * 0.5f, 240);
    panel->addChild(textLabel, 10);

    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    addChild(engine::TapGestureRecognizer::create([this](engine::Point) { goOn(); }));
    return true;
}

// Swallowing applies only to a claimed touch; returning false would let it pass to the nodes
// beneath.
bool GXScriptLayer::onTouchBegan(engine::Touch*) {
    return true;
}

// Uses the same length rule as the typing, so count and prefixes agree: the letter a followed by 体
// is 2 characters in 4 bytes.
int GXScriptLayer::characterCount(const std::string& text) {
    int count = 0;
    for (size_t at = 0; at < text.size(); at += bytesOfCharacters(text.substr(at), 1)) ++count;
    return count;
}

// Takes each length from the lead byte and stops at the end of the text. Asking for too many
// characters gives the whole text, which logic relies on when its count runs one past the length.
size_t GXScriptLayer::bytesOfCharacters(const std::string& text, int characters) {
    size_t at = 0;
    for (int i = 0; i < characters && at < text.size(); ++i) {
        auto lead = static_cast<unsigned char>(text[at]);
        // The game's texts are ASCII and three-byte Chinese; other lengths are kept whole too.
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        at = std::min(text.size(), at + length);
    }
    return at;
}

void GXScriptLayer::setTalkText(const std::string& text) {
    setCurTalk(engine::String::create(text));
    printedCount = 0;
    setCurTalkLength(characterCount(text));
}

std::string GXScriptLayer::getContentByLength(int characters) const {
    std::string text = CurTalk_ ? CurTalk_->getString() : std::string();
    return text.substr(0, bytesOfCharacters(text, characters));
}

void GXScriptLayer::startTalk() {
    // A tap during typing cannot start the next line: it only moves the count, and logic still has
    // to end this one.
    if (printing) {
        printedCount = CurTalkLength_;  // the next tick shows the whole line
        return;
    }
    if (!ScriptArray_ || lineIndex >= ScriptArray_->count()) return;
    auto* line = dynamic_cast<Script*>(ScriptArray_->objectAtIndex(lineIndex));
    if (!line) return;
    printing = true;
    if (NextAction_) continueMark->stopAction(NextAction_.get());
    // Stopping the blink leaves the opacity wherever it was, so the mark is hidden explicitly.
    continueMark->setOpacity(0);
    setLeftRoleAndTitle(line->getLeftId(), line->getLeftType(), line->getLeftName(), line->getLeftStat(),
                        line->getleftPositionY());
    setRightRoleAndTitle(line->getRightId(), line->getRightType(), line->getRightName(), line->getRightStat(),
                         line->getrightPositionY());
    setTalkText(line->getContent() ? line->getContent()->getString() : std::string());
    textLabel->setString("");
    if (!GXUser::sharedInstance()->effectOff) {
        engine::AudioEngine::shared().stopAllEffects();
        engine::AudioEngine::shared().playEffect(kPrintSound, true);
    }
    schedule(&GXScriptLayer::logic, kTypingInterval);
}

void GXScriptLayer::logic(float) {
    // A line of 2 characters takes 4 ticks: one character, both, both again with printedCount at
    // 3, then this branch. An empty line ends on the second tick.
    if (printedCount > CurTalkLength_) {
        unschedule(&GXScriptLayer::logic);
        engine::AudioEngine::shared().stopAllEffects();
        // Advanced only once the line is finished; otherwise a tap during the last line would
        // reach the delegate instead of completing the text.
        ++lineIndex;
        if (NextAction_) continueMark->runAction(NextAction_.get());
        printing = false;
        return;
    }
    ++printedCount;
    textLabel->setString(getContentByLength(printedCount));
}

void GXScriptLayer::goOn() {
    size_t count = ScriptArray_ ? ScriptArray_->count() : 0;
    if (lineIndex < count) {
        startTalk();
        return;
    }
    if (count == 0) return;
    // After three lines lineIndex is 3 and goes back to 2 to read the last line's Action; an entry
    // that is not a Script gives 0.
    lineIndex = count - 1;
    auto* last = dynamic_cast<Script*>(ScriptArray_->objectAtIndex(lineIndex));
    // Nothing here touches the layer after this call, so the delegate is free to remove it.
    if (delegate_) delegate_->allPrintFinish(this, last ? last->getAction() : 0);
}

engine::Sprite* GXScriptLayer::createCardWith(int id, int type) {
    char name[96];
    switch (type) {
        case 1:
            std::snprintf(name, sizeof name, "cardjiaosebody/card_role_body_%d.png", id);
            break;
        case 2:
            std::snprintf(name, sizeof name, "cardsy/card_equip1_%d.png", id);
            break;
        case 3:
            std::snprintf(name, sizeof name, "cardqhs/card_equip2_%d.png", id);
            break;
        default:
            std::snprintf(name, sizeof name, "cardother/card_other_%d_face.png", id);
            break;
    }
    // A missing picture comes back as nullptr, and setRole then leaves that side empty.
    if (!engine::FileUtils::shared().isFileExist(name)) return nullptr;
    return engine::Sprite::create(name);
}

void GXScriptLayer::setLeftRoleAndTitle(int id, int type, engine::String* name, int state, int offsetY) {
    setRole(left, true, id, type, name, state, offsetY);
}

void GXScriptLayer::setRightRoleAndTitle(int id, int type, engine::String* name, int state, int offsetY) {
    setRole(right, false, id, type, name, state, offsetY);
}

// Each side remembers its Portrait between lines: the same type and id keep the picture and at
// most change its tint, anything else builds a new one.
void GXScriptLayer::setRole(Portrait& side, bool isLeft, int id, int type, engine::String* name, int state,
                            int offsetY) {
    const engine::Color3B grey = isLeft ? engine::Color3B{128, 128, 128} : engine::Color3B{64, 64, 64};
    if (side.picture && side.type == type && side.id == id) {
        if (side.state == state) return;
        // A higher state is darker: going from 1 to 2 fades the picture to grey and hides the
        // name, going from 2 to 1 brings both back.
        bool darker = state > side.state;
        side.state = state;
        side.picture->runAction(engine::TintTo::create(0.3f, darker ? grey : engine::Color3B::white()));
        if (side.name) side.name->setVisible(!darker);
        return;
    }
    // The name is a child of the picture and goes with it. Clearing the record before loading
    // means a missing file leaves no pointer to the removed picture.
    if (side.picture) side.picture->removeFromParent();
    side = Portrait{};
    engine::Sprite* picture = createCardWith(id, type);
    if (!picture) return;
    side = Portrait{picture, nullptr, type, id, state};
    const engine::Size size = picture->getContentSize();
    picture->setAnchorPoint({0.5f, 0});
    picture->setPosition(isLeft ? 120 : getContentSize().width - 120, kPanelHeight + float(offsetY));
    addChild(picture, 2);
    if (name) {
        side.name = engine::Label::create(name->getString(), "Helvetica-Bold", 28);
        side.name->setAnchorPoint({isLeft ? 0.0f : 1.0f, 0});
        side.name->setPosition(isLeft ? 0 : size.width, size.height * 0.2f);
        picture->addChild(side.name);
    }
    // A new portrait in state 2 is dark at once, as there is no brighter look to fade from.
    if (state == 2) {
        picture->setColor({64, 64, 64});
        if (side.name) side.name->setVisible(false);
    }
}
