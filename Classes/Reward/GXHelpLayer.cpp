#include "Reward/GXHelpLayer.h"

#include "Framework/GXBaseTableViewCell.h"
#include "Framework/GXTableView.h"
#include "Model/ModelDataTool.h"
#include "Model/Skill.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr int kTitleTag = 1;
constexpr int kTextTag = 2;
constexpr float kTextTop = 70;  // the text starts this far below the row's top
// Below the text: the text's own top offset, the title above it and a margin.
constexpr float kRowExtra = 110;

std::string text(const engine::String* value) { return value ? value->getString() : std::string(); }

// A help row: a dotted line, the entry's title and its text.
GXBaseTableViewCell* helpCell(engine::Size size) {
    auto* cell = GXBaseTableViewCell::create();
    cell->setContentSize(size);
    const float w = size.width, h = size.height;
    if (engine::Sprite* line = engine::Sprite::create("homeImage/line_dotted.png")) {
        line->setPosition(w * 0.5f, line->getContentSize().height * 0.5f);
        cell->addChild(line);
    }
    auto* title = engine::Label::create("", "Helvetica-Bold", 26, {w - 40, 60}, engine::TextHAlignment::Left,
                                        engine::TextVAlignment::Top);
    title->setColor({0, 0, 0});
    title->setAnchorPoint({0, 1});
    title->setPosition(20, h - 20);
    cell->addChild(title, 0, kTitleTag);
    auto* body = engine::Label::create("", "Helvetica", 24, {w - 40, 0}, engine::TextHAlignment::Left,
                                       engine::TextVAlignment::Top);
    body->setColor({0, 0, 0});
    body->setAnchorPoint({0, 1});
    body->setPosition(20, h - kTextTop);
    cell->addChild(body, 0, kTextTag);
    return cell;
}

}  // namespace

void GXHelpLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    if (value.isNull() || value["help_list"].isNull()) return;
    setDatas(ModelDataTool::initSkillSArrayWithJsonBoxValue(value["help_list"]));
    tableView->reloadData();
}

engine::Size GXHelpLayer::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    const float w = getContentSize().width;
    auto* entry = getDatas() && idx < getDatas()->count() ? dynamic_cast<Skill*>(getDatas()->objectAtIndex(idx)) : nullptr;
    // Measured at the text box's width (the row's less its margins), so that no line of the
    // text is cut off or runs into the next row.
    return {w, GXBaseTableViewCell::getHeightWithContent(entry ? text(entry->getContent()) : "", w - 40) + kRowExtra};
}

unsigned GXHelpLayer::numberOfCellsInTableView(engine::TableView*) {
    return getDatas() ? static_cast<unsigned>(getDatas()->count()) : 0;
}

engine::TableViewCell* GXHelpLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // Rows differ in height: each is built for its own.
    GXBaseTableViewCell* cell = helpCell(tableCellSizeForIndex(table, idx));
    auto* entry = dynamic_cast<Skill*>(getDatas()->objectAtIndex(idx));
    if (!entry) return cell;
    static_cast<engine::Label*>(cell->getChildByTag(kTitleTag))->setString(text(entry->getTitle()));
    static_cast<engine::Label*>(cell->getChildByTag(kTextTag))->setString(text(entry->getContent()));
    return cell;
}
