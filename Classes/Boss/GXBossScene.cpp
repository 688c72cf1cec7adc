/*
 * Keeps the world boss lobby's data current and shows it in a two-row table. Index answers, attack
 * answers and socket pushes all pass through one merge step, which updates the lists, the total
 * and the known boss kept here; the rows are then filled from that state. Index and attack answers
 * reload the table, while pushes refresh the visible rows in place. Setup creates the lists and
 * the table before the channel and the first request can bring data, and closing stops the
 * channel, the observer and the timers before the scene is popped.
 */
#include "Boss/GXBossScene.h"

#include "Boss/BossCell1.h"
#include "Boss/GXBossFightScene.h"
#include "Boss/BossCell2.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXEndpoints.h"
#include "Framework/GXScene.h"
#include "Framework/GXTableView.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Net/GXSocketChannel.h"
#include "Net/SocketMessage.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kForegroundNotification = "ApplicationWillEnterForegroundNOtification";
constexpr float kTickSeconds = 1;
constexpr float kCloseFromCorner = 33;


// The recovery part appears only below the maximum and is the return time less what the user clock
// has reached: 3 of 5 points with a return time of 600 and 200 from getwbb_ap_remain ends in 400.
// At 5 of 5 the text stops after "5/5".
std::string actionPointText(const GXUser* user) {
    const int value = user->getwbb_ap_value(), max = user->getwbb_ap_max();
    std::string text = "行动力 : " + std::to_string(value) + "/" + std::to_string(max);
    if (value < max) text += "  恢复时间 " + std::to_string(user->getwbb_ap_return_time() - user->getwbb_ap_remain());
    return text;
}

}  // namespace

// When no lobby can be created the caller still gets the root scene, only empty.
engine::Scene* GXBossScene::sceneNode() {
    auto* root = GXScene::create();
    if (auto* lobby = GXBossScene::create()) root->addChild(lobby);
    return root;
}

bool GXBossScene::init() {
    if (!GXBaseTableLayer::init()) return false;
    // The merge step and udpateData use these lists without a null check, so they must exist
    // before a push or an answer can arrive.
    wordAttacks_ = engine::Array::create();
    myAttacks_ = engine::Array::create();
    topAttacks_ = engine::Array::create();

    const engine::Size size = getWinSize();
    const float W = size.width, H = size.height;
    // Stays 0 when the bar picture is missing: the title then sits 33 below the top edge, level
    // with the close button, and the table takes the full height.
    float barHeight = 0;
    if (engine::Sprite* bar = engine::Sprite::create("cardImage/title_bg.png")) {
        barHeight = bar->getContentSize().height;
        bar->setPosition(W / 2, H - barHeight / 2);
        addChild(bar, 2);
    }
    engine::Label* title = engine::Label::create(kTitle, "Helvetica-Bold", 32);
    title->setPosition(W / 2, H - (barHeight > 0 ? barHeight / 2 : kCloseFromCorner));
    addChild(title, 3);
    // Without this picture there is no button, and getCloseButton gives nullptr.
    if (auto* image = engine::Scale9Sprite::create("cardImage/card_detailico_close_100.png")) {
        engine::ControlButton* close = engine::ControlButton::create(image);
        close->setPreferredSize(image->getContentSize());
        close->setTag(kCloseTag);
        close->setPosition(W - kCloseFromCorner, H - kCloseFromCorner);
        close->addTargetWithActionForControlEvents(this, &GXBossScene::closeClick, engine::kControlEventTouchUpInside);
        addChild(close, 3);
        closeButton = close;
    }

    // Only the height under the bar goes to the table: a window 960 high with a bar of 80 leaves
    // 880.
    initTableViewWith({W, H - barHeight});

    // The callback holds a plain pointer to the lobby, so the channel is owned here and is closed
    // by stopListening both on closing and on destruction.
    channel_ = std::make_unique<GXSocketChannel>("wbb", [this](SocketMessage* message) {
        receivewbbpushNotificaiton(message);
    });
    // Timers stand still in the background: the boss, the lists and the action points may all
    // have moved on.
    engine::NotificationCenter::shared().addObserver(this, kForegroundNotification, [this](engine::Ref*) {
        if (!isClosed()) requestIndex();
    });

    requestIndex();
    // Runs for as long as the lobby is open, unlike updateTime, which applyIndexAnswer starts only
    // for a boss in state 0.
    schedule(&GXBossScene::updatexdlTime, kTickSeconds);
    return true;
}

