#pragma once
// A row of the zodiac ranking (628 × 280 art in a row of the list's width): the sign's rank
// badge, emblem, name and total score, the podium backdrop of ranks 1 to 3 (a dotted separator
// for the others), and up to five leading members as face cards with their place and nickname.
// A touched member reports its place in the row to the cell delegate. A reused row drops what
// it showed for its previous sign.

#include <vector>

#include "Framework/GXBaseTableViewCell.h"

class GXTableCellDelegate;
class SignRank;
namespace engine {
class Array;
class Label;
class LabelAtlas;
class Menu;
class Node;
class Sprite;
}  // namespace engine

class GXSignRankListCell : public GXBaseTableViewCell {
public:
    static constexpr unsigned kMaxMembers = 5;  // more would sit off the row's right edge
    static constexpr const char* kSeparator = "homeImage/line_dotted.png";

    GX_CREATE_FUNC(GXSignRankListCell)
    const char* kind() const override { return "GXSignRankListCell"; }

    // Builds the labels and the separator once (set the content size first).
    void initSubLayer() override;
    void setCellDelegate(GXTableCellDelegate* delegate) { cellDelegate = delegate; }
    // Shows this sign; replaces what the row showed before.
    void setSignRank(SignRank* sign);

    // The badge of a sign's rank: 1 to 3 their own strips, every other rank the plain one.
    static engine::LabelAtlas* createLelveLabelWithNumber(int rank);

    engine::Node* getBadge() const { return badge; }
    engine::Sprite* getEmblem() const { return emblem; }
    engine::Node* getBackground() const { return background; }
    engine::Sprite* getSeparator() const { return separator; }
    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getScoreLabel() const { return scoreLabel; }
    engine::Menu* getMemberMenu() const { return memberMenu; }
    const std::vector<engine::Label*>& getMemberLabels() const { return memberLabels; }

protected:
    ~GXSignRankListCell() override = default;

private:
    void setEquipIconSprite(int sign);
    void setLevelLabelWithLabel(int rank);
    void setBackground(int rank);
    void setMemberList(engine::Array* members);

    GXTableCellDelegate* cellDelegate = nullptr;
    // Children of the cell.
    engine::Node* badge = nullptr;
    engine::Sprite* emblem = nullptr;
    engine::Node* background = nullptr;
    engine::Sprite* separator = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Menu* memberMenu = nullptr;
    std::vector<engine::Label*> memberLabels;  // "No.%d" and the nickname of each member
};
