/*
 * Lists the stages of a story area or an event and carries a touched stage through its fight.
 * touchStage sends the request and sets fightPending; the answer either pushes a fight scene or
 * hands dialogue and fight to the hub, while a refusal may raise an alert whose tag selects where
 * its button leads. The talk-finished notification then schedules the refresh or, for a completed
 * frontier area, pops the list. passLevel (0 for the frontier area, 1 for a passed one) decides
 * how many rows show and how they are refreshed.
 */
#include "Fight/GXFightSecLevelLayer.h"

#include <algorithm>
#include <cstdint>

#include "Card/GXCardBt.h"
#include "Fight/GXFightHub.h"
#include "Fight/GXFightScene.h"
#include "Fight/GXOtherTaskCell.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXTableView.h"
#include "Guide/GXGuideHub.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Model/Team.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/support/NotificationCenter.h"

namespace {

std::string textOf(const engine::String* text) {
    return text ? text->getString() : std::string();
}

}  // namespace

GXFightSecLevelLayer* GXFightSecLevelLayer::createWithData(int passLevel, Part* part, int partType,
                                                           int currentLevel) {
    // create() runs init before the part and its type are set, so init can't depend on them; the
    // title is filled in here and the table's direction is chosen in layoutSubLayers.
    auto* layer = create();
    if (!layer) return nullptr;
    layer->setPassLevel(passLevel);
    layer->setPart(part);
    layer->setPartType(partType);
    layer->setcurrentLevel(currentLevel);
    // Story areas and events name their stage screen; other kinds keep the title as it is.
    const std::string name = textOf(part ? part->getName() : nullptr);
    if (partType == kStoryType) layer->titleLabel->setString("闯关-" + name);
    if (partType == kEventType) layer->titleLabel->setString("活动-" + name);
    return layer;
}

bool GXFightSecLevelLayer::init() {
    if (!GXSegmentTableLayer::init()) return false;
    titleLabel = engine::Label::create("", "Helvetica-Bold", 30);
    titleLabel->setAnchorPoint({0, 0.5f});
    titleLabel->setPosition(40, getContentSize().height - 264);
    addChild(titleLabel, 5);
    // The callback holds a bare pointer to this layer, so the observer must be removed before the
    // layer is destroyed.
    engine::NotificationCenter::shared().addObserver(this, kTalkAllFinish,
                                                     [this](engine::Ref*) { updateDateToUIWithJsonValue(); });
    // The header holds one item, the way back, at its right end.
    setSegmentAlignment(kSegmentRight);
    auto* back = engine::MenuItemImage::create(kBackImage, kBackImage);
    auto* tabs = engine::Array::create();
    if (back) tabs->addObject(back);
    setItemsWithCCArray(tabs);
    return true;
}

GXFightSecLevelLayer::~GXFightSecLevelLayer() {
    stopObserving();
}

void GXFightSecLevelLayer::stopObserving() {
    engine::NotificationCenter::shared().removeAllObservers(this);
}

void GXFightSecLevelLayer::layoutSubLayers() {
    GXSegmentTableLayer::layoutSubLayers();
    titleLabel->setPosition(40, getContentSize().height - 264);
    if (!tableView) return;
    // The fill order depends on partType and has to be in place before the reload lays out the
    // rows.
    tableView->setVerticalFillOrder(partType == kEventType ? engine::VerticalFillOrder::TopDown
                                                           : engine::VerticalFillOrder::BottomUp);
    tableView->reloadData();
}

void GXFightSecLevelLayer::segmentSelectedClick(int) {
    // Observing ends before the pop, so a later notification can't make a closed list pop the hub
    // again, even if something still retains it.
    stopObserving();
    GXFightHub::current().popLayer();
}

size_t GXFightSecLevelLayer::stageCount() const {
    return stages() ? stages()->count() : 0;
}

bool GXFightSecLevelLayer::hasInfoRow() const {
    return partType == kEventType && part_ && !textOf(part_->getInfo()).empty();
}

