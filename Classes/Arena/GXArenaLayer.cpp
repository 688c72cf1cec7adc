/*
 * Runs the arena screen: it posts requests under tags, routes each answer by its tag and redraws
 * from the user's arena record and RankList_. A challenge goes through challenge,
 * netJsonDataProcess and playFight, and ends in layerDidAppear, which brings back the list
 * position and shows the fight's message. The fighting flag holds back user data updates while a
 * challenge is open, savedOffset and fightMessage carry the result across the fight, and
 * countdownLayer exists only while the cooldown runs. Questions about buying come back through
 * alertLayerClickedButtonAtIndex, with the answer's status as the alert's tag.
 */
#include "Arena/GXArenaLayer.h"

#include <cstdint>
#include <cstdio>

#include "Arena/GXArenaCell.h"
#include "Arena/GXArenaCooldownBand.h"
#include "Arena/GXArenaHeadLayer.h"
#include "Arena/GXArenaHub.h"
#include "Card/GXCardBt.h"
#include "Fight/GXFightScene.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXEndpoints.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Model/Athletics.h"
#include "Model/Fight.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Model/User.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kFont = "Helvetica-Bold";
constexpr engine::Rect kBackgroundImage{0, 0, 640, 650};
constexpr engine::Rect kBackgroundCentre{5, 5, 630, 640};
constexpr float kBackgroundShorter = 200;
constexpr float kStripFromTop = 185;
constexpr float kStripHeight = 24;
constexpr std::uint8_t kStripOpacity = 127;
constexpr float kStatusFromRight = 16;
constexpr float kListFromTop = 190;
constexpr float kListShorter = 220;
constexpr float kRowNarrower = 20;
// The list's end: the player's own row and the ranks just above it.
constexpr engine::Point kListEnd{0, 0};

// Turns a missing string into an empty one, so callers need no null check of their own.
std::string textOf(engine::String* text) { return text ? text->getString() : std::string(); }

Athletics* arenaRecord() { return GXUser::sharedInstance()->getArenaData(); }

}  // namespace

// --- layout --------------------------------------------------------------------------------

void GXArenaLayer::layoutSubLayers() {
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;

    headLayer = GXArenaHeadLayer::create();
    headLayer->setContentSize({W, GXArenaHeadLayer::kHeight});
    headLayer->ignoreAnchorPointForPosition(false);
    headLayer->setAnchorPoint({0, 1});
    headLayer->setPosition(0, H);
    // The panel reads its own width while it lays itself out, so the content size above has to be
    // set first.
    headLayer->layoutSubLayer();
    headLayer->setButtonAction([this](int tag) { selectedAwardButtonClick(tag); });
    addChild(headLayer);

    if (auto* background =
            engine::Scale9Sprite::create("cardImage/card_bg2.png", kBackgroundImage, kBackgroundCentre)) {
        background->setContentSize({W, H - kBackgroundShorter});
        background->setAnchorPoint({0, 1});
        background->setPosition(0, H - GXArenaHeadLayer::kHeight);
        addChild(background);
    }

    // The strip covers H - 185 to H - 209 and the list starts at H - 190, so they overlap by 19
    // points. That is why the strip and its text are added at kOverListZ.
    engine::LayerColor* strip = engine::LayerColor::create({0, 0, 0, kStripOpacity}, W, kStripHeight);
    strip->ignoreAnchorPointForPosition(false);
    strip->setAnchorPoint({0, 1});
    strip->setPosition(0, H - kStripFromTop);
    addChild(strip, kOverListZ);
    statusLabel = engine::Label::create("", kFont, 20, {}, engine::TextHAlignment::Right);
    statusLabel->setAnchorPoint({1, 1});
    statusLabel->setPosition(W - kStatusFromRight, H - kStripFromTop);
    addChild(statusLabel, kOverListZ);

    // With H = 960 the list is 740 high and hangs from y = 770, so it ends at 30, 10 points above
    // the background's lower edge.
    initTableViewWith({W, H - kListShorter});
    tableView->setAnchorPoint({0.5f, 1});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setPosition(W / 2, H - kListFromTop);
}

// --- the request cycle ---------------------------------------------------------------------

GXArenaHub* GXArenaLayer::hub() const { return dynamic_cast<GXArenaHub*>(getLayerDelegate()); }

