/*
 * Runs a three-tab list of story areas, dungeons and events, and starts what a tapped row stands
 * for. Choosing a tab shows a saved list, asks the server for one, or does both; either source
 * ends in processSegmentData, which fills that tab's array and reloads the table. The row methods
 * then read the array together with the user's progress. A tap goes through touchRow, which hands
 * story and event rows to the hub but posts a fight request for a dungeon. fightPending spans that
 * request, and both the answer and the refusal clear it.
 */
#include "Fight/GXFightLayer.h"

#include <algorithm>
#include <cstdint>

#include "Card/GXCardBt.h"
#include "Fight/GXFightHub.h"
#include "Fight/GXFightScene.h"
#include "Fight/GXOtherTaskCell.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXScene.h"
#include "Framework/GXTableView.h"
#include "Guide/GXGuideHub.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/UserDefault.h"
#include "engine/textures/TextureCache.h"

namespace {

constexpr const char* kLightPlist = "animationPvr/lightAnimation.plist";
// Indexed by tab number, so the order must match the tab constants and the titles below.
constexpr const char* kListPaths[] = {"game/part_normal_list", "game/part_copy_list", "game/part_act_list"};
constexpr const char* kTabTitles[] = {"闯关", "副本", "活动"};


std::string textOf(const engine::String* text) {
    return text ? text->getString() : std::string();
}


}  // namespace

bool GXFightLayer::init() {
    if (!GXSegmentTableLayer::init()) return false;
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile(kLightPlist);
    auto* tabs = engine::Array::create();
    for (const char* title : kTabTitles) {
        if (engine::MenuItem* tab = GXSegmentTableLayer::tabItemWithTitle(title)) tabs->addObject(tab);
    }
    setItemsWithCCArray(tabs);
    return true;
}

// Undoes the atlas load of init: the frames go first, then the texture they were cut from.
GXFightLayer::~GXFightLayer() {
    engine::SpriteFrameCache::shared().removeSpriteFramesFromFile(kLightPlist);
    engine::TextureCache::shared().removeTextureForKey("animationPvr/lightAnimation.png");
}

void GXFightLayer::layoutSubLayers() {
    GXSegmentTableLayer::layoutSubLayers();
    // A negative selectedSegment means that no tab was chosen yet, so the story tab opens; a later
    // layout selects the current tab again.
    setDidSelectedSegmentIndex(selectedSegment < 0 ? kStoryTab : selectedSegment);
}

// Every tab but the story tab yields part2, so callers ask only for the story and dungeon tabs;
// events have no progress.
int GXFightLayer::progressOf(int tab) const {
    GXUser* user = GXUser::sharedInstance();
    return tab == kStoryTab ? user->getPart1() : user->getPart2();
}

// Loads a tab. Events are requested each time and not stored. Story areas come from the saved
// answer when there is one, without a request. Dungeons show the saved answer and are requested as
// well, since their list may have changed.
void GXFightLayer::segmentSelectedClick(int tab) {
    fightPending = false;
    if (!tableView) return;
    if (tab == kEventTab) {
        setCacheResponse(false);
        tableView->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
        tableView->reloadData();
        postURLWithTag(kListPaths[kEventTab], "", "2");
        return;
    }
    setCacheResponse(true);
    // Remembered so that layerDidAppear can tell whether the player has advanced since this list
    // was shown.
    shownProgress = progressOf(tab);
    // Row 0 sits at the bottom, so later stages are stacked upwards; the event list above runs
    // from the top instead.
    tableView->setVerticalFillOrder(engine::VerticalFillOrder::BottomUp);
    std::string cached =
        engine::UserDefault::shared().getStringForKey(tab == kStoryTab ? kStoryCacheKey : kDungeonCacheKey);
    if (cached.empty()) {
        // The tag is the tab number as text: cacheData picks the storage key by it and
        // netJsonDataProcess turns it back into the tab.
        postURLWithTag(kListPaths[tab], "", std::to_string(tab));
        tableView->reloadData();
        return;
    }
    if (GXScene* root = GXScene::runningScene()) root->stopLoadingAnimation();
    processSegmentData(JsonValue::parse(cached), tab, false);
    if (tab == kDungeonTab) {
        // Shown from the cache; the server still sends the current envelope.
        setCacheResponse(false);
        postURLWithTag(std::string(kListPaths[kDungeonTab]) + "?cache=1", "", kCachedDungeonTag);
    }
}