// Covers a lobby that is dropped without closeScene. After closeScene this is the second run, so
// the steps in stopListening have to bear repeating.
GXBossScene::~GXBossScene() { stopListening(); }

void GXBossScene::stopListening() {
    engine::NotificationCenter::shared().removeAllObservers(this);
    if (channel_) channel_->close();
}

bool GXBossScene::isLoggedIn() const { return channel_ && channel_->isLoggedIn(); }

// The tag comes back with the response and is what netJsonDataProcess uses to pick the handler.
void GXBossScene::requestIndex() {
    postURLWithTag(GXPath::WbbIndex, std::string("ver=") + kVersion, kIndexTag);
}

// Without a boss the table has no rows, so there is nothing to look up. The cast of a null cell is
// null too, so callers need only the one check.
BossCell1* GXBossScene::bossCell() const {
    return tableView && boss_ ? dynamic_cast<BossCell1*>(tableView->cellAtIndex(0)) : nullptr;
}

// --- timers -------------------------------------------------------------------------------------

void GXBossScene::updatexdlTime(float) {
    // Points and their clock belong to the shared user, so the text is built afresh on each tick
    // and nothing is counted here.
    BossCell1* cell = bossCell();
    if (cell) cell->setActionPointText(actionPointText(GXUser::sharedInstance()));
}

// With a countdown of 2 the first tick hands the row 2, the second 1, and the third finds 0, sets
// state 1, stops this timer and asks for the index again.
void GXBossScene::updateTime(float) {
    if (!tableView || !boss_) return;
    if (boss_->getBossState() == 0 && boss_->getbossStartCountdown() < 1) boss_->setBossState(1);
    // The opening is one refetch, whether the countdown ran out or a push told it first.
    if (boss_->getBossState() != 0) {
        // Stopped before the request, so that waiting for the answer does not send another one
        // each second. If the answer still has state 0, applyIndexAnswer starts the timer again.
        unschedule(&GXBossScene::updateTime);
        requestIndex();
    }
    if (BossCell1* cell = bossCell()) cell->updateTime(boss_.get());
    // Counted down after the row was updated, because the row expects the value before the step.
    if (boss_->getBossState() == 0) boss_->setbossStartCountdown(boss_->getbossStartCountdown() - 1);
}

// --- what answers and pushes change --------------------------------------------------------------

void GXBossScene::updateMyAttackLabelWithJson(const JsonValue& value) {
    // Takes only what the message carries: a missing total, blood or state and a missing list
    // leave the current value alone, so a short push wipes nothing.
    const JsonValue data = value["data"];
    if (data.isNull()) return;
    if (data.has("my_atk_total")) {
        myAtkTotal_ = data["my_atk_total"].getInt();
        engine::log("my_atk_total=%d", myAtkTotal_);
    }
    if (engine::Array* own = ModelDataTool::initFithRecordArrayWithJsonBoxValue(data["my_atk_record"])) {
        // Each insert at 0 moves the older lines back, so the cut at the end drops the oldest: 9
        // lines held and 3 new make 12, and the last 2 go.
        for (Ref* line : *own) myAttacks_->insertObject(line, 0);
        while (myAttacks_->count() > kListLength) myAttacks_->removeLastObject();
    }
    engine::Array* top = ModelDataTool::initFithRecordArrayWithJsonBoxValue(data["top_record"]);
    if (top && top->count() > 0) topAttacks_ = top;
    engine::Array* world = ModelDataTool::initFithRecordArrayWithJsonBoxValue(data["fight_record"]);
    if (world && world->count() > 0) {
        wordAttacks_->addObjectsFromArray(world);
        // Stays set until a boss row is filled, so lines that arrive while the row is off screen
        // still count as new when it comes back.
        worldLinesArrived_ = true;
    }
    while (wordAttacks_->count() > kListLength) wordAttacks_->removeFirstObject();
    // During an index answer this touches the former boss, which applyIndexAnswer then replaces
    // with the one read from the same data.
    if (boss_ && data.has("boss_blood")) boss_->setbossBlood(data["boss_blood"].getInt());
    if (boss_ && data.has("boss_state")) boss_->setBossState(data["boss_state"].getInt());
}