// Alerts go over the hub if there is one, otherwise to this layer's own host.
engine::Node* GXArenaLayer::alertParent() {
    GXArenaHub* arenaHub = hub();
    return arenaHub ? arenaHub->alertHost() : alertHost();
}

void GXArenaLayer::send(const std::string& path, const std::string& params, const char* tag) {
    // Any request sent this way ends the hold on user data updates. A challenge must therefore not
    // use send, and calls postURLWithTag itself.
    fighting = false;
    postURLWithTag(path, params, tag);
}

// Requests without a tag of their own count as ladder requests, so their answer replaces the list
// and redraws the screen.
void GXArenaLayer::postURL(const std::string& path, const std::string& params) { send(path, params, kIndexTag); }

void GXArenaLayer::userDataUpdate() {
    if (fighting) return;  // the top bar learns the outcome after the fight
    GXBaseLayer::userDataUpdate();
}

void GXArenaLayer::requestFinish(engine::HttpClient* client, engine::HttpResponse* response) {
    // The base class handles the answer first, while the flag still stands as the challenge left
    // it; clearing it earlier would let an update through too soon.
    GXBaseLayer::requestFinish(client, response);
    // Whatever the answer said, the challenge is over: the top bar may follow the user data
    // again. A failed transfer is not an answer; its retry still is the challenge.
    if (response->isSucceeded()) fighting = false;
}

void GXArenaLayer::adoptRankList(const JsonValue& value) {
    // An answer without "rank_list" keeps the current list, so the rows do not vanish.
    if (value.has("rank_list")) RankList_ = ModelDataTool::initUsersArrayWithJsonBoxValue(value["rank_list"]);
}

void GXArenaLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    fighting = false;
    // Without a response or a request to read the tag from, the answer is treated as a ladder
    // answer.
    const std::string tag = response && response->getRequest() ? response->getRequest()->getTag() : kIndexTag;
    if (tag == kIndexTag) {
        adoptRankList(value);
        updateUI();
        return;
    }
    if (tag != kChallengeTag) {
        updateUI();  // the award, a bought reset or challenge
        return;
    }
    adoptRankList(value);
    if (!value.has("fight")) {
        updateUI();  // the ranks moved before the fight: only the new list
        return;
    }
    playFight(value);
}

void GXArenaLayer::playFight(const JsonValue& value) {
    GXFightScene* fight = GXFightScene::pushWithAnswer(value);
    Fight* record = fight ? fight->getFightData() : nullptr;
    engine::Dictionary* outcome = record ? record->getCDic() : nullptr;
    const auto* won = outcome ? dynamic_cast<engine::Integer*>(outcome->objectForKey("V")) : nullptr;
    // After a win the list goes to its end, where the player's own row is. Otherwise savedOffset
    // keeps what challenge stored, and the player returns to the same opponents. A missing record
    // or a missing "V" counts as no win.
    if (won && won->getValue() != 0) savedOffset = kListEnd;
    fightMessage = value["fight_msg"].getString();
    // The hub is off stage while the fight plays, and so is this timer.
    scheduleOnce(&GXArenaLayer::refreshAfterFight, kRefreshDelay);
}

// Takes the same path as a normal appearance, which also makes up for the user data update held
// back during the challenge.
void GXArenaLayer::refreshAfterFight(float) { layerDidAppear(); }

void GXArenaLayer::processNetStateWith(JsonValue value) {
    GXBaseLayer::processNetStateWith(value);
    if (value.isObject()) {
        const int status = value["ok"].getInt();
        // These two refusals can be bought off, so they open a question. The status becomes the
        // alert's tag and later decides which purchase is sent.
        if (status == kCoolingDown || status == kNoChallengesLeft)
            GXAlertLayer::showInLayer(alertParent(), value["msg"].getString(), "取消", "购买", this, status);
    }
    // Runs for every answer, refused or not, so the band follows a lock time that has just
    // changed.
    showCountdownOrCancel();
}

void GXArenaLayer::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    GXBaseLayer::alertLayerClickedButtonAtIndex(alert, index);
    if (index != kConfirm) return;
    // The tag is the status that processNetStateWith passed in; alerts with other tags send
    // nothing.
    if (alert->getTag() == kNoChallengesLeft) send(GXPath::ShopBuyArenaFightOnce, "", kBuyChallengeTag);
    else if (alert->getTag() == kCoolingDown) send(GXPath::ShopBuyArenaResetTime, "", kBuyResetTag);
}

