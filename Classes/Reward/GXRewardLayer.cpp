/*
 * Shows one table of award rows whose contents depend on the selected segment, and keeps late
 * answers from filling the wrong one. Selecting a segment empties the rows, drops the mission list
 * and sends that segment's request; netJsonDataProcess then checks the answer against the
 * selection before it replaces the rows and reloads the table. Tapping a row's collect button
 * saves the scroll offset and clears restoreFlag, so the next accepted answer scrolls back there.
 * The badge counts come from the shared GXUser and are refreshed at layout, by notification and on
 * each answer.
 */
#include "Reward/GXRewardLayer.h"

#include "Card/GXCardBt.h"
#include "Fight/GXGetCardLayer.h"
#include "Framework/GXBackButton.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXTableView.h"
#include "Model/Award.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Reward/GXMissionLayer.h"
#include "Reward/GXRewardCell.h"
#include "Reward/GXRewardHub.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr float kFrameDrop = 12;  // the list frame and the segment row sit this much lower
constexpr float kBadgeY = 15;     // below the top edge
constexpr float kAwardBadgeX = 120;
constexpr float kMissionBadgeX = 430;
constexpr int kBadgeZ = 4;
constexpr int kMissionListZ = 3;  // over the award list, under the badges
constexpr int kCardDetailFrom = 4;  // a catalogue card

// Compares only the end of the URL, so the server's address does not matter. For "award/index" (11
// characters) and a URL of 40, the comparison starts at 29. The length test comes first because
// the unsigned subtraction would wrap for a shorter URL.
bool hasPath(engine::HttpResponse* response, const std::string& path) {
    engine::HttpRequest* request = response ? response->getRequest() : nullptr;
    if (!request) return false;
    const std::string& url = request->getUrl();
    return url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0;
}

GXItemSprite* badgeAt(engine::Node* parent, float x, float y) {
    GXItemSprite* badge = GXItemSprite::createWithTitle("homeImage/ico_new_msg.png", "");
    if (!badge) return nullptr;
    engine::Label* title = badge->getTitleLabel();
    title->setFontSize(22);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPositionY(title->getPositionY() + 2);
    badge->setPosition(x, y);
    parent->addChild(badge, kBadgeZ);
    return badge;
}

// A count of 0 hides the badge and leaves its old text. The null test lets the notification arrive
// before layoutSubLayers has made the badges.
void showCount(GXItemSprite* badge, int count) {
    if (!badge) return;
    badge->setVisible(count != 0);
    if (count != 0) badge->getTitleLabel()->setString(std::to_string(count));
}

}  // namespace

bool GXRewardLayer::init() {
    if (!GXSegmentTableLayer::init()) return false;
    // The callback captures this, so the registration must not outlive the layer; the destructor
    // removes it.
    engine::NotificationCenter::shared().addObserver(this, kBadgeNotification,
                                                     [this](engine::Ref*) { updateMessageNumger(); });
    return true;
}

GXRewardLayer::~GXRewardLayer() { engine::NotificationCenter::shared().removeAllObservers(this); }

void GXRewardLayer::openWithSegments(engine::Size size, std::initializer_list<const char*> titles) {
    auto* items = engine::Array::create();
    for (const char* title : titles) {
        if (engine::MenuItem* item = tabItemWithTitle(title)) items->addObject(item);
    }
    // The size must be known before the layout below, which places badges and back button from it.
    setContentSize(size);
    setItemsWithCCArray(items);
    setDidSelectedSegmentIndex(kGameAwards);
    layoutSubLayers();
}

void GXRewardLayer::layoutSubLayers() {
    GXSegmentTableLayer::layoutSubLayers();
    const float h = getContentSize().height;
    missionBadge = badgeAt(this, kMissionBadgeX, h - kBadgeY);
    awardBadge = badgeAt(this, kAwardBadgeX, h - kBadgeY);
    updateMessageNumger();
    layoutFrameAndBackButton();
}

// The shifts are relative to where the frame and the segment row stand now, so this belongs once
// after the base layout; a repeated call would lower them by another 12 and add another button.
void GXRewardLayer::layoutFrameAndBackButton() {
    const engine::Size size = getContentSize();
    if (backSprite) {
        backSprite->setPositionY(backSprite->getPositionY() - kFrameDrop);
        backSprite->setContentSize({backSprite->getContentSize().width, backSprite->getContentSize().height - kFrameDrop});
    }
    if (segmentMenu) segmentMenu->setPositionY(segmentMenu->getPositionY() - kFrameDrop);
    backButton = GXBackButton::create(this, &GXRewardLayer::backButtonClick);
    if (!backButton) return;
    backButton->setPosition(size.width - backButton->getContentSize().width * 0.5f - 4, size.height - 26);
    addChild(backButton, kBadgeZ);
}

void GXRewardLayer::updateMessageNumger() {
    GXUser* user = GXUser::sharedInstance();
    showCount(missionBadge, user->getNewMission());
    showCount(awardBadge, user->getNewAward());
}

void GXRewardLayer::backButtonClick(engine::Ref*, engine::ControlEvent) { backClick(); }

void GXRewardLayer::backClick() {
    // A false from markClosed ends the call here, so the hub is not told to go back.
    if (!markClosed()) return;
    if (GXLayerDelegate* hub = getLayerDelegate()) hub->backClick(this);
}

void GXRewardLayer::removeMissionList() {
    if (!missionList) return;
    missionList->removeFromParent();
    // The pointer does not own the list, which may be gone once its parent lets go of it.
    missionList = nullptr;
}

