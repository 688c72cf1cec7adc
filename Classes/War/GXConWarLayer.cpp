/*
 * Builds and runs the war screen: it posts HTTP requests, listens for socket pushes, stores the
 * figures they bring and hands them to the table's first row. Answers enter through
 * netJsonDataProcess and pushes through receiveswData; both go through processCommonData, and then
 * the table is reloaded or the existing panel is refilled by fillPanel. A one-second clock redraws
 * the countdown and asks for the index again when a phase runs out. Closing marks the screen
 * closed before anything else, so callbacks that still arrive find it closed and return.
 */
#include "War/GXConWarLayer.h"

#include "Boss/BossCell2.h"
#include "Fight/GXFightScene.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXScene.h"
#include "Framework/GXTableView.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Model/SignRank.h"
#include "Model/User.h"
#include "Net/SocketMessage.h"
#include "War/GXConWarCell0.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

// The odd capitals are part of the key: the poster and this observer must use the same spelling.
constexpr const char* kForegroundNotification = "ApplicationWillEnterForegroundNOtification";
constexpr float kTickSeconds = 1;
constexpr int kCloseTouchPriority = -128;


// Null gives an empty string, so optional texts can be passed without a check.
std::string textOf(engine::String* text) { return text ? text->getString() : std::string(); }

// A null list gives no entries and objects of another type are skipped; sort and face keep their
// zero defaults because a sign is drawn from its id.
std::vector<GXWarColumnEntry> signEntries(engine::Array* signs) {
    std::vector<GXWarColumnEntry> entries;
    if (!signs) return entries;
    for (engine::Ref* object : *signs) {
        auto* sign = dynamic_cast<GXSign*>(object);
        if (!sign) continue;
        GXWarColumnEntry entry;
        entry.sign = true;
        entry.id = sign->getLd();
        entry.name = textOf(sign->getName());
        entry.score = sign->getScore();
        entries.push_back(entry);
    }
    return entries;
}

