#pragma once
// What a screen tells the hub that shows it (the main scene implements it). A screen may
// outlive its hub (an answer in flight after a logout keeps it alive), so it holds the hub
// weakly through lifeToken().

#include <memory>

namespace engine {
class Ref;
}
class GXBaseLayer;

class GXLayerDelegate {
public:
    GXLayerDelegate() = default;
    GXLayerDelegate(const GXLayerDelegate&) : GXLayerDelegate() {}  // a copy is another delegate
    GXLayerDelegate& operator=(const GXLayerDelegate&) { return *this; }
    virtual ~GXLayerDelegate() = default;
    virtual void tableViewCellTouch(int section, int index, engine::Ref* object) = 0;
    virtual void backClick(GXBaseLayer* layer) = 0;

    // Expires when the delegate is destroyed.
    std::weak_ptr<const void> lifeToken() const { return life_; }

private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>();
};
