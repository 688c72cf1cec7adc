/*
 * Lays out the zodiac ranking screen and feeds its table. layoutSubLayers builds the frame, title,
 * footer and table; an answer then refreshes the notice, replaces the list and reloads the rows. A
 * touched member comes back from its cell as an index, which selectedsubLayerWithCell resolves to
 * a uid through the same list and hands to the opener.
 */
#include "Arena/GXSignRankListLayer.h"

#include "Arena/GXSignRankListCell.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Model/SignRank.h"
#include "Model/User.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr engine::Rect kFrameImage{0, 0, 640, 650};
constexpr engine::Rect kFrameCentre{5, 5, 630, 640};
constexpr float kFrameShorter = 20;
constexpr float kListShorter = 40;
constexpr engine::Point kFooterInset{12, 24};
constexpr int kOverListZ = 1;

}  // namespace

void GXSignRankListLayer::layoutSubLayers() {
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    if (auto* frame = engine::Scale9Sprite::create("cardImage/card_bg3.png", kFrameImage, kFrameCentre)) {
        frame->setContentSize({W, H - kFrameShorter});
        frame->setAnchorPoint({0, 1});
        frame->setPosition(0, H);
        addChild(frame);
    }
    // Stays 0 when the plate picture is missing; the title is then centred on the top edge and the
    // table starts right there.
    float plateHeight = 0;
    if (engine::Sprite* plate = engine::Sprite::create("cardImage/title_bg_2.png")) {
        plate->setAnchorPoint({0, 1});
        plate->setPosition(0, H);
        addChild(plate, kOverListZ);
        plateHeight = plate->getContentSize().height;
    }
    titleLabel = engine::Label::create(kTitle, "Helvetica-Bold", 30);
    titleLabel->setPosition(W / 2, H - plateHeight / 2);
    addChild(titleLabel, kOverListZ);

    footerLabel = engine::Label::create("", "Helvetica-Bold", 20);
    footerLabel->setAnchorPoint({1, 0});
    footerLabel->setPosition(W - kFooterInset.x, kFooterInset.y);
    addChild(footerLabel, kOverListZ);

    // With a height of 900 and a plate of 60 the table is 800 high and hangs from 840, which
    // leaves a strip of 40 at the bottom for the footer.
    initTableViewWith({W, H - plateHeight - kListShorter});
    tableView->setAnchorPoint({0.5f, 1});
    // The anchor has to count here, so that the position below names the middle of the table's top
    // edge.
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setPosition(W / 2, H - plateHeight);
}

void GXSignRankListLayer::postURL(const std::string& path, const std::string& params) {
    postURLWithTag(path, params, "0");
}

void GXSignRankListLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    // The envelope has already taken the answer's arena record.
    Athletics* arena = GXUser::sharedInstance()->getArenaData();
    // The footer and the table are checked because an answer may come before layoutSubLayers has
    // built them; the list is stored all the same.
    if (footerLabel) footerLabel->setString(arena && arena->getNotice() ? arena->getNotice()->getCString() : "");
    if (!value.has("rank_list")) return;  // the list stays as it was
    setDatas(ModelDataTool::initSignRankArrayWithJsonBoxValue(value["rank_list"]));
    if (tableView) tableView->reloadData();
}

engine::Size GXSignRankListLayer::cellSizeForTable(engine::TableView* table) {
    return {table->getViewSize().width, kRowHeight};
}

unsigned GXSignRankListLayer::numberOfCellsInTableView(engine::TableView*) {
    return getDatas() ? static_cast<unsigned>(getDatas()->count()) : 0;
}

engine::TableViewCell* GXSignRankListLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXSignRankListCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXSignRankListCell::create();
        cell->setContentSize(cellSizeForTable(table));
        cell->initSubLayer();
        // Set once at creation; a reused cell still has this layer as its delegate.
        cell->setCellDelegate(this);
    }
    cell->setSignRank(static_cast<SignRank*>(getDatas()->objectAtIndex(idx)));
    return cell;
}

void GXSignRankListLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) {
    GXSounds::playClick();
    // The row is checked against the list as it is now, which an answer may have replaced since
    // the cell was filled. In the cast to size_t a negative row would become huge and fail the
    // check as well.
    if (!getDatas() || static_cast<size_t>(cell->getIdx()) >= getDatas()->count()) return;
    engine::Array* members = static_cast<SignRank*>(getDatas()->objectAtIndex(static_cast<unsigned>(cell->getIdx())))->getMember();
    // The sign is tested before the cast to unsigned, and the upper bound keeps a touch from
    // reading past a shorter member list.
    if (!members || index < 0 || static_cast<unsigned>(index) >= members->count()) return;
    const int uid = static_cast<User*>(members->objectAtIndex(static_cast<unsigned>(index)))->getUid();
    // Uid 0 stands for no player, so there is no card to open.
    if (uid == 0) return;
    if (memberOpener) memberOpener(uid);
    else engine::log("GXSignRankListLayer: no opener for the card of player %d", uid);
}