// The counterpart for players: sign stays false, so the column takes the face card from sort and
// face. Objects that are not a User are dropped, so a list parsed as fight records would give an
// empty column.
std::vector<GXWarColumnEntry> playerEntries(engine::Array* players) {
    std::vector<GXWarColumnEntry> entries;
    if (!players) return entries;
    for (engine::Ref* object : *players) {
        auto* player = dynamic_cast<User*>(object);
        if (!player) continue;
        GXWarColumnEntry entry;
        entry.sort = player->getSort();
        entry.face = player->getFace();
        entry.name = textOf(player->getNickname());
        entry.score = player->getScore();
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

// If the screen cannot be created, the returned scene is simply empty.
engine::Scene* GXConWarLayer::sceneNode() {
    auto* root = GXScene::create();
    if (auto* screen = GXConWarLayer::create()) root->addChild(screen);
    return root;
}

bool GXConWarLayer::init() {
    if (!GXBaseTableLayer::init()) return false;
    // Created before any request or channel, since processCommonData and netJsonDataProcess use
    // the array without a null check.
    attackArray_ = engine::Array::create();

    const engine::Size size = getWinSize();
    const float W = size.width, H = size.height;
    float plateHeight = 0;
    if (GXItemSprite* plate = GXItemSprite::createWithTitle("cardImage/title_bg.png", differences_->title)) {
        plate->setAnchorPoint({0, 1});
        plate->setPosition(0, H);
        plateHeight = plate->getContentSize().height;
        addChild(plate, 2);
    }
    if (auto* image = engine::Scale9Sprite::create("cardImage/card_detailico_close_100.png")) {
        engine::ControlButton* close = engine::ControlButton::create(image);
        close->setPreferredSize({kCloseSize, kCloseSize});
        close->setTouchPriority(kCloseTouchPriority);
        close->setPosition(W - 40, H - 32);
        close->addTargetWithActionForControlEvents(this, &GXConWarLayer::closeClick, engine::kControlEventTouchUpInside);
        addChild(close, 3);
        closeButton = close;
    }

    // The table takes what the title plate leaves; without the plate image plateHeight stays 0 and
    // the table fills the whole height.
    initTableViewWith({W, H - plateHeight});

    // The callback holds a bare pointer to this screen, so stopListening must close the channel
    // before the screen goes away.
    channel_ = std::make_unique<GXSocketChannel>("sw", [this](SocketMessage* message) { receiveswData(message); });
    // The user clock stood still in the background: the phase and the cooldown may have moved on.
    engine::NotificationCenter::shared().addObserver(this, kForegroundNotification, [this](engine::Ref*) {
        if (!isClosed()) requestIndex();
    });

    schedule(&GXConWarLayer::updatexdlTime, kTickSeconds);
    requestIndex();
    return true;
}

// Covers a screen destroyed without backClick; after backClick this stops listening a second time.
GXConWarLayer::~GXConWarLayer() { stopListening(); }

// channel_ is still null when init failed early, hence the check.
void GXConWarLayer::stopListening() {
    engine::NotificationCenter::shared().removeAllObservers(this);
    if (channel_) channel_->close();
}

// The index tag matters: netJsonDataProcess clears the old fight lines only for answers carrying
// it.
void GXConWarLayer::requestIndex() { postURLWithTag(differences_->indexPath, "", kIndexTag); }

GXConWarCell0* GXConWarLayer::panel() const {
    return tableView ? dynamic_cast<GXConWarCell0*>(tableView->cellAtIndex(0)) : nullptr;
}

// With signs, the row waits for both lists, even if the award text is still unknown; otherwise it
// waits for the award text alone. An empty award text still counts, because only null means
// unknown.
bool GXConWarLayer::hasSecondRow() const {
    return differences_->sidesAreSigns ? signList1_ && signList2_ : awardInfo_ != nullptr;
}

bool GXConWarLayer::phaseClockRuns() const { return !differences_->sidesAreSigns || hasSecondRow(); }

// --- what answers and pushes change --------------------------------------------------------------

void GXConWarLayer::processCommonData(const JsonValue& value) {
    const JsonValue data = value["data"];
    if (data.isNull()) return;
    if (data.has("total_1")) total1_ = data["total_1"].getInt();
    if (data.has("total_2")) total2_ = data["total_2"].getInt();
    if (engine::Array* lines = ModelDataTool::initFithRecordArrayWithJsonBoxValue(data["fight_record"])) {
        // Stays set until the next fillPanel, so lines stored by an answer that draws nothing can
        // still pulse later.
        if (lines->count() > 0) linesArrived_ = true;
        // New lines go to the end and the surplus leaves at the front: with 8 kept and 3 arriving,
        // the count reaches 11 and the 3 oldest are removed.
        attackArray_->addObjectsFromArray(lines);
        while (attackArray_->count() > kFightLinesKept) attackArray_->removeFirstObject();
    }
    auto topList = [this](const JsonValue& list) {
        // The type chosen here must suit fillPanel, which reads these lists as players when the
        // sides are not signs and as ranking lines when they are.
        return differences_->topListsArePlayers ? ModelDataTool::initUsersArrayWithJsonBoxValue(list)
                                                : ModelDataTool::initFithRecordArrayWithJsonBoxValue(list);
    };
    // A null result keeps the previous list, while an empty list replaces it and clears the
    // display.
    if (engine::Array* list = topList(data["top_list_1"])) topList1_ = list;
    if (engine::Array* list = topList(data["top_list_2"])) topList2_ = list;
    if (differences_->sidesAreSigns) {
        if (engine::Array* signs = ModelDataTool::initSignArrayWithJsonBoxValue(data["sign_list_1"])) signList1_ = signs;
        if (engine::Array* signs = ModelDataTool::initSignArrayWithJsonBoxValue(data["sign_list_2"])) signList2_ = signs;
    }
    if (data.has("cold_time")) GXUser::sharedInstance()->setcoldTime(data["cold_time"].getInt());
    if (data.has("war_result")) warResult_ = data["war_result"].getString();
}

void GXConWarLayer::receiveswData(SocketMessage* message) {
    if (!message || isClosed()) return;
    engine::log("socket Message::%s", message->getValue().toCompactString().c_str());
    processCommonData(message->getValue());
    refreshPanel();
}

// Refills the panel in place unless the row count changed. For example, when the second sign list
// arrives, the count goes from the 1 row shown to 2 and the whole table is reloaded.
void GXConWarLayer::refreshPanel() {
    if (!tableView) return;
    // A push may bring what the second row waits for.
    if (numberOfCellsInTableView(tableView) != shownRows_) {
        updateTableView();
        return;
    }
    if (GXConWarCell0* cell = panel()) fillPanel(cell);
}

// --- the phase clock ------------------------------------------------------------------------------

void GXConWarLayer::updatexdlTime(float) {
    if (isClosed() || !phaseClockRuns()) return;
    GXUser* user = GXUser::sharedInstance();
    GXConWarCell0* cell = panel();
    switch (warState_) {
        case 0:
            if (user->getStarWarTime() < 1) {
                requestIndex();
                // Moving the state on here keeps this branch from asking again at the next tick;
                // war_state in the answer overrides it.
                warState_ = 1;
            }
            if (cell) cell->updateTime(user->getStarWarTime(), warState_, warResult_);
            break;
        case 1:
            // Drawn before the boundary check, so the last tick still shows state 1. State 2 no
            // longer calls updateTime from the clock; the result text appears through fillPanel.
            if (cell) cell->updateTime(user->getStarWarTime(), warState_, warResult_);
            if (user->getStarWarTime() < 1) {
                if (cell) cell->setCooldown(0);
                requestIndex();
                warState_ = 2;
            } else if (cell) {
                cell->setCooldown(user->getcoldTime());
            }
            break;
        case 2:
            if (cell) cell->setCooldown(0);
            break;
        default:
            break;  // before the first answer
    }
}

void GXConWarLayer::updateTableView(float) {
    if (!tableView) return;
    // Recorded with each reload, because refreshPanel compares against it to decide between
    // refilling and reloading.
    shownRows_ = numberOfCellsInTableView(tableView);
    tableView->reloadData();
}

void GXConWarLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, index);
    // Two constants share a name: the panel's is the button tag 2, this class's is the request tag
    // "1" by which netJsonDataProcess recognises the answer.
    if (index == GXConWarCell0::kAttackTag) postURLWithTag(differences_->fightPath, "", kAttackTag);
}