void GXBossScene::receivewbbpushNotificaiton(SocketMessage* message) {
    // A push that still comes through after closing is dropped.
    if (!message || isClosed()) return;
    updateMyAttackLabelWithJson(message->getValue());
    udpateData();
}

void GXBossScene::udpateData() {
    while (wordAttacks_->count() > kListLength) wordAttacks_->removeFirstObject();
    // Before the first index answer a push changes only the lists and the total; the rows pick
    // these up when they are first built.
    if (!boss_ || !tableView) return;
    if (BossCell1* cell = bossCell()) {
        fillBossCell(cell);
        cell->updateData(boss_.get());
    }
    // Row heights are not asked for again here, which fits a push: it changes blood and state, not
    // the rules text that sets this row's height.
    if (auto* rules = dynamic_cast<BossCell2*>(tableView->cellAtIndex(1))) rules->updateData(boss_.get());
}

void GXBossScene::fillBossCell(BossCell1* cell) {
    cell->setWorldLines(wordAttacks_.get(), worldLinesArrived_);
    // Handing the flag over uses it up, so a later fill without new world lines does not pulse the
    // last one again.
    worldLinesArrived_ = false;
    cell->setMyLines(myAttacks_.get());
    cell->setTopLines(topAttacks_.get());
    cell->setMyTotal(myAtkTotal_);
}

// The float lets the scheduler call this as well as other methods. The reload also brings the rows
// in once the first boss is known.
void GXBossScene::updateTableView(float) {
    if (tableView) tableView->reloadData();
}

// Only sends the request; the result arrives under kAttackTag and is handled by applyAttackAnswer.
void GXBossScene::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, index);
    const int type = index == BossCell1::kAttackOneTag ? 1 : index == BossCell1::kAttackThreeTag ? 3 : 0;
    postURLWithTag(GXPath::FightWbb, "type=" + std::to_string(type), kAttackTag);
}

void GXBossScene::closeClick(engine::Ref*, engine::ControlEvent) { closeScene(); }

void GXBossScene::closeScene() {
    if (!markClosed()) return;  // a second tap would pop the scene beneath
    // The lobby may live on for a moment after the pop, so pushes and timers are cut off first.
    stopListening();
    unscheduleAllSelectors();
    engine::Director::getInstance()->popScene();
}

// --- the request cycle ------------------------------------------------------------------------------

void GXBossScene::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    // A missing response gives an empty tag, which matches no handler. The purchase tag has no
    // branch either, so its answer changes nothing here.
    const std::string tag = response ? response->getRequestTag() : std::string();
    if (tag == kIndexTag) applyIndexAnswer(value);
    else if (tag == kAttackTag) applyAttackAnswer(value);
}

void GXBossScene::applyIndexAnswer(const JsonValue& value) {
    const JsonValue data = value["data"];
    if (data.isNull()) return;  // the lobby stays as it was
    // A snapshot: lines already shown would come twice.
    wordAttacks_->removeAllObjects();
    // The ranking is not emptied, since the merge replaces it whole; an answer with an empty
    // ranking therefore keeps the former one.
    myAttacks_->removeAllObjects();
    updateMyAttackLabelWithJson(value);
    // If no boss can be read from the data, the former one stays, with the blood and state just
    // merged into it.
    if (Boss* boss = ModelDataTool::initBossWithJsonBoxValue(data)) boss_ = boss;
    if (boss_ && boss_->getBossState() == 0) schedule(&GXBossScene::updateTime, kTickSeconds);
    updateTableView();
    updatexdlTime();
}

