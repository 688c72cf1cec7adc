/*
 * Implements the kinds of menu item. The base holds the callback and the enabled and selected
 * flags, and hit tests against its content size. The other kinds show child nodes and copy a
 * child's size into that content size, so the touch area follows what is drawn. Sprite items
 * switch visibility between up to three nodes whenever a flag or image changes, and image items
 * load those nodes from files. Label items wrap one node and grey it while disabled, and font
 * items build that node from font defaults shared by the whole program.
 */
#include "engine/menu/MenuItem.h"

#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace engine {

// --- base item -------------------------------------------------------------------------------

MenuItem* MenuItem::create(MenuCallback callback) { return createAutoreleased<MenuItem>(std::move(callback)); }

bool MenuItem::init(MenuCallback callback) {
    if (!Node::init()) return false;
    // Positions refer to the item's middle, which is what the menu's alignment methods compute.
    setAnchorPoint(Point(0.5f, 0.5f));
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep = this;  // the callback may remove the item
    // The call runs on a copy, so a callback that replaces or clears callback_ does not destroy
    // the function being executed.
    MenuCallback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::hitTest(Point world) const {
    return Rect(Point(), getContentSize()).containsPoint(convertToNodeSpace(world));
}

// Takes a point already in the parent's space, so a menu converts a touch once and each item
// applies only its own transform.
bool MenuItem::hitTestInParent(Point inParent) const {
    return Rect(Point(), getContentSize()).containsPoint(parentToNodeTransform().apply(inParent));
}

// --- sprite item -----------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!MenuItem::init(std::move(callback))) return false;
    // The item's look is its images: fading or tinting the item fades or tints them.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is a reference to one of the three image fields, so one routine serves all the setters.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    Node* old = slot;
    // Stored before the check below, which must see the new state. If node A is both normal and
    // selected image and B replaces it as selected, A is still found in normal_ and stays a child.
    slot = image;
    // A node may fill several slots: it leaves the item only when no slot shows it any more.
    if (old && old != normal_ && old != selectedImage_ && old != disabled_) removeChild(old, true);
    // An image that already fills another slot is a child in place, so it is not added a second
    // time.
    if (image && image->getParent() != this) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image);
        // With anchor and position at zero, the image starts at the item's origin and covers the
        // rectangle the hit tests use.
        image->setAnchorPoint(Point());
        image->setPosition(Point());
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Only the normal image sets the size, so the touch area does not change when another image is
    // shown. Without a normal image the size is zero.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback. A disabled item ignores its selected flag, and shows the
    // normal image if it has no disabled one.
    Node* shown = normal_;
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selectedImage_) {
        shown = selectedImage_;
    }
    // Comparing nodes rather than slots lets one node fill several slots: each visit gives it the
    // same answer.
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The flag changes first because updateImagesVisibility reads it.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// --- image item ------------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuCallback callback) {
    return create(normalFile, selectedFile, {}, std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback) {
    Sprite* normal = Sprite::create(normalFile);
    // The normal image is required. A null selected or disabled image only leaves its slot empty,
    // and the normal one is shown instead.
    if (!normal) return nullptr;
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    auto* item = new MenuItemImage();
    if (!item->init(normal, selected, disabled, std::move(callback))) {
        // Drops the reference that came with new, as the item was not yet handed to the
        // autorelease pool.
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

void MenuItemImage::describe(NodeDescription& out) const {
    MenuItemSprite::describe(out);
    if (auto* sprite = dynamic_cast<Sprite*>(getNormalImage())) out.extra.emplace_back("image", sprite->imageName());
}

// --- label item ------------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    return createAutoreleased<MenuItemLabel>(label, std::move(callback));
}

bool MenuItemLabel::init(Node* label, MenuCallback callback) {
    if (!MenuItem::init(std::move(callback))) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Without this, setting the current label again would remove it before adding it back, which
    // could drop its last reference.
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    if (label_) {
        addChild(label_);
        label_->setAnchorPoint(Point());
        label_->setPosition(Point());
    }
    setContentSize(label_ ? label_->getContentSize() : Size());
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(label_)) {
        label->setString(text);
        // The size has to follow the text, or touches would be tested against the old string's
        // rectangle.
        setContentSize(label->getContentSize());
    }
}

std::string MenuItemLabel::getString() const {
    auto* label = dynamic_cast<Label*>(label_);
    return label ? label->getString() : std::string();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Protects the saved colour: disabling a red item twice would otherwise save the grey as well,
    // and enabling it would bring back grey instead of red.
    if (enabled == isEnabled()) return;
    if (!enabled) {
        colorBeforeDisabled_ = getColor();
        Node::setColor(Color3B{126, 126, 126});
    } else {
        // Goes straight to Node::setColor because isEnabled() is still false here, so this class's
        // own setColor would only store the colour and leave the item grey.
        Node::setColor(colorBeforeDisabled_);
    }
    MenuItem::setEnabled(enabled);
}

// While the item is disabled, a new colour is only remembered. It appears once the item is enabled
// again.
void MenuItemLabel::setColor(const Color3B& color) {
    if (isEnabled()) Node::setColor(color);
    else colorBeforeDisabled_ = color;
}

void MenuItemLabel::describe(NodeDescription& out) const {
    MenuItem::describe(out);
    if (auto* label = dynamic_cast<Label*>(label_)) out.extra.emplace_back("text", label->getString());
}

// --- font item -------------------------------------------------------------------------------

namespace {
// Built on first use, so static initialisers elsewhere can call it before this file's globals are
// ready.
std::string& menuFontName() {
    static std::string name = "Helvetica";
    return name;
}
float menuFontSize = 32;
}  // namespace

// Affects items created afterwards. Existing ones keep their font until setFontNameObj or
// setFontSizeObj is called on them.
void MenuItemFont::setFontName(const std::string& name) { menuFontName() = name; }
const std::string& MenuItemFont::getFontName() { return menuFontName(); }
void MenuItemFont::setFontSize(float size) { menuFontSize = size; }
float MenuItemFont::getFontSize() { return menuFontSize; }

MenuItemFont* MenuItemFont::create(const std::string& text, MenuCallback callback) {
    auto* item = new MenuItemFont();
    if (!item->init(Label::create(text, menuFontName(), menuFontSize), std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

// Changes this item alone and leaves the shared default as it is. A label that is not a Label is
// ignored.
void MenuItemFont::setFontNameObj(const std::string& name) {
    if (auto* label = dynamic_cast<Label*>(getLabel())) {
        label->setFontName(name);
        setContentSize(label->getContentSize());
    }
}

void MenuItemFont::setFontSizeObj(float size) {
    if (auto* label = dynamic_cast<Label*>(getLabel())) {
        label->setFontSize(size);
        setContentSize(label->getContentSize());
    }
}

}  // namespace engine
