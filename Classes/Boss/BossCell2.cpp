/*
 * Builds a framed text panel whose parts hang from the row's top edge, so longer text only extends
 * it downward. The children are made once; each new text goes into the label first, and the layout
 * then sizes the inner box from the wrapped result. The row's own size is never changed here, so
 * the caller sets it beforehand from the static height measurement.
 */
#include "Boss/BossCell2.h"

#include "Framework/GXItemSprite.h"
#include "Model/Boss.h"
#include "engine/label/Label.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr float kTitleTop = 20;
constexpr float kBoxTop = 95;
constexpr float kTextTop = 105;
// The box wraps the text with 10 on each side, 10 above and 30 below.
constexpr float kBoxExtraWidth = 20;
constexpr float kBoxExtraHeight = 40;
// Under the title plate and the box's margins: what getHeight adds to the text.
constexpr float kAboveText = 80;
// Text 200 high gives a row of 355: the box starts 95 down and is 240 high, which leaves 20 of the
// panel under it.
constexpr float kBelowText = 75;

engine::Node* stretchable(const char* file, engine::Rect image, engine::Rect centre) {
    // A plain node stands in when the image fails, so layout can size and place the result without
    // a null check.
    if (engine::Scale9Sprite* sprite = engine::Scale9Sprite::create(file, image, centre)) return sprite;
    return engine::Node::create();
}

engine::Label* rulesLabel(const std::string& text, float width) {
    return engine::Label::create(text, "Helvetica-Bold", BossCell2::kTextSize, {width, 0}, engine::TextHAlignment::Left,
                                 engine::TextVAlignment::Top);
}

}  // namespace

void BossCell2::initSubLayer() {
    // setAwardInfo calls this every time; without the guard each new text would add another set of
    // children.
    if (panel) return;
    panel = stretchable("cardImage/card_detailbg.png", {0, 0, 640, 846}, {20, 20, 600, 806});
    panel->setAnchorPoint({0.5f, 1});
    addChild(panel);

    titlePlate = GXItemSprite::createWithTitle("cardImage/get_card_title2.png", kTitle);
    if (titlePlate) {
        titlePlate->setAnchorPoint({0.5f, 1});
        addChild(titlePlate);
    }

    textBox = stretchable("cardImage/card_list_item2_bg.png", {0, 0, 608, 230}, {10, 10, 588, 210});
    textBox->setAnchorPoint({0.5f, 1});
    addChild(textBox);

    awardLabel = rulesLabel("", getContentSize().width - 2 * kSideMargin);
    awardLabel->setColor({0, 0, 0});
    awardLabel->setAnchorPoint({0, 1});
    addChild(awardLabel);
    layout();
}

void BossCell2::layout() {
    const engine::Size size = getContentSize();
    panel->setContentSize(size);
    panel->setPosition(size.width / 2, size.height);
    if (titlePlate) titlePlate->setPosition(size.width / 2, size.height - kTitleTop);
    awardLabel->setDimensions({size.width - 2 * kSideMargin, 0});
    awardLabel->setPosition(kSideMargin, size.height - kTextTop);
    const engine::Size text = awardLabel->getContentSize();
    textBox->setContentSize({text.width + kBoxExtraWidth, text.height + kBoxExtraHeight});
    textBox->setPosition(size.width / 2, size.height - kBoxTop);
}

void BossCell2::updateData(engine::Ref* object) {
    auto* boss = dynamic_cast<Boss*>(object);
    if (!boss) return;
    setAwardInfo(boss->getawardInfo() ? boss->getawardInfo()->getString() : std::string());
}

void BossCell2::setAwardInfo(const std::string& text) {
    initSubLayer();
    awardLabel->setString(text);
    layout();
}

// The width is the text's, not the row's: a row 640 wide needs 580 here, or the lines wrap
// differently than in layout.
float BossCell2::getHeight(const std::string& text, float width) {
    if (text.empty()) return kEmptyHeight;
    return rulesLabel(text, width)->getContentSize().height + kAboveText + kBelowText;
}