void GXRewardLayer::segmentSelectedClick(int segment) {
    GXSegmentTableLayer::segmentSelectedClick(segment);
    removeMissionList();
    // The old tab's rows go before the new request is sent: with no array the table counts 0 rows
    // until the answer arrives.
    setDatas(nullptr);
    if (tableView) tableView->reloadData();
    switch (segment) {
        case kGameAwards:
            // The saved offset belongs to the list just left, so the next answer must not scroll
            // to it.
            restoreFlag = true;
            postURL("award/index", "");
            break;
        case kRechargeAwards:
            restoreFlag = true;
            postURL("award/pay_award_list", "");
            break;
        case kMissions: {
            GXMissionLayer* missions = GXMissionLayer::create();
            missions->setContentSize(getContentSize());
            missions->postURL("mission/mission_list", "");
            missions->initLayer();
            addChild(missions, kMissionListZ);
            missionList = missions;
            break;
        }
        default: break;
    }
}

void GXRewardLayer::postURL(const std::string& path, const std::string& params) { postURLWithTag(path, params, "0"); }

// A collect is judged by the segment it was sent from, the two lists by the segment they fill. A
// collect sent on segment 0 and answered after a switch to segment 1 compares 0 with 1 and is
// refused. Other paths are accepted.
bool GXRewardLayer::answerBelongsToSegment(engine::HttpResponse* response) const {
    if (hasPath(response, "award/get_award")) return collectSegment == selectedSegment;
    if (hasPath(response, "award/index")) return selectedSegment == kGameAwards;
    if (hasPath(response, "award/pay_award_list")) return selectedSegment == kRechargeAwards;
    return true;
}

void GXRewardLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    updateMessageNumger();
    if (value.isNull()) return;
    // Has to be worked out before the next line resets collectSegment, which the test reads for a
    // collect's answer.
    const bool current = answerBelongsToSegment(response);
    if (hasPath(response, "award/get_award")) collectSegment = -1;
    if (current) {
        // An answer without a usable list keeps the present rows; the table is reloaded either
        // way.
        if (engine::Array* rows = ModelDataTool::initAwardsArrayWithJsonBoxValue(value["award_list"])) setDatas(rows);
        tableView->reloadData();
        if (!restoreFlag) tableView->setContentOffset(savedOffset);
    } else {
        engine::log("GXRewardLayer: an answer for another tab left the rows alone");
    }
    // Outside the branch on purpose: cards won by a collect are shown even when its rows were
    // refused.
    GXGetCardLayer::presentAwardCards(false);
}

void GXRewardLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, tag);
    auto* row = dynamic_cast<GXRewardCell*>(cell);
    auto* award = row ? row->getUserObjectAs<Award>() : nullptr;
    if (!award) return;
    restoreFlag = false;
    // Saved before the request goes out, as the answer reloads the table. An offset with y -400 is
    // kept as -270.
    savedOffset = tableView->getContentOffset() + engine::Point(0, kRestoreShift);
    if (tag == GXRewardCell::kCollectTag) {
        const std::string params =
            "aid=" + std::to_string(award->getAwardId()) + "&type=" + std::to_string(selectedSegment);
        // Recorded only when the send is accepted, so a refused tap does not overwrite the segment
        // of a collect still out.
        if (postURLForTarget("award/get_award", params, award->getAwardId())) collectSegment = selectedSegment;
    } else if (tag == GXRewardCell::kCardTag && award->getType() >= 1 && award->getType() <= 3) {
        // Only types 1 to 3 open a detail; the award's ico then serves as the card's "cid".
        openCardDetail(award->getType(), award->getIco(), row->rowIndex);
    }
}

void GXRewardLayer::openCardDetail(int type, int value, int cellPosition) {
    if (auto* hub = dynamic_cast<GXRewardHub*>(getLayerDelegate())) {
        hub->goCardDetailWithData(kCardDetailFrom, type, value, "cid", cellPosition);
        return;
    }
    engine::log("GXRewardLayer: no hub opens the card detail (type %d, cid=%d)", type, value);
}

engine::Size GXRewardLayer::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    const float w = getContentSize().width;
    // The row is as tall as its title needs at half the layer's width, but never under 130: a
    // title measuring 90 gives 130, one measuring 170 gives 170. An index past the rows gets the
    // minimum.
    float height = kMinRowHeight;
    engine::Array* rows = getDatas();
    auto* award = rows && idx < rows->count() ? dynamic_cast<Award*>(rows->objectAtIndex(idx)) : nullptr;
    if (award && award->getTitle())
        height = std::max(height, GXRewardCell::getHeightWithContent(award->getTitle()->getString(), w * 0.5f, 24));
    return {w, height};
}

unsigned GXRewardLayer::numberOfCellsInTableView(engine::TableView*) {
    return getDatas() ? static_cast<unsigned>(getDatas()->count()) : 0;
}

engine::TableViewCell* GXRewardLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXRewardCell*>(table->dequeueCell());
    // Rows differ in height and a cell is sized only when made, so a recycled cell is kept only
    // for the same segment and index.
    if (!cell || cell->rowKey != selectedSegment || cell->rowIndex != int(idx)) {
        cell = GXRewardCell::create();
        cell->setContentSize(tableCellSizeForIndex(table, idx));
        cell->initSubLayer();
        cell->setDelegate(this);
        cell->rowKey = selectedSegment;
        cell->rowIndex = int(idx);
    }
    auto* award = dynamic_cast<Award*>(getDatas()->objectAtIndex(idx));
    if (!award) return cell;
    // selectedsubLayerWithCell reads the award back from here when the row is tapped.
    cell->setUserObject(award);
    cell->getTitleLabel()->setString(award->getTitle() ? award->getTitle()->getString() : "");
    cell->rightSpriteWithGXCardBt(
        GXCardBt::createCardBtWithType(award->getType(), award->getSort(), award->getIco(), 0, 0, 0, false), true);
    cell->setRightNodeState(award->getStatus());
    return cell;
}