void GXConWarLayer::closeClick(engine::Ref*, engine::ControlEvent) { backClick(); }

void GXConWarLayer::backClick() {
    if (!markClosed()) return;  // a second tap would pop the scene beneath
    stopListening();
    // Cancels the phase clock and any reload still pending from an attack. Popping comes last, as
    // it may release this screen.
    unscheduleAllSelectors();
    engine::Director::getInstance()->popScene();
}

// --- the request cycle ------------------------------------------------------------------------------

void GXConWarLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    if (isClosed()) return;
    // Without a response the tag is empty and matches no request, so the answer is handled as a
    // general one.
    const std::string tag = response ? response->getRequestTag() : std::string();
    const JsonValue data = value["data"];
    // An index answer is a snapshot of the last lines: appended, lines would come twice.
    if (tag == kIndexTag && data.has("fight_record")) attackArray_->removeAllObjects();
    if (data.has("my_data")) {
        const JsonValue mine = data["my_data"];
        className_ = mine["class_name"].getString();
        levelClass_ = mine["levelclass"].getInt();
        winAgain_ = mine["win_again"].getInt();
        winTotal_ = mine["win_total"].getInt();
    }
    // Runs before the status check, so shared figures are taken even from a refused request; they
    // are drawn at the next refresh.
    processCommonData(value);
    if (value["ok"].getInt() != 1) return;

    if (tag == kAttackTag) {
        // An answer without a bout has nothing to play and only refreshes the screen.
        const JsonValue bouts = value["fight"]["a"];
        // Also catches an answer with no fight member at all, which must not reach the fight
        // scene.
        if (!bouts.isArray() || bouts.size() == 0) {
            engine::log("war attack: the answer has no bout to play");
            updateTableView();
            return;
        }
        GXFightScene::pushWithAnswer(value);
        // The stored figures are not drawn at once: the table reloads 0.7 s after the fight scene
        // is pushed. An attack answer returns here, so its award text, phase and countdown are not
        // read.
        scheduleOnce(&GXConWarLayer::updateTableView, kReloadAfterAttack);
        return;
    }
    if (data.has("award_info")) awardInfo_ = engine::String::create(data["award_info"].getString());
    if (data.has("war_state")) warState_ = data["war_state"].getInt();
    // Set before the reload below, since fillPanel reads the countdown back from the user clock.
    if (data.has("war_countdown")) GXUser::sharedInstance()->setStarWarTime(data["war_countdown"].getInt());
    updateTableView();
}