// --- what the screen shows -----------------------------------------------------------------

void GXArenaLayer::refreshHeadAndStatus() {
    Athletics* arena = arenaRecord();
    GXUser* user = GXUser::sharedInstance();
    headLayer->updatejiangliButton(arena);
    // As long as sort or face is 0 there is no card to draw, and the panel keeps the one it has.
    if (user->getSort() != 0 && user->getFace() != 0)
        headLayer->setRightTopBtWithSprite(GXCardBt::createCardBtPerson(user->getSort(), user->getFace(),
                                                                        user->getVLevel(), user->getStar(),
                                                                        user->getVIP(), false));
    if (arena) {
        // A null notice leaves the text on screen as it is, while an empty string clears it.
        if (arena->getNotice2()) statusLabel->setString(textOf(arena->getNotice2()));
        // The award button collects whatever the caption says: only its text needs "notice".
        if (arena->getNotice()) headLayer->setNotice(textOf(arena->getNotice()));
        headLayer->setLevelLabelWithLabel(createLelveLabelWithNumber(arena->getMyRank()));
    }
    showCountdownOrCancel();
}

void GXArenaLayer::updateUI() {
    refreshHeadAndStatus();
    tableView->reloadData();
    // Set after the reload, so that the position applies to the new rows. Unlike layerDidAppear,
    // this ignores savedOffset and goes to the list's end.
    tableView->setContentOffset(kListEnd);
}

void GXArenaLayer::layerDidAppear() {
    userDataUpdate();
    refreshHeadAndStatus();
    tableView->reloadData();
    tableView->setContentOffset(savedOffset);
    // The message is cleared once shown, so a later appearance does not repeat it.
    if (!fightMessage.empty()) {
        GXAlertLayer::showInLayer(alertParent(), fightMessage);
        fightMessage.clear();
    }
}

void GXArenaLayer::selectedAwardButtonClick(int tag) {
    GXSounds::playClick();
    GXArenaHub* arenaHub = hub();
    switch (tag) {
        case GXArenaHeadLayer::kAwardTag:
            // The kAwardTag passed here is this screen's request tag, not the panel's button
            // number in the case label. The request goes out whether or not an award is due; its
            // answer leads to updateUI.
            send(GXPath::AwardGetArenaAward, "", kAwardTag);
            return;
        case GXArenaHeadLayer::kRankListTag:
            if (arenaHub) arenaHub->goFloatArenaRankListLayer();
            else engine::log("GXArenaLayer: no hub for the ranking float");
            return;
        case GXArenaHeadLayer::kRulesTag:
            if (arenaHub) arenaHub->goAwardLayer();
            else engine::log("GXArenaLayer: no hub for the award rules");
            return;
        default:
            return;
    }
}

// --- the cooldown band ---------------------------------------------------------------------

void GXArenaLayer::showCountdownOrCancel() {
    Athletics* arena = arenaRecord();
    // A lock time that is set but has already run out still enters showCountdownLayer, whose first
    // text update removes the band again.
    if (arena && arena->getlockTime() != 0) showCountdownLayer();
    else cancelCountDownLayer();
}

void GXArenaLayer::showCountdownLayer() {
    if (!countdownLayer) {
        const float W = getContentSize().width;
        countdownLayer = GXArenaCooldownBand::create(W, [this] { resetcountDownLayer(); });
        countdownLayer->ignoreAnchorPointForPosition(false);
        countdownLayer->setAnchorPoint({0.5f, 0.5f});
        // The anchor is the band's middle, so it sits 120 points below the centre of the window:
        // with a height of 960 it is centred at 360 and spans 240 to 480.
        countdownLayer->setPosition(W / 2, (getWinSize().height - GXArenaCooldownBand::kHeight) / 2);
        addChild(countdownLayer, kOverListZ);
        // Started only together with a new band, so repeated calls do not add timers. The direct
        // update below fills in the text, which would otherwise stay empty for the first second.
        schedule(&GXArenaLayer::updateCountDownText, 1.0f);
    }
    updateCountDownText();
}

