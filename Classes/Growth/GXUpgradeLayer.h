#pragma once
// The level-up screen ("升级") of a hero or armour card. Under the title plate a summary panel
// shows the card (GXCardSummary) with the predicted values beside its own and its quality;
// below it a framed two-column list of material cards (GXUpgradeCardCell), the silver cost
// ("消耗银币"), the level-up button and, while the server allows it, the quality button.
//
// The hub sets the kind (cUrUpGradeType), sizes the screen, calls initSubLayer and sends
// "card/card_update_info" (tag "0"): the card, its level table, whether quality may rise and
// the candidate materials. Tapping a material toggles it (at most ten; an eleventh shows
// "一次最多只能选择10张材料卡牌！" and changes nothing) and shows the prediction
// (GXUpgradePrediction). The level-up button sends "card/card_update_do" (tag "1") with every
// selected bid followed by ","; the answer brings the new card and a fresh material list.
// The quality button swaps the list for the quality view: one price button for silver and one
// for crystals, each sending "card/card_upsort_do" (tag "2"); back returns to the list.
// After a level-up or a quality step the screen posts "UPDATE_EQUIP_NOTIFICATION" with the card.
//
// For scripts: the materials are buttons over their names ("tap-text" a material's name),
// the level-up button is "cardImage/button_big_update.png", the quality button
// "cardImage/button_upsort.png".

#include <string>
#include <vector>

#include "Framework/GXMainCenterBaseLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "Model/Card.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/scroll/TableView.h"
#include "engine/widgets/Control.h"

class GXCardSummary;
class GXTableView;
namespace engine {
class Label;
class Menu;
class MenuItem;
}  // namespace engine

class GXUpgradeLayer : public GXMainCenterBaseLayer,
                       public engine::TableViewDataSource,
                       public engine::TableViewDelegate,
                       public GXTableCellDelegate {
  public:
    enum ButtonTag { kLevelUpTag = 1, kUpsortTag = 2, kSilverTag = 3, kCrystalTag = 4 };
    static constexpr int kMaxMaterials = 10;
    static constexpr float kRowHeight = 120;
    static constexpr const char* kTooManyText = "一次最多只能选择10张材料卡牌！";

    GX_CREATE_FUNC(GXUpgradeLayer)
    const char* kind() const override { return "GXUpgradeLayer"; }

    // Builds the screen in its content size (set it first).
    virtual void initSubLayer();
    virtual void initUpsortLayer();

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
    // Tag 10: material 2r of row r, tag 11: material 2r + 1.
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;

    virtual int getCUrUpGradeType() const { return cUrUpGradeType_; }
    virtual void setCUrUpGradeType(int type) { cUrUpGradeType_ = type; }
    virtual Card* getUpdateCard() const { return updateCard_.get(); }
    virtual void setUpdateCard(Card* card) { updateCard_ = card; }
    virtual engine::Array* getStuffList() const { return stuffList_.get(); }
    virtual void setStuffList(engine::Array* list) { stuffList_ = list; }
    virtual engine::Array* getLevels() const { return levels_.get(); }
    virtual void setLevels(engine::Array* levels) { levels_ = levels; }

    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    // The screen's buttons (ButtonTag); they act only while the card has a bid.
    void upgradeBtClick(engine::Ref* sender);
    void buttonClickWithTag(int tag);
    void backButtonClick(engine::Ref* sender, engine::ControlEvent event);
    // The tutorial: the screen registers with the overlay on entering the stage; steps 16 to
    // 19 select the first four materials and go on, 20 levels up (its answer goes on), 21 goes
    // on, 22 switches to the stage tab. The first answer ends the tutorial's wait on this
    // screen; a refused first answer closes the screen and shows the detail's step again.
    void guideAction(int step) override;
    void onEnter() override;
    void processNetStateWith(JsonValue value) override;

    bool isUpsortViewShown() const;
    GXTableView* getTableView() const { return tableView; }
    GXCardSummary* getSummary() const { return summary; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getCostLabel() const { return costLabel; }
    engine::Label* getPredictionLabel(int line) const { return line == 0 ? predictFight : predictCosmo; }
    engine::Label* getQualityLabel() const { return qualityLabel; }
    engine::Label* getMaxQualityLabel() const { return maxQualityLabel; }
    engine::Label* getPriceLabel(int tag) const { return tag == kCrystalTag ? crystalPrice : silverPrice; }
    engine::Label* getPriceTitle(int tag) const { return tag == kCrystalTag ? crystalTitle : silverTitle; }
    engine::MenuItem* getButton(int tag) const;

  protected:
    ~GXUpgradeLayer() override = default;
    // The title plate with its text and the back button at its right end; returns the plate's
    // height.
    float addTitle(const std::string& title);
    // The list, made (or made again) in the frame's place.
    void makeTable(engine::Size size, engine::Point topLeft);
    void showUpsortView(bool shown);

    GXTableView* tableView = nullptr;  // a child
    engine::Label* titleLabel = nullptr;

  private:
    void showCard();
    void showPrediction();
    void toggleMaterial(size_t index);
    void levelUp();

    int cUrUpGradeType_ = 1;
    engine::RefPtr<Card> updateCard_;
    engine::RefPtr<engine::Array> stuffList_;
    engine::RefPtr<engine::Array> levels_;
    bool guideAdvanceOnLevelUp = false;  // the tutorial's step 20 goes on with the answer
    std::vector<int> sentBids_;  // the materials of the level-up that is out

    // Children.
    GXCardSummary* summary = nullptr;
    engine::Node* panel = nullptr;
    engine::Label* predictFight = nullptr;
    engine::Label* predictCosmo = nullptr;
    engine::Label* qualityLabel = nullptr;
    engine::Label* maxQualityLabel = nullptr;
    engine::Node* levelUpPart = nullptr;  // the frame, the cost and the two buttons
    engine::Label* costLabel = nullptr;
    engine::Menu* buttons = nullptr;
    engine::Node* upsortView = nullptr;
    engine::Label* silverTitle = nullptr;
    engine::Label* silverPrice = nullptr;
    engine::Label* crystalTitle = nullptr;
    engine::Label* crystalPrice = nullptr;
    engine::Menu* priceButtons = nullptr;
};