void GXBossScene::applyAttackAnswer(const JsonValue& value) {
    updateMyAttackLabelWithJson(value);
    // The lists are merged at once, but the reload waits for the scheduler's next pass instead of
    // running inside this call.
    scheduleOnce(&GXBossScene::updateTableView, 0);
    // An answer without a bout has nothing to play and only refreshes the lobby.
    const JsonValue bouts = value["fight"]["a"];
    if (!bouts.isArray() || bouts.size() == 0) {
        engine::log("boss attack: the answer has no bout to play");
        return;
    }
    // The whole answer goes along, as the fight scene reads the boss's blood at the start from it
    // as well as the fight.
    GXBossFightScene::pushWithAnswer(value);
}

void GXBossScene::processNetStateWith(JsonValue value) {
    GXBaseTableLayer::processNetStateWith(value);
    // The base class has handled the status by now. Status 2 adds an offer to buy points, whose
    // choice comes back to alertLayerClickedButtonAtIndex under the tag given here.
    if (value.isObject() && value["ok"].getInt() == kStatusOutOfBossPoints)
        GXAlertLayer::showInLayer(this, value["msg"].getString(), "取消", "购买", this, kBuyBossPointAlertTag);
}

void GXBossScene::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    GXBaseTableLayer::alertLayerClickedButtonAtIndex(alert, index);
    // Index 0 is the cancel button, so nothing is bought or closed.
    if (index == 0 || !alert) return;
    if (alert->getTag() == kBuyBossPointAlertTag) postURLWithTag(GXPath::ShopBuyWbbAp, "", kBuyTag);
    else if (alert->getTag() == kRechargeAlertTag) closeScene();
}

// --- the list ---------------------------------------------------------------------------------------

unsigned GXBossScene::numberOfCellsInTableView(engine::TableView*) { return boss_ ? 2 : 0; }

engine::Size GXBossScene::tableCellSizeForIndex(engine::TableView* table, unsigned idx) {
    // The rules text wraps between two side margins, so its height depends on the table's width:
    // with a width of 640 and margins of 20 it is measured at 600. Without award info an empty
    // text is measured.
    const float width = table->getViewSize().width;
    if (idx == 0) return {width, BossCell1::kRowHeight};
    const std::string rules = boss_ && boss_->getawardInfo() ? boss_->getawardInfo()->getString() : std::string();
    return {width, BossCell2::getHeight(rules, width - 2 * BossCell2::kSideMargin)};
}

// Relies on numberOfCellsInTableView reporting no rows until boss_ is set, since both rows are
// filled from it.
engine::TableViewCell* GXBossScene::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    const engine::Size size = tableCellSizeForIndex(table, idx);
    // Two kinds share the list: a free cell of the other kind is left to be released.
    engine::TableViewCell* reused = table->dequeueCell();
    if (idx == 0) {
        auto* cell = dynamic_cast<BossCell1*>(reused);
        if (!cell) {
            cell = BossCell1::create();
            cell->setContentSize({size.width, BossCell1::kHeight});
            cell->initSubLayer();
            cell->setCellDelegate(this);
        }
        // Runs for new and recycled cells alike, because a recycled one still shows what it was
        // last given.
        fillBossCell(cell);
        cell->updateData(boss_.get());
        cell->updateTime(boss_.get());
        cell->setActionPointText(actionPointText(GXUser::sharedInstance()));
        return cell;
    }
    auto* cell = dynamic_cast<BossCell2*>(reused);
    if (!cell) {
        cell = BossCell2::create();
        cell->setContentSize(size);
        cell->initSubLayer();
    }
    // A recycled rules cell may have been sized for another text, so the height is set again.
    cell->setContentSize(size);
    cell->updateData(boss_.get());
    return cell;
}