// Fills the array of one tab from a saved or a fresh answer. The tag must equal the selected tab:
// an answer that arrives after the player has switched tabs fills nothing, and only the table is
// reloaded.
void GXFightLayer::processSegmentData(JsonValue value, int tag, bool fromNetwork) {
    GXUser* user = GXUser::sharedInstance();
    if (tag == kStoryTab && selectedSegment == kStoryTab) {
        setAreasArray(ModelDataTool::initPartsArrayWithJsonBoxValue(value["partdata"]));
        if (fromNetwork) {
            // Progress is taken from the server only, because a saved answer may be older than
            // what the user object already holds. It is set before the reload below, as the row
            // count depends on it.
            JsonValue userdata = value["userdata"];
            user->setPart1(userdata["part1"].getInt());
            user->setPart1Sub(userdata["part1_sub"].getInt());
        }
    } else if (tag == kDungeonTab && selectedSegment == kDungeonTab) {
        setParyCopys(ModelDataTool::initCopyPartsArrayWithJsonBoxValue(value["partdata"]));
        // Asks for the visible rows and not just the array: a dungeon list with entries still
        // shows the tip when the user's limit is 0.
        bool none = !paryCopys_ || numberOfCellsInTableView(tableView) == 0;
        if (tipLabel) {
            tipLabel->setString(none ? kNoDungeonText : "");
            tipLabel->setColor(engine::Color3B::white());
            tipLabel->setVisible(none);
        }
    } else if (tag == kEventTab && selectedSegment == kEventTab) {
        setAtcArray(ModelDataTool::initPartArtsArrayWithJsonBoxValue(value["partdata"]));
    }
    if (tableView) tableView->reloadData();
    GXGuideHub& guide = GXGuideHub::current();
    if (guide.isOpenFirstArea() && selectedSegment == kStoryTab && tableView && numberOfCellsInTableView(tableView) > 0) {
        // The tutorial's last steps are played in the first area.
        guide.setOpenFirstArea(false);
        touchRow(0);
        guide.lazyNextGuide();
    }
}

engine::Size GXFightLayer::tableCellSizeForIndex(engine::TableView*, unsigned) {
    return {getContentSize().width, kRowPitch};
}

// Shows finished stages plus the one now open. With 5 areas and part1 at 2 the story tab has
// min(5, 3) = 3 rows, numbered 0 to 2. The sums are made in 64 bits so that adding 1 can't
// overflow.
unsigned GXFightLayer::numberOfCellsInTableView(engine::TableView*) {
    GXUser* user = GXUser::sharedInstance();
    auto count = [](engine::Array* array) { return array ? int(array->count()) : 0; };
    int rows = 0;
    switch (selectedSegment) {
        case kStoryTab:
            rows = int(std::min<int64_t>(count(areasArray_.get()), int64_t(user->getPart1()) + 1));
            break;
        case kDungeonTab:
            // The limit caps the list as well: 10 dungeons, part2 at 4 and a limit of 3 give
            // min(10, 5, 3) = 3 rows.
            rows = int(std::min({int64_t(count(paryCopys_.get())), int64_t(user->getPart2()) + 1,
                                 int64_t(user->getpart2Limit())}));
            break;
        case kEventTab:
            rows = count(atcArray_.get());
            break;
        default:
            break;
    }
    // A negative progress or limit would become a huge count in the unsigned result, so it is
    // raised to 0 first.
    return unsigned(std::max(rows, 0));
}

engine::TableViewCell* GXFightLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXOtherTaskCell*>(table->dequeueCell());
    if (!cell) cell = GXOtherTaskCell::createWithWidth(getContentSize().width);
    cell->setTag(int(idx));
    setCCTableViewCellData(cell, idx);
    return cell;
}

