#pragma once
// Menu items: nodes a menu activates when a touch ends on them. An item is hit where the touch
// falls inside its content box, whatever its scale, rotation or opacity (an item at opacity 0
// is still a hit area). Items honour their anchor, which defaults to the centre.

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Label;

using MenuCallback = std::function<void(Ref* sender)>;

// A member function of a target as a callback: menuCallback(this, &GXHomeLayer::startClick).
template <class T>
MenuCallback menuCallback(T* target, void (T::*method)(Ref*)) {
    return [target, method](Ref* sender) { (target->*method)(sender); };
}

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = {});
    using Node::init;
    bool init(MenuCallback callback);
    const char* kind() const override { return "MenuItem"; }

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // Calls the callback when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The content box in the parent's space (scale and rotation included).
    Rect rect() const { return boundingBox(); }
    // Whether a point in design coordinates falls on the item.
    bool hitTest(Point world) const;
    // The same for a point in the parent's space.
    bool hitTestInParent(Point inParent) const;

private:
    MenuCallback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item showing a node for each state: normal, selected and disabled. The same node may be
// given for several states; it is added once and the item shows it in each of them. The item's
// content size is the normal image's; its opacity and colour pass on to its images (an item at
// opacity 0 is an invisible hit area).
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    const char* kind() const override { return "MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    // Children of the item (the graph owns them).
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// Image items from picture files.
class MenuItemImage : public MenuItemSprite {
public:
    // nullptr (logged) when the normal picture cannot be loaded; a missing selected or disabled
    // picture is logged and left out.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuCallback callback = {});
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, MenuCallback callback);
    const char* kind() const override { return "MenuItemImage"; }
    void describe(NodeDescription& out) const override;
};

// An item showing a node with text (a Label); greyed while disabled.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, MenuCallback callback = {});
    using MenuItem::init;
    bool init(Node* label, MenuCallback callback);
    const char* kind() const override { return "MenuItemLabel"; }

    Node* getLabel() const { return label_; }
    void setLabel(Node* label);
    // Sets the text when the label is a Label; the item takes its new size.
    void setString(const std::string& text);
    std::string getString() const;

    void setEnabled(bool enabled) override;
    void setColor(const Color3B& color) override;
    void describe(NodeDescription& out) const override;

private:
    Node* label_ = nullptr;
    Color3B colorBeforeDisabled_ = Color3B::white();
};

// A text item in the process-wide menu font: callers set the name and size, create items, and
// put the previous size back afterwards.
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const std::string& text, MenuCallback callback = {});
    const char* kind() const override { return "MenuItemFont"; }

    static void setFontName(const std::string& name);
    static const std::string& getFontName();
    static void setFontSize(float size);
    static float getFontSize();

    // This item's own font.
    void setFontNameObj(const std::string& name);
    void setFontSizeObj(float size);
};

}  // namespace engine
