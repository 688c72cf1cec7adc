/*
 * Draws nothing and keeps counts instead: quads, clips and frames handed to it are added to
 * running totals, while quadsThisFrame_ restarts in beginFrame and is published as quadsLastFrame
 * by endFrame.
 */
#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/core/Renderer.h"

namespace engine {

void NullRenderer::beginFrame(Size designSize) {
    quadsThisFrame_ = 0;
    metrics_.lastDesignSize = designSize;
}

void NullRenderer::drawQuad(const Quad& quad) {
    ++quadsThisFrame_;
    ++metrics_.quads;
    if (quad.texture) ++metrics_.texturedQuads;
}

void NullRenderer::pushClip(const Quad&) {
    ++metrics_.clips;
    metrics_.maxClipDepth = std::max(metrics_.maxClipDepth, ++metrics_.clipDepth);
}

void NullRenderer::popClip() {
    GX_ASSERT(metrics_.clipDepth > 0, "popClip without pushClip");
    --metrics_.clipDepth;
}

void NullRenderer::endFrame() {
    ++metrics_.frames;
    metrics_.quadsLastFrame = quadsThisFrame_;
}

}  // namespace engine
