/*
 * Shows two materials side by side as menu buttons, each with a check mark. The two pictures, the
 * menu and the marks are built once, and setMaterials then refreshes each side through
 * showMaterial, so a reused cell carries nothing visible over from its former row. A press leaves
 * the cell as a tag sent to the delegate.
 */
#include "Growth/GXUpgradeCardCell.h"

#include "Card/GXCardBt.h"
#include "Growth/GXUpgradItem.h"
#include "Model/Equip.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"

void GXUpgradeCardCell::initSubLayer() {
    // setMaterials calls this on each refresh, and an existing menu means the parts are there. If
    // a picture could not be loaded menu_ stays null, and the next call tries again.
    if (menu_) return;
    const engine::Size size = getContentSize();
    left_ = GXUpgradItem::create();
    right_ = GXUpgradItem::create();
    if (!left_ || !right_) return;
    // One picture serves both the normal and the pressed state. The tag is captured by value, so
    // each button keeps its own after this function returns.
    auto item = [this](GXUpgradItem* picture, int tag, engine::Point anchor, float x) {
        auto* button = engine::MenuItemSprite::create(picture, picture,
                                                      [this, tag](engine::Ref*) { notifyDelegate(tag); });
        button->setTag(tag);
        button->setAnchorPoint(anchor);
        button->setPosition(x, getContentSize().height / 2);
        return button;
    };
    engine::MenuItem* leftItem = item(left_, kLeftTag, {0, 0.5f}, 0);
    menu_ = buttonMenu(leftItem);
    menu_->addChild(item(right_, kRightTag, {1, 0.5f}, size.width));
    addChild(menu_);
    leftMark_ = engine::Sprite::create(kMark);
    rightMark_ = engine::Sprite::create(kMark);
    if (leftMark_) {
        // Measured from the left picture's right edge, while the right mark is measured from the
        // cell's right edge, where that picture ends.
        leftMark_->setPosition(left_->getContentSize().width - kMarkInset, size.height / 2);
        addChild(leftMark_, 2);
    }
    if (rightMark_) {
        rightMark_->setPosition(size.width - kMarkInset, size.height / 2);
        addChild(rightMark_, 2);
    }
}

// Visibility is settled before the early return, so an empty side loses its button and its mark;
// the old texts and face stay in the hidden picture.
void GXUpgradeCardCell::showMaterial(int tag, Equip* material, int kind) {
    GXUpgradItem* item = getItem(tag);
    engine::Sprite* mark = getMark(tag);
    if (auto* button = menu_ ? menu_->getChildByTag(tag) : nullptr) button->setVisible(material != nullptr);
    if (mark) mark->setVisible(material && material->getSelected());
    if (!item || !material) return;
    item->setTexts(material->getName() ? material->getName()->getString() : std::string(),
                   material->getExp());
    item->setRightSpriteWithSprite(GXCardBt::createCardBtWithType(
        kind, material->getSort(), material->getIco(), material->getLevel(), material->getStar(), 0, false));
}

// With five materials in pairs, the third row gets nullptr on the right and shows only its left
// half.
void GXUpgradeCardCell::setMaterials(Equip* left, Equip* right, int kind) {
    initSubLayer();
    showMaterial(kLeftTag, left, kind);
    showMaterial(kRightTag, right, kind);
}