void GXArenaLayer::updateCountDownText(float) {
    Athletics* arena = arenaRecord();
    // The time left is asked of the record at each tick and not counted down here, so a late or
    // skipped tick does not add up to an error. Without a record it is 0, and the band goes.
    const int remaining = arena ? arena->lockRemaining() : 0;
    if (remaining <= 0) {
        cancelCountDownLayer();
        return;
    }
    if (countdownLayer) countdownLayer->showRemaining(remaining);
}

void GXArenaLayer::cancelCountDownLayer() {
    // Works without a band too. The pointer must become null, because showCountdownLayer builds a
    // new band only then.
    unschedule(&GXArenaLayer::updateCountDownText);
    if (countdownLayer) countdownLayer->removeFromParent();
    countdownLayer = nullptr;
}

void GXArenaLayer::resetcountDownLayer() {
    cancelCountDownLayer();
    // Sent with kChallengeTag, so the answer may bring a new list and, having no "fight", just
    // redraws. If its status is kCoolingDown, processNetStateWith asks whether to buy; if the lock
    // still runs, the band comes back.
    send(GXPath::ShopShowArenaResetTime, "", kChallengeTag);
}

// --- the list ------------------------------------------------------------------------------

engine::Size GXArenaLayer::cellSizeForTable(engine::TableView* table) {
    return {table->getViewSize().width - kRowNarrower, kRowHeight};
}

unsigned GXArenaLayer::numberOfCellsInTableView(engine::TableView*) {
    // Before the first ladder answer there is no list, and zero rows keep tableCellAtIndex from
    // reading it.
    return RankList_ ? static_cast<unsigned>(RankList_->count()) : 0;
}

engine::TableViewCell* GXArenaLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXArenaCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXArenaCell::create();
        cell->setContentSize({table->getViewSize().width, GXArenaCell::kRowHeight});
        cell->initSubLayer();
        cell->setCellDelegate(this);
    }
    auto* entry = static_cast<User*>(RankList_->objectAtIndex(idx));
    // The test for 0 keeps an empty rank from passing as the player's own row while the player's
    // uid is 0 as well.
    cell->setUser(entry, entry->getUid() != 0 && entry->getUid() == GXUser::sharedInstance()->getUid());
    return cell;
}

void GXArenaLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) {
    GXSounds::playClick();
    // The row's index is checked against the present list, which an answer may have replaced since
    // the row was drawn.
    if (!RankList_ || cell->getIdx() < 0 || static_cast<size_t>(cell->getIdx()) >= RankList_->count()) return;
    auto* entry = static_cast<User*>(RankList_->objectAtIndex(static_cast<unsigned>(cell->getIdx())));
    if (index == GXCardCell::kFaceTag) {
        // An empty rank has no player card to open, but its button below still leads to a
        // challenge.
        if (entry->getUid() == 0) return;
        if (GXArenaHub* arenaHub = hub()) arenaHub->goUserinfo(entry->getUid());
        else engine::log("GXArenaLayer: no hub for the card of player %d", entry->getUid());
    } else if (index == GXCardCell::kFirstButtonTag) {
        challenge(entry);
    }
}

void GXArenaLayer::challenge(User* opponent) {
    Athletics* arena = arenaRecord();
    if (!arena) {
        // No record, no own rank to challenge from: the ladder again, which brings one.
        engine::log("GXArenaLayer: no arena record yet; asking for the ladder instead of challenging");
        postURL(GXPath::ArenaIndex, "");
        return;
    }
    // Kept for the return from the fight; playFight overwrites it after a win.
    savedOffset = tableView->getContentOffset();
    char params[128];
    // Rank 120 challenging rank 115, held by uid 4021, gives "no=120&tono=115&ruid=4021&ver=" and
    // the client version; an empty rank sends ruid=0. Even with the longest numbers, 74 characters
    // remain for the version.
    std::snprintf(params, sizeof params, "no=%d&tono=%d&ruid=%d&ver=%s", arena->getMyRank(), opponent->getNumber(),
                  opponent->getUid(), GXBuildSettings::shared().getClientVersion().c_str());
    // The flag is raised only if the request was accepted. Otherwise no answer would come to lower
    // it, and user data updates would stay blocked until another request.
    if (postURLWithTag(GXPath::FightArena, params, kChallengeTag)) fighting = true;
}
