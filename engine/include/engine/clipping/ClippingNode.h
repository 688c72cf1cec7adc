#pragma once
// A node that shows its children only through a mask drawn by a stencil node.
//
// The mask. The stencil (any node, with its own children) lies in the clipping node's space,
// as a child would, but is not one of its children: it is never drawn, only used as a shape.
// The mask is the set of points covered by the quads the stencil's subtree draws; a textured
// quad counts only where its picture's alpha is above the alpha threshold (alpha / 255 >
// threshold), unless the threshold is 1 (the default), which counts the whole quad. Normal
// clipping shows the children inside the mask; inverted clipping everywhere outside it.
// Without a stencil the children show unclipped; with an empty stencil (it draws nothing)
// normal clipping shows nothing and inverted clipping everything.
//
// Drawing. The node asks the renderer for a shaped clip: beginClip with the inverted flag and
// the threshold, the stencil's quads, endClipShape, then the node and its children, popClip.
// A back end marks the pixels the shape's quads cover (skipping texels at or below the
// threshold), and draws the content only on the marked pixels (or only on the unmarked ones,
// inverted). The headless renderer draws nothing; maskContains answers the same question for
// tests and hit checks, so both agree.
//
// The stencil enters and leaves the stage with the node, so its actions run (a growing
// stencil grows the window).

#include "engine/core/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    using Node::init;
    bool init(Node* stencil);
    const char* kind() const override { return "ClippingNode"; }

    // Replaces the stencil (retained); nullptr removes it.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // Whether a point of the node's space lies in the stencil's mask (before inversion).
    bool maskContains(Point local) const;
    // Whether content at a design-space point would be shown (inversion applied).
    bool showsPointInWorld(Point world) const;

    void visit(Renderer& renderer, const RenderState& parent) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    ~ClippingNode() override;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace engine
