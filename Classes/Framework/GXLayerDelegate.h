#pragma once
// What a screen tells the hub that shows it (the main scene implements it).

namespace engine {
class Ref;
}
class GXBaseLayer;

class GXLayerDelegate {
public:
    virtual ~GXLayerDelegate() = default;
    virtual void tableViewCellTouch(int section, int index, engine::Ref* object) = 0;
    virtual void backClick(GXBaseLayer* layer) = 0;
};
