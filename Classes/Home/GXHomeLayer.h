#pragma once
// The screen of the first tab: the line-up as a grid of ten card faces, a row of icons
// (messages, settings, gift, help, forum) and a column of large feature buttons (awards, world
// boss, the war or stone combining, atlas). The main scene above it feeds its two badges.

#include "Framework/GXBaseLayer.h"

namespace engine {
class Array;
class Menu;
class MenuItem;
class String;
}  // namespace engine
class GXItemSprite;

class GXHomeLayer : public GXBaseLayer {
public:
    static constexpr int kTag = 101;  // its tag in the main scene's content root
    // Icon row and feature column item tags.
    enum ItemTag {
        kWarOrCombineTag = 1,
        kAwardTag = 2,
        kBossTag = 3,
        kAtlasTag = 4,
        kMessageTag = 5,
        kSettingsTag = 7,
        kHelpTag = 8,
        kForumTag = 9,
        kGiftTag = 10,
    };
    static constexpr int kSlotCount = 10;
    // From this width-to-height ratio on, the feature column leaves out the atlas.
    static constexpr float kWideWindowRatio = 0.68359375f;

    GX_CREATE_FUNC(GXHomeLayer)
    bool init() override;
    const char* kind() const override { return "GXHomeLayer"; }

    // Rebuilds the line-up grid from the line-up (array of Team; none shows every slot locked).
    void setItems(engine::Array* teams);
    // The badges show the user's new messages and awards, hidden at 0.
    void layerDidAppear() override;
    // Sends the path with no parameters (they are not used) and tag "0".
    void postURL(const std::string& path, const std::string& params) override;
    void menuTouchClick(engine::Ref* sender);

    engine::Sprite* getLineupPanel() const { return lineupPanel; }
    GXItemSprite* getMessageBadge() const { return messageBadge; }
    GXItemSprite* getAwardBadge() const { return awardBadge; }
    engine::Menu* getFeatureMenu() const { return featureMenu; }
    engine::Menu* getIconMenu() const { return iconMenu; }

protected:
    ~GXHomeLayer() override = default;

private:
    void addIconRow();
    void addFeatureColumn();
    engine::MenuItem* imageItem(const std::string& file, int tag);
    static void addCaption(engine::MenuItem* button, engine::String* text);
    static GXItemSprite* createBadge();
    static void showCount(GXItemSprite* badge, int count);

    // Children (the scene graph owns them).
    engine::Sprite* lineupPanel = nullptr;
    GXItemSprite* messageBadge = nullptr;
    GXItemSprite* awardBadge = nullptr;
    engine::Menu* iconMenu = nullptr;
    engine::Menu* featureMenu = nullptr;
};
