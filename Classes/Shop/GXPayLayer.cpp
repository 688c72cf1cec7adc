/*
 * Runs a purchase list from server data to the platform's pay call and back. netJsonDataProcess
 * stores the packs, the rewards and the VIP step, fixes the number of header rows and reloads the
 * table. The table callbacks turn a row index into a banner or a pack by means of headerRows, so
 * that value and products must be set before a reload. A pack's button comes back through
 * selectedsubLayerWithCell to payProductWithPay, while a success notification goes to
 * updatePaySuccess, which redraws only the VIP banner.
 */
#include "Shop/GXPayLayer.h"

#include <cstdio>

#include "Card/GXCardBt.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Model/Commerce.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Model/Server.h"
#include "Platform/GXNavite.h"
#include "Reward/GXRewardCell.h"
#include "Shop/GXShopScreenFrame.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/FileUtils.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr const char* kPaySuccess = "In_app_get_product_success";
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr engine::Color3B kDescriptionColour{215, 12, 0};

std::string textOf(const engine::String* text) { return text ? text->getString() : std::string(); }

// The VIP badge picture, only when the content has it (no fallback picture for VIP levels).
engine::Sprite* vipBadge(int level) {
    // A level of 3 gives "homeImage/vip/ico_vip3.png". The file is looked up first, so a level
    // without a picture ends in a log line and nullptr, which the banner row passes on as no
    // badge.
    char file[64];
    std::snprintf(file, sizeof file, "homeImage/vip/ico_vip%d.png", level);
    if (!engine::FileUtils::shared().isFileExist(file)) {
        engine::logAt(engine::LogLevel::Warning, "pay: no VIP badge %s", file);
        return nullptr;
    }
    return engine::Sprite::create(file);
}

}  // namespace

int GXPayLayer::liveLayers = 0;

bool GXPayLayer::init() {
    if (!GXBaseTableLayer::init()) return false;
    ++liveLayers;
    return true;
}

GXPayLayer::~GXPayLayer() {
    --liveLayers;
    // The observer's lambda holds a bare this, so it has to be gone before the object is, or a
    // later notification would call into a dead layer.
    engine::NotificationCenter::shared().removeAllObservers(this);
}

Pay* GXPayLayer::getCurrentPack() const { return dynamic_cast<Pay*>(currentPack.get()); }

// --- layout ------------------------------------------------------------------------------------

void GXPayLayer::initLayer() {
    titleLabel = GXShopScreenFrame::add(this, "cardImage/card_bg3.png", "充 值").title;
    backButton = GXShopScreenFrame::addBackButton(this, [this] { backClick(); });
    initSubLayerView();
}

void GXPayLayer::initSubLayerView() {
    const engine::Size size = getContentSize();
    initTableViewWith({size.width - 26, size.height - 102});
    tableView->setAnchorPoint({0.5f, 1});
    // With the anchor in force, the position below means the list's top centre. The top lies 66
    // under the layer's top and the height is 102 less than the layer's, which leaves 36 free at
    // the bottom.
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setPosition(size.width / 2, size.height - 66);
    headerRows = 1;
    // A notification object that is not a Dictionary becomes null in the cast, and
    // updatePaySuccess ignores null.
    engine::NotificationCenter::shared().addObserver(this, kPaySuccess, [this](engine::Ref* object) {
        updatePaySuccess(dynamic_cast<engine::Dictionary*>(object));
    });
}

void GXPayLayer::backClick() {
    if (!markClosed()) return;
    if (GXLayerDelegate* hub = getLayerDelegate()) hub->backClick(this);
}

// --- rows ------------------------------------------------------------------------------------

size_t GXPayLayer::packCount() const { return products ? products->count() : 0; }

unsigned GXPayLayer::numberOfCellsInTableView(engine::TableView*) {
    // Without packs there are no rows at all, banners included.
    return packCount() == 0 ? 0 : static_cast<unsigned>(headerRows + packCount());
}

engine::Size GXPayLayer::tableCellSizeForIndex(engine::TableView* table, unsigned idx) {
    const float width = table->getViewSize().width;
    // The VIP banner is the last header row, so it is tested before the general header test. With
    // two header rows, row 0 is the first-purchase banner and row 1 the VIP banner; with one, row
    // 0 is the VIP banner.
    if (idx == vipBannerRow()) return {width, kVipBannerHeight};
    if (static_cast<int>(idx) < headerRows) return {width, kFirstBannerHeight};
    return {width, kPackRowHeight};
}