// An event shows its stages plus an optional description row, and a passed area shows all its
// stages. The frontier area shows the finished stages and the next one: with 10 stages and a
// progress of 3 that makes 4 rows, and with a progress of 10 the limit is 10.
unsigned GXFightSecLevelLayer::numberOfCellsInTableView(engine::TableView*) {
    if (partType == kEventType) return unsigned(stageCount() + (hasInfoRow() ? 1 : 0));
    if (passLevel == 1) return unsigned(stageCount());
    // The progress comes from the server: wider than int for the + 1, and never below 0 rows.
    const int64_t rows = std::min<int64_t>(int64_t(stageCount()), int64_t(GXUser::sharedInstance()->getPart1Sub()) + 1);
    return unsigned(std::max<int64_t>(rows, 0));
}

engine::Size GXFightSecLevelLayer::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    // Stage rows come first, so an index at or past stageCount can only be the description row.
    return {getContentSize().width, idx >= stageCount() ? kInfoRowHeight : kRowPitch};
}

engine::TableViewCell* GXFightSecLevelLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    const float W = getContentSize().width;
    if (idx >= stageCount()) {
        // The event's description, under its stages.
        auto* cell = GXBaseTableViewCell::create();
        cell->setContentSize({W, kInfoRowHeight});
        auto* info = engine::Label::create(textOf(part_->getInfo()), "Helvetica-Bold", 20,
                                           {W - 32, kInfoRowHeight - 20}, engine::TextHAlignment::Left,
                                           engine::TextVAlignment::Top);
        info->setAnchorPoint({0, 1});
        // The label hangs from its top left corner: 350 down to 10 in a row 360 high, with 16 free
        // on each side.
        info->setPosition(16, 350);
        cell->addChild(info, 1, kInfoLabelTag);
        return cell;
    }
    // The table may hand back a used description cell; the cast turns that into null and a stage
    // cell is made instead.
    auto* cell = dynamic_cast<GXOtherTaskCell*>(table->dequeueCell());
    if (!cell) cell = GXOtherTaskCell::createWithWidth(W);
    cell->setTag(int(idx));
    // A reused cell still carries its former stage, so it is emptied before the early return below
    // can hand it out.
    cell->clearContent();
    auto* stage = dynamic_cast<Part*>(stages()->objectAtIndex(idx));
    if (!stage) return cell;
    if (stage->getName()) cell->setTitle(stage->getName()->getString());
    cell->setRightFaceSprite(
        GXCardBt::createCardBtWithType(1, stage->getSort(), stage->getIco(), 0, stage->getStar(), 0, false));
    cell->setCost(stage->getAp());
    if (partType == kEventType) {
        if (auto* event = dynamic_cast<PartAct*>(stage)) {
            cell->setTriesLeft(event->getTimes());
            cell->setMenuItemWithArray(event->getAward());
        }
        cell->setNewstartSprite(GXOtherTaskCell::kMarkerEvent, passLevel);
    } else {
        // The progress is also the index of the next stage to beat: at 3, row 3 gets the marker.
        // Passed areas have no such row.
        bool frontier = passLevel == 0 && int(idx) == GXUser::sharedInstance()->getPart1Sub();
        cell->setNewstartSprite(GXOtherTaskCell::kMarkerStory, frontier ? 1 : 0);
    }
    return cell;
}

void GXFightSecLevelLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    touchStage(cell->getIdx());
}

void GXFightSecLevelLayer::touchStage(int row) {
    // One fight at a time: a second touch is ignored until the answer or a refusal clears
    // fightPending. The range check also turns away the event's description row, which has no
    // stage behind it.
    if (fightPending || isRequestPending() || row < 0 || size_t(row) >= stageCount()) return;
    auto* stage = dynamic_cast<Part*>(stages()->objectAtIndex(size_t(row)));
    if (!stage) return;
    selectedRow = row;
    fightPending = true;
    // The display stays frozen until layerDidAppear, or processNetStateWith after a refusal,
    // releases it.
    GXFightHub::current().setActionPointDisplayFrozen(true);
    postURLWithTag(partType == kEventType ? "fight/part_act" : "fight/part_normal",
                   "part_id=" + std::to_string(stage->getTheid()) +
                       "&ver=" + GXBuildSettings::shared().getClientVersion(),
                   "4");
}

void GXFightSecLevelLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    // Cleared before the checks, so an answer without a usable fight doesn't block further
    // touches.
    fightPending = false;
    if (value["ok"].getInt() != 1 || value["fight"].isNull()) return;
    GXFightHub& hub = GXFightHub::current();
    // The overlay stays hidden over the dialogue and the fight, until the list reappears.
    if (guideTouched) GXGuideHub::current().hiddenGuide();
    engine::Array* after = value["script2"].isNull()
                               ? nullptr
                               : ModelDataTool::initScriptArrayWithJsonBoxValue(value["script2"]);
    if (value["script1"].isNull()) {
        if (after) hub.setScript2Array(after);
        GXFightScene::pushWithAnswer(value);
    } else {
        engine::Array* before = ModelDataTool::initScriptArrayWithJsonBoxValue(value["script1"]);
        hub.setScript1Array(before);
        hub.setScript2Array(after);
        // The fight and its flag are handed over before the dialogue starts, because the hub goes
        // on to the fight from them.
        hub.setFightData(ModelDataTool::initFightWithJsonBoxValue(value["fight"]));
        hub.setFightAfterScript(true);
        hub.goPlayScriptWith(before);
        hub.setScript1Array(nullptr);
    }
    // Only the model changes here; the cell shows the new number of tries when the list is
    // refreshed. Story stages are not PartAct, so the cast passes over them.
    if (value.has("part_id") && value.has("thistimes")) {
        const int id = value["part_id"].getInt();
        for (size_t i = 0; i < stageCount(); ++i) {
            auto* event = dynamic_cast<PartAct*>(stages()->objectAtIndex(i));
            if (event && event->getTheid() == id) event->setTimes(value["thistimes"].getInt());
        }
    }
}

void GXFightSecLevelLayer::processNetStateWith(JsonValue value) {
    GXBaseLayer::processNetStateWith(value);
    GXFightHub& hub = GXFightHub::current();
    hub.setActionPointDisplayFrozen(false);
    fightPending = false;
    // A refused tutorial fight may be tapped again.
    guideTouched = false;
    const int status = value["ok"].getInt();
    // The tag carries the reason to the alert's click handler: status 2 gives 4 when "go" is 2 and
    // otherwise 2, status 3 gives 3, and other values show no alert here.
    int tag = status == 2 ? (value["go"].getInt() == 2 ? 4 : 2) : status == 3 ? 3 : 0;
    if (tag) GXAlertLayer::showInLayer(hub.alertHost(), value["msg"].getString(), nullptr, "确定", this, tag);
}

void GXFightSecLevelLayer::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    const int tag = alert ? alert->getTag() : 0;
    GXFightHub& hub = GXFightHub::current();
    if (index == 1 && tag == 2) {
        hub.goSegmentLayer(2, 1);
    } else if (index == 1 && tag == 3) {
        hub.goSegmentLayer(2, 2);
    } else if (index == 1 && tag == 4) {
        engine::Array* teams = GXUser::sharedInstance()->getTeams();
        auto* first = teams ? dynamic_cast<Team*>(teams->objectAtIndex(0)) : nullptr;
        // Without a line-up there is no card to level up.
        if (first) hub.goUpdateLevelLayer(1, "type=1&bid=" + std::to_string(first->getBid()));
    } else {
        GXBaseLayer::alertLayerClickedButtonAtIndex(alert, index);
    }
}