// Fills a cell that may have shown another row or tab before, hence the clearing first. A row
// without a matching object leaves the cell empty.
void GXFightLayer::setCCTableViewCellData(GXOtherTaskCell* cell, unsigned row) {
    cell->clearContent();
    GXUser* user = GXUser::sharedInstance();
    switch (selectedSegment) {
        case kStoryTab: {
            auto* area = areasArray_ ? dynamic_cast<Part*>(areasArray_->objectAtIndex(row)) : nullptr;
            if (!area) return;
            cell->setTitle(textOf(area->getName()));
            // Marks the furthest open row: with part1 at 2, row 2 gets 1 and rows 0 and 1 get 0.
            cell->setNewstartSprite(GXOtherTaskCell::kMarkerStory, int(row) == user->getPart1() ? 1 : 0);
            break;
        }
        case kDungeonTab: {
            auto* copy = paryCopys_ ? dynamic_cast<PartCopy*>(paryCopys_->objectAtIndex(row)) : nullptr;
            if (!copy) return;
            cell->setTitle(textOf(copy->getName()));
            cell->setRightFaceSprite(GXCardBt::createCardBtWithType(1, copy->getSort(), copy->getIco(), 0,
                                                                    copy->getStar(), 0, false));
            cell->setCost(copy->getAp());
            engine::Dictionary* used = user->getPart2Times();
            // Used tries are stored under the dungeon's id as decimal text; a dungeon without an
            // entry counts as unused. With a maximum of 3 and 1 used, 2 are left, and the result
            // never drops below 0.
            auto* tries =
                used ? used->objectForKey<engine::Integer>(std::to_string(copy->getTheid())) : nullptr;
            cell->setTriesLeft(std::max(0, user->getpart2TimesMax() - (tries ? tries->getValue() : 0)));
            cell->setMenuItemWithArray(copy->getAward());
            cell->setNewstartSprite(GXOtherTaskCell::kMarkerDungeon, int(row) == user->getPart2() ? 1 : 0);
            break;
        }
        case kEventTab: {
            auto* event = atcArray_ ? dynamic_cast<PartAct*>(atcArray_->objectAtIndex(row)) : nullptr;
            if (!event) return;
            cell->setTitle(textOf(event->getName()));
            cell->setNewstartSprite(GXOtherTaskCell::kMarkerEvent, event->getOpen());
            cell->setInfo(textOf(event->getTimeInfo()));
            break;
        }
        default:
            break;
    }
}

void GXFightLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) { touchRow(cell->getIdx()); }

// Acts on a row for a real tap and for the tutorial alike. The row is kept so that layerDidAppear
// can refresh just that cell afterwards.
void GXFightLayer::touchRow(int row) {
    selectedRow = row;
    GXFightHub& hub = GXFightHub::current();
    switch (selectedSegment) {
        case kStoryTab:
            if (auto* area =
                    areasArray_ ? dynamic_cast<Part*>(areasArray_->objectAtIndex(size_t(row))) : nullptr)
                hub.goFithtSecondListWithData(row != GXUser::sharedInstance()->getPart1() ? 1 : 0, area, 0,
                                              row);
            break;
        case kEventTab:
            if (auto* event =
                    atcArray_ ? dynamic_cast<PartAct*>(atcArray_->objectAtIndex(size_t(row))) : nullptr)
                hub.goFithtSecondListWithData(event->getOpen(), event, 2, row);
            break;
        case kDungeonTab:
            if (auto* copy =
                    paryCopys_ ? dynamic_cast<PartCopy*>(paryCopys_->objectAtIndex(size_t(row))) : nullptr) {
                // Set before the request goes out: until it is answered, userDataUpdate holds back
                // the base class's update.
                fightPending = true;
                hub.setActionPointDisplayFrozen(true);
                postURLWithTag("fight/part_copy",
                               "part_id=" + std::to_string(copy->getTheid()) +
                                   "&ver=" + GXBuildSettings::shared().getClientVersion(),
                               kFightTag);
            }
            break;
        default:
            break;
    }
}

// Stores the raw answer of the story and dungeon lists, told apart by tags "0" and "1"; other tags
// are ignored. An answer without partdata is not saved, so it can't replace a usable list.
void GXFightLayer::cacheData(engine::HttpResponse* response, const std::string& body) {
    std::string tag = response ? response->getRequestTag() : std::string();
    if (tag != "0" && tag != "1") return;
    if (JsonValue::parse(body)["partdata"].isNull()) return;
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey(tag == "0" ? kStoryCacheKey : kDungeonCacheKey, body);
    settings.flush();
}

// Splits answers by request tag: a fight answer opens the fight and returns early, before the
// action-point display is released; anything else is treated as a list.
void GXFightLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    fightPending = false;
    GXFightHub& hub = GXFightHub::current();
    std::string tag = response ? response->getRequestTag() : std::string();
    if (tag == kFightTag) {
        if (!value["fight"].isNull()) {
            GXGuideHub& guide = GXGuideHub::current();
            // The guide is hidden before the fight scene is pushed. The flag is set only by
            // tutorial step 24, so ordinary fights leave the guide alone.
            if (guideHideOnFight) guide.hiddenGuide();
            GXFightScene::pushWithAnswer(value);
            // The delay runs on the hub's overlay: the next step shows once the fight is over.
            if (guideHideOnFight) guide.lazyNextGuide();
            guideHideOnFight = false;
            scheduleOnce(&GXFightLayer::userDataUpdateLater, 1.5f);
        }
        // Only kept here; layerDidAppear shows it and empties it.
        if (!value.isNull()) fightMsg = value["fight_msg"].getString();
        scheduleOnce(&GXFightLayer::layerDidAppearLater, 2.0f);
        return;
    }
    hub.setActionPointDisplayFrozen(false);
    // atoi reads the leading digits, so a list's tag has to begin with its tab number. A missing
    // response gives an empty tag, which reads as 0.
    processSegmentData(value, std::atoi(tag.c_str()), true);
    GXGuideHub& guide = GXGuideHub::current();
    if (guideAdvanceOnList) {
        guideAdvanceOnList = false;
        guide.nextGuide();
    }
    guide.answerOnChannel(GXGuideHub::kStageList);
}