engine::TableViewCell* GXPayLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXRewardCell*>(table->dequeueCell());
    // A reused cell keeps the form it was built with: only the same row may take it again.
    if (!cell || cell->rowKey != static_cast<int>(idx)) {
        cell = GXRewardCell::create();
        cell->setContentSize(tableCellSizeForIndex(table, idx));
        cell->rowKey = static_cast<int>(idx);
        if (static_cast<int>(idx) < headerRows) {
            cell->vipLayer();
        } else {
            cell->productLayer();
        }
    }
    if (idx == vipBannerRow()) {
        cell->setBackSpriteWithFile("homeImage/adv/banner_pay_1.png");
        // Without a next step the text and the badge are set to nothing instead of being skipped,
        // because a reused cell may still show the earlier step.
        cell->getVipLabel()->setString(nextVip > 0 ? nextVipInfo : std::string());
        cell->getVipLabel()->setColor(kBlack);
        cell->setPayVip(nextVip > 0 ? vipBadge(nextVip) : nullptr);
        return cell;
    }
    if (static_cast<int>(idx) < headerRows) {
        cell->setBackSpriteWithFile("homeImage/adv/banner_pay_2.png");
        return cell;
    }
    // Header rows have returned by now, so the unsigned subtraction cannot go below zero. With two
    // header rows, row 2 shows pack 0.
    auto* pack = dynamic_cast<Pay*>(products->objectAtIndex(idx - headerRows));
    if (!pack) return cell;
    cell->setDelegate(this);
    if (GXItemSprite* button = cell->getProductButton()) {
        engine::Label* caption = button->getTitleLabel();
        caption->setString("充" + std::to_string(pack->getPrice()) + "元");
        caption->setPositionY(button->getContentSize().height / 2 + 2);
    }
    cell->rightSpriteWithGXCardBt(GXCardBt::createCardBtWithType(4, 1, kFaceCardIco, 0, 0, 0, false), false);
    cell->getTitleLabel()->setString("晶石 x" + std::to_string(pack->getVMoney2()));
    cell->getTitleLabel()->setColor(kBlack);
    cell->getStateLabel()->setColor(kDescriptionColour);
    cell->setPricePointWithData(std::to_string(pack->getPrice()), textOf(pack->getDesc()));
    return cell;
}

void GXPayLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    // Only the VIP banner answers to a touch on the row itself; a pack is bought through its
    // button, which arrives in selectedsubLayerWithCell.
    if (!cell || cell->getIdx() != static_cast<int>(vipBannerRow())) return;
    if (rewardFloatOpener) rewardFloatOpener(datas.get());
}

void GXPayLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    if (!cell || tag != GXRewardCell::kCollectTag) return;
    GXSounds::playClick();
    // The row a cell shows may have changed since it was built; only a pack row buys.
    const int pack = cell->getIdx() - headerRows;
    // With two header rows a cell at index 1 gives -1 and is refused; index 4 gives pack 2.
    if (pack < 0 || static_cast<size_t>(pack) >= packCount()) return;
    payProductWithPay(dynamic_cast<Pay*>(products->objectAtIndex(static_cast<size_t>(pack))));
}

void GXPayLayer::payProductWithPay(Pay* pack) {
    // Stored before the checks, so getCurrentPack names the last pack asked for even when the
    // purchase is dropped below.
    currentPack = pack;
    Server* server = GXUser::sharedInstance()->getServer();
    if (!pack || !server || !server->getServerId()) {
        engine::log("pay failed. curProduct or server is null");
        return;
    }
    GXNavite::getInstance()->pay(pack->getPrice(), server->getServerId()->getString());
}

// --- answers and notifications ---------------------------------------------------------------

void GXPayLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    if (response && response->getRequestTag() == kIgnoredTag) return;
    if (value.isNull()) return;
    // Each key is optional: what an answer leaves out keeps its earlier value.
    if (value.has("award_list")) datas = ModelDataTool::initAwardsArrayWithJsonBoxValue(value["award_list"]);
    if (value.has("pay_list")) products = ModelDataTool::initPayArrayWithJsonBoxValue(value["pay_list"]);
    if (value.has("is_first")) isFirst = value["is_first"].getInt();
    // Worked out anew from the stored flag and before the reload, since the row count, heights and
    // cells all depend on it.
    headerRows = isFirst == 1 ? 2 : 1;
    // Level and text are taken only as a pair. A level of 0 or a missing text leaves the stored
    // step alone.
    if (value.has("next_vip") && value["next_vip"].getInt() != 0 && value.has("next_vip_info")) {
        nextVip = value["next_vip"].getInt();
        nextVipInfo = value["next_vip_info"].getString();
    }
    if (tableView) tableView->reloadData();
}

void GXPayLayer::updatePaySuccess(engine::Dictionary* next) {
    if (!next) return;
    auto* info = dynamic_cast<engine::String*>(next->objectForKey("vipinfo"));
    auto* level = dynamic_cast<engine::Integer*>(next->objectForKey("vipLelve"));
    // Unlike the list answer, a notification replaces both values: a missing text becomes empty
    // and a missing level 0, which clears the banner.
    nextVipInfo = textOf(info);
    nextVip = level ? level->getValue() : 0;
    // The notification may come before the list: the values wait for the banner's row.
    if (tableView && vipBannerRow() < numberOfCellsInTableView(tableView)) tableView->updateCellAtIndex(vipBannerRow());
}
