/*
 * Builds the screen that plays one fight and feeds it its data. A fresh scene is pushed first and
 * filled afterwards; both ways in meet in setFightDataWithJsonBox, which keeps the fight, passes
 * it to the playback layer and starts that after a pause. The playback gets this scene as its
 * result column, so its requests for cards come back here and read the same kept fight, with
 * shownBouts marking how many rows are done.
 */
#include "Fight/GXFightScene.h"

#include "Card/GXCardBt.h"
#include "Framework/GXScene.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/layers/Layer.h"
#include "engine/sprites/SpriteFrameCache.h"

bool GXFightScene::init() {
    if (!GXBaseScene::init()) return false;
    // A background left by the base class is taken out and its pointer cleared before the new
    // picture is set.
    if (backGroundSprite) backGroundSprite->removeFromParent();
    backGroundSprite = nullptr;
    setBackGroundImage("cardImage/get_card_bg.png");
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile("animationPvr/fireAnimation.plist");
    engine::Size size = getContentSize();
    resultColumn = engine::LayerColor::create({0, 0, 0, 0}, size.width, size.height);
    addChild(resultColumn.get(), 1);
    floatLayer = GXFightFloatLayer1::create();
    if (!floatLayer) return false;
    floatLayer->setResultColumn(this);
    addChild(floatLayer.get(), 2);
    return true;
}

namespace {

GXFightScene* pushFightScene() {
    auto* root = GXScene::create();
    auto* scene = GXFightScene::create();
    if (!root || !scene) return nullptr;
    root->addChild(scene);
    engine::logMilestone("screen: %s", scene->kind());
    engine::Director::getInstance()->pushScene(
        engine::TransitionMoveInT::create(GXFightScene::kPushDuration, root));
    return scene;
}

}  // namespace

GXFightScene* GXFightScene::pushWithAnswer(JsonValue answer) {
    GXFightScene* scene = pushFightScene();
    if (scene) scene->netJsonDataProcess(answer, nullptr);
    return scene;
}

GXFightScene* GXFightScene::pushWithFight(Fight* fight) {
    GXFightScene* scene = pushFightScene();
    if (scene) scene->setFightDataWithJsonBox(fight);
    return scene;
}

void GXFightScene::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    setFightDataWithJsonBox(ModelDataTool::initFightWithJsonBoxValue(value["fight"]));
}

void GXFightScene::setFightDataWithJsonBox(Fight* fight) {
    if (!fight) {
        engine::log("fight scene: the answer has no fight");
        return;
    }
    setFightData(fight);
    floatLayer->setFightData(fight);
    // The pause of 0.5 s outlasts the 0.3 s slide of the push, so music and opening start once the
    // scene has arrived.
    scheduleOnce(&GXFightScene::animation1, kStartDelay);
}

void GXFightScene::animation1(float) {
    if (!GXUser::sharedInstance()->backGroundMusicOff)
        engine::AudioEngine::shared().playBackgroundMusic("sound/fightSound.mp3", true);
    floatLayer->setFloatLayerType(GXFightFloatLayer1::kTypeFightStart);
}

void GXFightScene::postURL(const std::string& path, const std::string& params) {
    postURLWithTag(path, params, "0");
}

void GXFightScene::addAllCardItem() {
    // Children and counter are reset together: with the old count kept, addBoutRows would skip the
    // rows just removed.
    resultColumn->removeAllChildren();
    shownBouts = 0;
    engine::Array* bouts = fightData ? fightData->getStep1Array() : nullptr;
    addBoutRows(bouts ? int(bouts->count()) : 0);
}

void GXFightScene::updateCardItemWith(int n) {
    engine::Array* bouts = fightData ? fightData->getStep1Array() : nullptr;
    if (!bouts || n > int(bouts->count())) return;
    addBoutRows(n);
}

// Continues from shownBouts: after a call with 2, a call with 3 builds only row 2, and an equal or
// smaller n adds nothing.
void GXFightScene::addBoutRows(int n) {
    engine::Array* bouts = fightData ? fightData->getStep1Array() : nullptr;
    if (!bouts) return;
    const engine::Size size = resultColumn->getContentSize();
    for (; shownBouts < n; ++shownBouts) {
        auto* bout = dynamic_cast<FightDetail*>(bouts->objectAtIndex(size_t(shownBouts)));
        // An entry of another type is still counted, so its row stays empty and later rows keep
        // their places.
        if (!bout) continue;
        // Rows are 100 apart, starting 70 below the top: at height 960, row 0 is at 890 and row 1
        // at 790.
        const float y = size.height - 60 - 100 * float(shownBouts) - 10;
        // A bout without a result counts as lost by the player.
        const bool playerWon = bout->getVsResult() && bout->getVsResult()->getValue();
        auto addCard = [&](Card* card, engine::Point anchor, float x, bool lost) {
            if (!card) return;
            GXCardBt* face = GXCardBt::createCardBtWithType(1, card->getSort(), card->getIco(),
                                                            card->getLevel(), card->getStar(), 0, false);
            if (!face) return;
            face->setAnchorPoint(anchor);
            face->setPosition(x, y);
            // Lets the card's child sprites follow its opacity, so the whole card fades in from 0.
            face->setCascadeOpacityEnabled(true);
            face->setOpacity(0);
            resultColumn->addChild(face);
            face->runAction(engine::FadeIn::create(0.3f));
            if (lost) {
                face->setFightResult(true);
                face->enableSprite(face);
            }
        };
        // The anchors are the outer top corners, which leaves both cards 20 from their edge;
        // exactly one side of a bout is marked as lost.
        addCard(bout->getMyCard(), {0, 1}, 20, !playerWon);
        addCard(bout->getEnemyCard(), {1, 1}, size.width - 20, playerWon);
    }
}