void GXFightLayer::processNetStateWith(JsonValue value) {
    GXBaseLayer::processNetStateWith(value);
    fightPending = false;
    // A refused dungeon fight leaves the step as it was: the player taps it again.
    guideHideOnFight = false;
    GXFightHub& hub = GXFightHub::current();
    hub.setActionPointDisplayFrozen(false);
    const int status = value["ok"].getInt();
    // The status travels with the alert, and the click handler below uses the alert's tag to
    // choose between two segments of the hub's tab 2.
    if (status == 2 || status == 3)
        GXAlertLayer::showInLayer(hub.alertHost(), value["msg"].getString(), nullptr, "确定", this, status);
}

void GXFightLayer::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    const int tag = alert ? alert->getTag() : 0;
    if (index == 1 && tag == 2)
        GXFightHub::current().goSegmentLayer(2, 1);
    else if (index == 1 && tag == 3)
        GXFightHub::current().goSegmentLayer(2, 2);
    else
        GXBaseLayer::alertLayerClickedButtonAtIndex(alert, index);
}

// Brings the list up to date on return. With unchanged progress only the last touched cell is
// redrawn, for instance for its remaining tries; changed progress can alter the number of rows and
// the marker, so the whole table is reloaded.
void GXFightLayer::layerDidAppear() {
    if (tableView && (selectedSegment == kStoryTab || selectedSegment == kDungeonTab)) {
        int progress = progressOf(selectedSegment);
        if (progress == shownProgress) {
            // selectedRow may be unset or lie beyond the rows of the present tab, so it is checked
            // against both ends.
            if (selectedRow >= 0 && unsigned(selectedRow) < numberOfCellsInTableView(tableView))
                tableView->updateCellAtIndex(unsigned(selectedRow));
        } else {
            shownProgress = progress;
            tableView->reloadData();
        }
    }
    GXFightHub::current().showFightFinishAward();
    if (!fightMsg.empty()) {
        // Shown once: later returns to the screen do not repeat it.
        GXAlertLayer::showInLayer(GXFightHub::current().alertHost(), fightMsg);
        fightMsg.clear();
    }
}

// Releases the display in every case, but leaves the base update out while a fight request is
// unanswered.
void GXFightLayer::userDataUpdate() {
    GXFightHub::current().setActionPointDisplayFrozen(false);
    if (!fightPending) GXBaseLayer::userDataUpdate();
}

void GXFightLayer::onEnter() {
    GXSegmentTableLayer::onEnter();
    GXGuideHub::current().registerGuideScreen(this);
}

// Carries out a tutorial step on this screen. Steps 1 and 24 need their own tab with at least one
// row; otherwise they return and the guide stays where it is.
void GXFightLayer::guideAction(int step) {
    engine::log("guideAction=%d", step);
    GXGuideHub& guide = GXGuideHub::current();
    const bool rows = tableView && numberOfCellsInTableView(tableView) > 0;
    switch (step) {
        case 0:
        case 25: guide.nextGuide(); break;
        case 1:
            if (selectedSegment != kStoryTab || !rows) return;
            touchRow(0);
            guide.lazyNextGuide();
            break;
        case 23:
            // Set before the tab changes, because the list answer that follows consumes it to move
            // the guide on. The dungeon tab sends a request even with a saved list, so there is an
            // answer to wait for.
            guideAdvanceOnList = true;
            setDidSelectedSegmentIndex(kDungeonTab);
            break;
        case 24:
            if (selectedSegment != kDungeonTab || !rows) return;
            // Must precede touchRow, which posts the fight. The guide advances once the answer
            // holds a fight, and a refusal resets the flag.
            guideHideOnFight = true;
            touchRow(0);
            break;
        case 26:
            guide.setTabBarSelected(2);
            guide.lazyNextGuide();
            break;
        default: break;
    }
}
