#pragma once
// The part of a fight scene that the playback fills as bouts finish: the column of small
// cards beside the playback (the stage fight and the boss fight lay it out differently).

class GXFightResultColumn {
public:
    virtual ~GXFightResultColumn() = default;
    // Every bout at once (after a skip).
    virtual void addAllCardItem() = 0;
    // The first n bouts; nothing when n exceeds the number of bouts.
    virtual void updateCardItemWith(int n) = 0;
};