// Chooses the refresh by comparing the player's area with this list's. If both are 3, the list
// stays and refreshes after a second. If the frontier list is 3 and the player has moved to 4, the
// area is complete and the list closes. Replaying an area passed earlier only schedules the user
// data update.
void GXFightSecLevelLayer::updateDateToUIWithJsonValue() {
    GXFightHub& hub = GXFightHub::current();
    const int part1 = GXUser::sharedInstance()->getPart1();
    scheduleOnce(&GXFightSecLevelLayer::userDataUpdateLater, 1.0f);
    if (partType == kEventType) {
        scheduleOnce(&GXFightSecLevelLayer::layerDidAppearLater, 1.0f);
    } else if (part1 == currentLevel || passLevel == 0) {
        const bool wasFrontier = passLevel == 0;
        if (currentLevel != part1) passLevel = 1;
        if (wasFrontier && part1 != currentLevel) {
            // The frontier area is done: back to the area list.
            stopObserving();
            // The update runs at once below, so the one scheduled above is dropped.
            unschedule(&GXFightSecLevelLayer::userDataUpdateLater);
            // Popping may release the last other reference to this layer; this one keeps it alive
            // until the method returns.
            engine::RefPtr<GXFightSecLevelLayer> keep = this;
            userDataUpdate();
            layerDidAppear();
            hub.showFightFinishAward();
            hub.popLayer();
            return;
        }
        scheduleOnce(&GXFightSecLevelLayer::layerDidAppearLater, 1.0f);
    }
    hub.showFightFinishAward();
}

void GXFightSecLevelLayer::layerDidAppear() {
    GXFightHub& hub = GXFightHub::current();
    hub.setActionPointDisplayFrozen(false);
    if (guideTouched) {
        // Cleared before the guide moves on, so a second call, such as the delayed one, doesn't
        // advance the tutorial twice.
        guideTouched = false;
        GXGuideHub::current().lazyNextGuide();
    }
    if (!tableView) return;
    // In a passed area the set of rows is fixed, so redrawing the touched one is enough. On the
    // frontier a win can add a row and move the marker, which takes a full reload.
    if (passLevel == 1 && selectedRow >= 0 && unsigned(selectedRow) < numberOfCellsInTableView(tableView)) {
        tableView->updateCellAtIndex(unsigned(selectedRow));
    } else {
        tableView->reloadData();
    }
}

void GXFightSecLevelLayer::userDataUpdate() {
    // Updates are held back while a fight is being asked for.
    if (!fightPending) GXBaseLayer::userDataUpdate();
}

void GXFightSecLevelLayer::onEnter() {
    GXSegmentTableLayer::onEnter();
    GXGuideHub::current().registerGuideScreen(this);
}

void GXFightSecLevelLayer::guideAction(int step) {
    engine::log("guideAction=%d", step);
    GXGuideHub& guide = GXGuideHub::current();
    const unsigned rows = tableView ? numberOfCellsInTableView(tableView) : 0;
    switch (step) {
        case 2:
        case 5:
        case 7: {
            // Steps 2, 5 and 7 play the first, second and third stage. If that row isn't shown
            // yet, nothing is sent and the step stays.
            const unsigned row = step == 2 ? 0 : step == 5 ? 1 : 2;
            if (guideTouched || rows <= row) return;
            guideTouched = true;
            touchStage(int(row));
            guideTouched = fightPending;  // not sent: the step may be tapped again
            break;
        }
        case 3:
        case 4:
        case 6:
        case 8: guide.nextGuide(); break;
        case 9:
            guide.setTabBarSelected(2);
            guide.lazyNextGuide();
            break;
        case 30:
            if (guideTouched || rows == 0) return;
            // The tutorial ends here; the hooks of this fight's return find no overlay.
            guide.finishGuide();
            guideTouched = true;
            // On the frontier the last row shown is the next stage to beat, or the area's final
            // one once all are beaten.
            touchStage(int(rows) - 1);
            guideTouched = fightPending;
            break;
        default: break;
    }
}
