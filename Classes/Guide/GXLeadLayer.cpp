/*
 * Plays the tutorial as a table of step records, each either a line of text in a panel or a dimmed
 * window with a hole and an arrow. init builds the table and the nodes, onEnter shows the step at
 * currentGuideIndex, and nextGuide raises that index and shows again. A tap never advances the
 * index here: it is handed to the guide layer's guideAction, and the next step comes when
 * nextGuide is called from outside. The sprites of a pointing step live in its record and are lent
 * to the scene while the step is on show.
 */
#include "Guide/GXLeadLayer.h"

#include "Framework/GXBaseLayer.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/clipping/ClippingNode.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr const char* kPanelImage = "homeImage/guideBg.png";
constexpr const char* kSpeakerImage = "cardjiaosebody/card_role_body_199.png";
constexpr const char* kArrowImage = "homeImage/arrow.png";
constexpr const char* kListRow = "cardImage/card_list_item_bg.png";
constexpr const char* kCardTab = "homeImage/nav_button_2_1.png";
constexpr const char* kStageTab = "homeImage/nav_button_3_1.png";
constexpr const char* kLineupCard = "cardjiaose/card_role_0.png";
constexpr const char* kDetailButton = "cardImage/button_detail_change.png";
constexpr const char* kBattleButton = "cardImage/button_battle.png";
constexpr const char* kMaterial = "cardImage/shenji/update_item_bg.png";
constexpr const char* kLevelUpButton = "cardImage/button_big_update.png";
constexpr const char* kSegment = "fightImage/fight_all_subnav_1.png";
constexpr const char* kAddArmour = "cardImage/card_add_sy.png";

// A picture, or an empty sprite when the content lacks it (the step keeps its place).
engine::Sprite* picture(const char* name) {
    engine::Sprite* sprite = engine::Sprite::create(name);
    return sprite ? sprite : engine::Sprite::create();
}

// Goes through picture so that a missing image is measured as an empty sprite instead of
// dereferencing null; the sprite made here serves only for the measurement.
engine::Size sizeOf(const char* name) { return picture(name)->getContentSize(); }

engine::Point bounceOffset(int bounce) {
    const float d = GXLeadLayer::kBounceDistance;
    switch (bounce) {
        case GXLeadLayer::kBounceUp: return {0, d};
        case GXLeadLayer::kBounceDown: return {0, -d};
        case GXLeadLayer::kBounceLeft: return {-d, 0};
        default: return {d, 0};
    }
}

}  // namespace

// Builds everything but shows no step yet; startGuide needs the clipping node, the panel and the
// table, so all three must exist before onEnter. The empty node is a placeholder stencil until
// startAction sets a real mask. Because the clipping is inverted, the dim is drawn where the
// stencil is not, and mask pixels with an alpha of 0.4 or less do not count as part of the hole.
bool GXLeadLayer::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);

    const engine::Size size = getContentSize();
    dimLayer = engine::LayerColor::create({0, 0, 0, kDimOpacity}, size.width, size.height);
    clippingNode = engine::ClippingNode::create(engine::Node::create());
    clippingNode->setInverted(true);
    clippingNode->setAlphaThreshold(kAlphaThreshold);
    clippingNode->addChild(dimLayer);
    addChild(clippingNode);

    buildSteps();
    buildTextPanel();
    return true;
}

