/*
 * Builds a modal panel from top to bottom: the shade, the title, the frame, the list, the footer
 * and the close button, each placed from the measures of the one before. The list then asks the
 * virtual table methods for its rows, which derived floats override, and dequeueCardCell hands
 * them recycled or new card rows. The panel claims the touches that its inner controls leave,
 * until closeClick removes it.
 */
#include "Arena/GXArenaFloatLayer.h"

#include "Card/GXCardCell.h"
#include "Framework/GXCloseButton.h"
#include "Framework/GXTableView.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr float kPlateTop = 40;     // below the screen's top edge
constexpr float kTitleTop = 56;
constexpr float kBottomMargin = 130;  // left free under the frame
constexpr float kListInset = 14;      // from the frame's top to the list's
constexpr float kCloseFromTop = 72;
constexpr int kOverListZ = 1;
constexpr engine::Rect kFrameImage{0, 0, 640, 650};
constexpr engine::Rect kFrameCentre{5, 5, 630, 640};

}  // namespace

bool GXArenaFloatLayer::init() {
    if (!GXBaseTableLayer::init()) return false;
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    addChild(engine::LayerColor::create({0, 0, 0, 153}, W, H));

    titlePlate = engine::Sprite::create("cardImage/title_bg.png");
    float plateHeight = 0;
    if (titlePlate) {
        titlePlate->setAnchorPoint({0.5f, 1});
        titlePlate->setPosition(W / 2, H - kPlateTop);
        titlePlate->setScaleX(0.9f);
        addChild(titlePlate);
        plateHeight = titlePlate->getContentSize().height;
    }
    titleLabel = engine::Label::create(kDefaultTitle, "Helvetica-Bold", 30);
    titleLabel->setAnchorPoint({0.5f, 1});
    titleLabel->setPosition(W / 2, H - kTitleTop);
    addChild(titleLabel);

    // The plate's height moves only the top edge; the bottom edge stays at kBottomMargin. With H =
    // 960 and a plate 60 high, the top is 960 - 40 - 60 + 5 = 865 and the height 735, so the frame
    // ends at 130. Without a plate picture the top rises to 925.
    const float frameTop = H - kPlateTop - plateHeight + 5;
    const engine::Size frameSize{W * 0.9f, H - kPlateTop - plateHeight - kBottomMargin + 5};
    frame = engine::Scale9Sprite::create(getbgFileName(), kFrameImage, kFrameCentre);
    // A plain node stands in when the picture does not load, because the footer below is placed
    // from the frame's position.
    if (!frame) frame = engine::Node::create();
    frame->setContentSize(frameSize);
    frame->setAnchorPoint({0, 1});
    frame->setPosition(W * 0.05f, frameTop);
    addChild(frame);

    // Of the 32 points taken off, kListInset uses 14 above the list, which leaves 18 free below
    // it.
    initTableViewWith({W * 0.87f, frameSize.height - 32});
    tableView->setTouchPriority(kInnerTouchPriority);
    tableView->setAnchorPoint({0.5f, 1});
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setPosition(W / 2, frameTop - kListInset);

    // In the frame's bottom-right corner, which the list's last row reaches when scrolled to
    // the end: the footer is drawn over the list so that the row does not hide it.
    footerLabel = engine::Label::create("", "Helvetica-Bold", 20);
    footerLabel->setAnchorPoint({1, 0});
    footerLabel->setPosition(frame->getPositionX() + frameSize.width - 10, frameTop - frameSize.height + 4);
    addChild(footerLabel, kOverListZ);

    if (engine::ControlButton* close = GXCloseButton::create(this, &GXArenaFloatLayer::closeClick, kInnerTouchPriority)) {
        close->setPosition(W * 0.9f, H - kCloseFromTop);
        addChild(close);
        closeButton = close;
    }

    // Mode, priority and swallowing are settled before touches are switched on, so the float takes
    // its first touch with all three in force.
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Claiming the touch is what lets swallowing work: returning false would pass it on to the screen
// below.
bool GXArenaFloatLayer::onTouchBegan(engine::Touch*) { return true; }

void GXArenaFloatLayer::closeClick(engine::Ref*, engine::ControlEvent) { removeFromParent(); }

engine::Size GXArenaFloatLayer::cellSizeForTable(engine::TableView* table) {
    return {table->getViewSize().width, kRowHeight};
}

unsigned GXArenaFloatLayer::numberOfCellsInTableView(engine::TableView*) { return kDefaultRows; }

engine::TableViewCell* GXArenaFloatLayer::tableCellAtIndex(engine::TableView* table, unsigned) {
    return dequeueCardCell(table, nullptr);
}

GXCardCell* GXArenaFloatLayer::dequeueCardCell(engine::TableView* table, GXTableCellDelegate* delegate) {
    // The cast gives null both when there is no row to reuse and when the row is of another kind;
    // either way a new one is made. Size and highPriority are set before initSubLayer, which
    // builds the row's parts.
    auto* cell = dynamic_cast<GXCardCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXCardCell::create();
        cell->setContentSize({table->getViewSize().width, kCellHeight});
        cell->highPriority = true;
        cell->initSubLayer();
    }
    // Set on reused rows too, since one may come with another delegate. Texts and pictures are not
    // reset here, so the caller has to fill them.
    cell->setCellDelegate(delegate);
    return cell;
}