void GXConWarLayer::processNetStateWith(JsonValue value) {
    GXBaseTableLayer::processNetStateWith(value);
    // Status 2 is the refusal that offers the purchase; the alert's tag leads the reply to the
    // right branch of alertLayerClickedButtonAtIndex.
    if (!isClosed() && value.isObject() && value["ok"].getInt() == kStatusCoolingDown)
        GXAlertLayer::showInLayer(this, value["msg"].getString(), "取消", "购买", this, kBuyCooldownAlertTag);
}

void GXConWarLayer::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    GXBaseTableLayer::alertLayerClickedButtonAtIndex(alert, index);
    // Index 0 is the cancel button and changes nothing here.
    if (index == 0 || !alert) return;
    if (alert->getTag() == kBuyCooldownAlertTag) postURLWithTag(differences_->buyPath, "", kBuyTag);
    else if (alert->getTag() == kRechargeAlertTag) backClick();
}

// --- the list ---------------------------------------------------------------------------------------

unsigned GXConWarLayer::numberOfCellsInTableView(engine::TableView*) { return hasSecondRow() ? 2 : 1; }

engine::Size GXConWarLayer::tableCellSizeForIndex(engine::TableView* table, unsigned idx) {
    const float width = table->getViewSize().width;
    if (idx == 0) return {width, GXConWarCell0::kHeight};
    const std::string rules = textOf(awardInfo_.get());
    // The text height depends on the wrapping width, so both side margins are taken off first. The
    // empty height serves the case where both sign lists are known but the award text is not.
    return {width, awardInfo_ ? BossCell2::getHeight(rules, width - 2 * BossCell2::kSideMargin) : BossCell2::kEmptyHeight};
}

void GXConWarLayer::fillPanel(GXConWarCell0* cell) {
    GXUser* user = GXUser::sharedInstance();
    if (differences_->sidesAreSigns) {
        cell->setLeftItem(signEntries(signList1_.get()));
        cell->setRightItem(signEntries(signList2_.get()));
        cell->updateTopList1(topList1_.get());
        cell->updateTopList2(topList2_.get());
    } else {
        // Here the top lists fill the columns themselves, and the ranking rows are left untouched.
        cell->setLeftItem(playerEntries(topList1_.get()));
        cell->setRightItem(playerEntries(topList2_.get()));
    }
    cell->setClassNameInfo(className_, winTotal_, winAgain_);
    cell->udpateFightAttack(attackArray_.get(), linesArrived_ && warState_ == 1);
    // Cleared even when nothing pulsed: lines that came before the start do not pulse once the war
    // runs, and a later push with totals only does not repeat the pulse.
    linesArrived_ = false;
    cell->setTotals(total1_, total2_);
    cell->updateTime(user->getStarWarTime(), warState_, warResult_);
    // Zero hides the label after the end, matching what the clock does in state 2.
    cell->setCooldown(warState_ == 2 ? 0 : user->getcoldTime());
}

engine::TableViewCell* GXConWarLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    const engine::Size size = tableCellSizeForIndex(table, idx);
    // Two kinds share the list: a free cell of the other kind is left to be released.
    engine::TableViewCell* reused = table->dequeueCell();
    if (idx == 0) {
        // The cast gives null both for no free cell and for one of the other kind, and either way
        // a new panel is built. Its size is set before initSubLayer so the layout can rely on it.
        auto* cell = dynamic_cast<GXConWarCell0*>(reused);
        if (!cell) {
            cell = GXConWarCell0::create();
            cell->setContentSize(size);
            cell->initSubLayer();
            cell->setCellDelegate(this);
        }
        fillPanel(cell);
        return cell;
    }
    auto* cell = dynamic_cast<BossCell2*>(reused);
    if (!cell) {
        cell = BossCell2::create();
        cell->setContentSize(size);
        cell->initSubLayer();
    }
    // Repeated for a reused cell, whose height may come from an earlier award text.
    cell->setContentSize(size);
    cell->setAwardInfo(textOf(awardInfo_.get()));
    return cell;
}