void GXLeadLayer::buildTextPanel() {
    const engine::Size size = getContentSize();
    textPanel = picture(kPanelImage);
    textPanel->setPosition(size.width * 0.5f, kPanelY);
    addChild(textPanel, 1);
    const engine::Size panel = textPanel->getContentSize();
    // The text box leaves 100 free on the left for the speaker and 10 at the top and bottom: its
    // top left corner sits at (100, height - 10) and it is 20 lower than the panel. In a panel 600
    // wide and 150 high it is 500 by 130.
    textLabel = engine::Label::create("", "Helvetica", 24, {panel.width - 100, panel.height - 20},
                                      engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    textLabel->setAnchorPoint({0, 1});
    textLabel->setPosition(100, panel.height - 10);
    textPanel->addChild(textLabel);
    engine::Sprite* speaker = picture(kSpeakerImage);
    speaker->setPosition(60, 70);
    textPanel->addChild(speaker);
}

// The false "action" is what makes startGuide and onTouchEnded treat the record as a text step.
engine::Dictionary* GXLeadLayer::textStep(const std::string& content) {
    auto* step = engine::Dictionary::create();
    step->setObject(engine::String::create(content), "content");
    step->setObject(engine::Bool::create(false), "action");
    return step;
}

// Only fills the record; nothing is added to the scene until startAction runs. The mask's position
// is in the clipping node's space and the arrow's in this layer's space. Scale and position stay
// on the mask sprite itself, so the hole and the tap test in maskBoxContains both follow them.
engine::Dictionary* GXLeadLayer::pointStep(const std::string& content, const char* mask, engine::Point maskAt,
                                           float maskScale, engine::Point arrowAt, float rotation, int bounce,
                                           engine::Point arrowAnchor) {
    auto* step = engine::Dictionary::create();
    step->setObject(engine::String::create(content), "content");
    step->setObject(engine::Bool::create(true), "action");
    engine::Sprite* maskSprite = picture(mask);
    maskSprite->setScale(maskScale);
    maskSprite->setPosition(maskAt);
    step->setObject(maskSprite, "mask");
    engine::Sprite* arrow = picture(kArrowImage);
    arrow->setAnchorPoint(arrowAnchor);
    arrow->setPosition(arrowAt);
    arrow->setRotation(rotation);
    step->setObject(arrow, "arrow");
    step->setObject(engine::Integer::create(bounce), "arrowAniamtion");
    // Where the arrow rests: a bounce cut short by the step's end must not move it for good.
    step->setObject(engine::Double::create(arrowAt.x), "arrowX");
    step->setObject(engine::Double::create(arrowAt.y), "arrowY");
    return step;
}

// A step's number is its place in this array, and that number is what guideAction receives.
// Inserting or removing a record therefore shifts the later steps for the screens too, and
// kStepCount must stay equal to the number of add calls (indices 0 to 30, so 31).
void GXLeadLayer::buildSteps() {
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    const float aw = sizeOf(kArrowImage).width;
    const engine::Size tab = sizeOf(kCardTab), detail = sizeOf(kDetailButton), battle = sizeOf(kBattleButton);
    const engine::Size item = sizeOf(kMaterial);
    auto* steps = engine::Array::create();
    // Returns the record so that it can be added a second time later. Sharing works because one
    // step is on show at a time and its arrow is taken off before the next is put on; a change to
    // step 9 also changes step 26.
    auto add = [steps](engine::Dictionary* step) {
        steps->addObject(step);
        return step;
    };
    // The story list's top row, and the top row of an area's stages (the lists fill bottom-up).
    auto areaRow = [&](const char* content) {
        // Positions are measured down from the top edge, so the rows keep their distance to it on
        // taller windows. With a height of 960 the mask is centred at 680 and the arrow at 695.
        return pointStep(content, kListRow, {W * 0.5f, H - 280}, 1, {W - 10 - aw * 0.5f, H - 265}, 0, kBounceLeft);
    };
    auto stageRow = [&](const char* content) {
        return pointStep(content, kListRow, {W * 0.5f, H - 260}, 1, {W - 10 - aw * 0.5f, H - 245}, 0, kBounceLeft);
    };
    auto material = [&](engine::Point at) {
        return pointStep("", kMaterial, at, 1, {at.x, at.y + 110}, -90, kBounceDown);
    };

    add(textStep("银河擂台赛又开启了，我们一起去看看吧"));                                    // 0
    add(areaRow("大箭头指向“银河擂台赛-天马篇（开篇）"));                                    // 1
    add(stageRow("大箭头指向第一关“出发吧，少年！"));                                        // 2
    add(textStep("每人打出自己的战斗力，最终比总战力的大小，这就是战斗的规则。"));            // 3
    add(textStep("我们巩固一下，再战斗一次吧！"));                                            // 4
    add(stageRow("大箭头指向第二关“辉铠使，继续向前！"));                                    // 5
    add(textStep("小boss来袭，打败大熊座可以获得青铜辉铠使卡牌！"));                          // 6
    engine::Dictionary* thirdStage = add(stageRow("大箭头指向第三关“小boss！对战大熊座！")); // 7
    add(textStep("我们换上刚获得的青铜辉铠使大熊座吧！"));                                    // 8
    // The mask's centre lies 16 plus one and a half tab widths from the left edge; with a tab 100
    // wide that is x = 166. The arrow shares this x and rests 100 higher.
    engine::Dictionary* cardTab = add(pointStep("大箭头指向底部菜单“卡牌", kCardTab, {1.5f * tab.width + 16, 60}, 1,
                                                {1.5f * tab.width + 16, 160}, -90, kBounceDown));  // 9
    add(pointStep("大箭头指向“第三个人物-小伙伴", kLineupCard, {104, H - 568}, 0.6f, {180, H - 568}, 0, kBounceLeft,
                  {0, 0.5f}));  // 10
    // The button's right edge is 46 from the window's, and the arrow stands 54 left of the
    // button's left edge. With a window 640 wide and a button 120 wide, the mask spans 474 to 594
    // and the arrow is at 420.
    add(pointStep("大箭头指向更换", kDetailButton, {W - detail.width * 0.5f - 46, 170}, 1,
                  {W - detail.width - 100, 170}, -180, kBounceRight));  // 11
    // The chooser's first button: its list starts under a title line of its own, 46 lower
    // than a stage list's first row.
    engine::Dictionary* battleButton =
        add(pointStep("箭头指向上阵", kBattleButton, {W - battle.width * 0.5f - 40, H - 304}, 1.2f,
                      {W - aw - 186, H - 304}, -180, kBounceRight));  // 12
    add(textStep("我们实力还不够强，学习下如何升级吧"));  // 13
    add(pointStep("大箭头指向黄金人物卡牌", kLineupCard, {104, H - 326}, 0.6f, {180, H - 326}, 0, kBounceLeft,
                  {0, 0.5f}));  // 14
    // The upgrade button of the detail, marked by the change button's shape.
    add(pointStep("", kDetailButton, {120, 170}, 0.6f, {120, 280}, -90, kBounceDown));  // 15
    // Steps 16 to 19 walk a grid of two by two from left to right; the second row is exactly one
    // item height below the first.
    add(material({160, H - 460}));                                // 16
    add(material({W - item.width * 0.5f - 24, H - 460}));         // 17
    add(material({160, H - 460 - item.height}));                  // 18
    add(material({W - item.width * 0.5f - 24, H - 460 - item.height}));  // 19
    // The level-up button at the right end of its row (the quality button stands left of it).
    add(pointStep("", kLevelUpButton, {W - 130, 170}, 1, {W - 130, 280}, -90, kBounceDown));  // 20
    add(textStep("打副本，可以获得圣衣"));  // 21
    add(pointStep("", kStageTab, {W * 0.5f - 51, 60}, 1, {W * 0.5f - 51, 180}, -90, kBounceDown));  // 22
    add(pointStep("", kSegment, {225, H - 160}, 1, {225, H - 270}, 90, kBounceUp));                 // 23
    add(areaRow("大箭头指向“（精英）大熊座"));  // 24
    add(textStep("我们穿上刚获得的大熊座圣衣吧！"));  // 25
    add(cardTab);  // 26
    add(pointStep("", kAddArmour, {W - 186, H - 520}, 1, {W - 316, H - 520}, -180, kBounceRight));  // 27
    add(battleButton);  // 28
    add(textStep("新手教程到此结束，我们继续战斗吧！"));  // 29
    add(thirdStage);  // 30
    setGuideArray(steps);
}

void GXLeadLayer::setGuideLayer(GXBaseLayer* layer) { GuideLayer_ = layer; }

// The sign is tested before the cast to size_t, since a negative index would otherwise turn into a
// huge one. An index of 31 is past the table and gives nullptr as well.
engine::Dictionary* GXLeadLayer::stepAt(int index) const {
    if (!GuideArray_ || index < 0 || size_t(index) >= GuideArray_->count()) return nullptr;
    return dynamic_cast<engine::Dictionary*>(GuideArray_->objectAtIndex(size_t(index)));
}

// A step that does not exist or has no "action" counts as not pointing, so callers need no null
// test of their own.
bool GXLeadLayer::isPointingStep(int index) const {
    engine::Dictionary* step = stepAt(index);
    auto* action = step ? step->objectForKey<engine::Bool>("action") : nullptr;
    return action && action->getValue();
}

// The cleanup stops the endless bounce, so a shared arrow does not start its next showing with an
// old action still running. The record keeps the sprite for that later use; only the pointer to
// the arrow on stage is cleared.
void GXLeadLayer::removeCurrentArrow() {
    if (!currentArrow) return;
    currentArrow->removeFromParentAndCleanup(true);
    currentArrow = nullptr;
}

// May be called again for the same step, which simply replays it. The old arrow goes first,
// whatever kind of step follows; with an index outside the table that is all that happens, and the
// panel and the dim stay as they were.
void GXLeadLayer::startGuide() {
    removeCurrentArrow();
    engine::Dictionary* step = stepAt(currentGuideIndex);
    if (!step) return;
    if (isPointingStep(currentGuideIndex)) {
        clippingNode->setVisible(true);
        textPanel->setVisible(false);
        startAction();
        return;
    }
    // A text step shows its panel over the undimmed screen.
    clippingNode->setVisible(false);
    textPanel->setVisible(true);
    auto* content = step->objectForKey<engine::String>("content");
    textLabel->setString(content ? content->getString() : "");
}

// Removes the arrow again because this method can also be called without startGuide, and a node
// must not be added while it still has a parent.
void GXLeadLayer::startAction() {
    removeCurrentArrow();
    engine::Dictionary* step = stepAt(currentGuideIndex);
    if (!step) return;
    auto* mask = step->objectForKey<engine::Sprite>("mask");
    auto* arrow = step->objectForKey<engine::Sprite>("arrow");
    if (!mask || !arrow) return;
    auto* x = step->objectForKey<engine::Double>("arrowX");
    auto* y = step->objectForKey<engine::Double>("arrowY");
    // The shared arrow may have been taken off in mid-bounce, up to 10 away from its place, so it
    // is put back before the relative move starts.
    if (x && y) arrow->setPosition(float(x->getValue()), float(y->getValue()));
    addChild(arrow, 2);
    currentArrow = arrow;
    clippingNode->setStencil(mask);
    clippingNode->setAlphaThreshold(kAlphaThreshold);
    auto* bounce = step->objectForKey<engine::Integer>("arrowAniamtion");
    // One move out and its reverse add up to nothing, so the arrow does not drift: bouncing left
    // from x = 500 it reaches 490 after 0.4 seconds and is back at 500 after 0.8.
    auto* there = engine::MoveBy::create(kBounceDuration, bounceOffset(bounce ? bounce->getValue() : kBounceRight));
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create({there, there->reverse()})));
}

// Does not check the end: after step 30 the index becomes 31 and startGuide only takes the arrow
// away. The caller has to test isLastStep first.
void GXLeadLayer::nextGuide() {
    ++currentGuideIndex;
    startGuide();
}

void GXLeadLayer::goAction() {
    engine::log("goAction currentGuideIndex=%d", currentGuideIndex);
    // Held for the call: a step that switches tabs removes the acting screen, and the screen
    // that registers then replaces it here.
    engine::RefPtr<GXBaseLayer> layer = GuideLayer_;
    if (layer) layer->guideAction(currentGuideIndex);
}

bool GXLeadLayer::maskBoxContains(engine::Point world) const {
    engine::Dictionary* step = isPointingStep(currentGuideIndex) ? stepAt(currentGuideIndex) : nullptr;
    auto* mask = step ? step->objectForKey<engine::Sprite>("mask") : nullptr;
    if (!mask) return false;
    // The stencil lies in the clipping node's space without being its child.
    const engine::Point inClipping = clippingNode->convertToNodeSpace(world);
    // Undoes the mask's position, scale and anchor, so the test runs in unscaled picture units.
    // For a mask scaled to 0.6, a tap 30 to the right of its position lands 50 to the right in its
    // own space, and the clickable box shrinks with the picture.
    const engine::Point local = mask->parentToNodeTransform().apply(inClipping);
    const engine::Size box = mask->getContentSize();
    return engine::Rect(0, 0, box.width, box.height).containsPoint(local);
}

void GXLeadLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::current().addTargetedDelegate(this, kTouchPriority, true);
}

// A targeted handler is told of a touch's end, and can swallow it, only if it claims the
// beginning; visibility is therefore tested in onTouchEnded and not here.
bool GXLeadLayer::onTouchBegan(engine::Touch*) { return true; }

void GXLeadLayer::onTouchEnded(engine::Touch* touch) {
    // Hidden, the overlay waits for a screen's answer or a fight: the tap is only swallowed.
    if (!isVisible()) return;
    if (!isPointingStep(currentGuideIndex)) {
        engine::log("guide: text step %d", currentGuideIndex);
        engine::RefPtr<GXBaseLayer> layer = GuideLayer_;
        if (layer) layer->guideAction(currentGuideIndex);
        return;
    }
    // The place where the finger lifts decides, not where it went down. Taps outside the box are
    // dropped and the step stays.
    if (GuideLayer_ && maskBoxContains(touch->getLocation())) goAction();
}

// Runs on each return to the stage, and the index is kept in between, so the guide resumes at the
// step it had reached.
void GXLeadLayer::onEnter() {
    engine::Layer::onEnter();
    startGuide();
}
