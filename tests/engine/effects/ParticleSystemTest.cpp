/*
 * Runs a particle system from a plist that the fixture writes, so rate, lifetime and count can be
 * worked out from known settings. SetUp writes the picture and the plist before a test creates a
 * system from them. The tests then add the system to the running scene and let virtual time pass,
 * and look either at its particles or at the quads that a recording renderer kept from the last
 * frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/particles/ParticleSystem.h"

using namespace engine;

namespace {

// Keeps the quads of the last frame.
class QuadKeeper : public NullRenderer {
public:
    explicit QuadKeeper(std::vector<Quad>* out) : out_(out) {}
    // Emptied at the start of each frame, so quads of an earlier frame never mix with the new ones
    // and the size equals the number drawn in one frame.
    void beginFrame(Size size) override {
        out_->clear();
        NullRenderer::beginFrame(size);
    }
    void drawQuad(const Quad& quad) override {
        out_->push_back(quad);
        NullRenderer::drawQuad(quad);
    }

private:
    std::vector<Quad>* out_;
};

// One real-valued plist pair. The key goes in as it is, without XML escaping, and to_string writes
// six decimals.
std::string entry(const std::string& key, double value) {
    return "<key>" + key + "</key><real>" + std::to_string(value) + "</real>";
}

class Particles : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pictures.png("unv/dot.png", 32, 32);
        // The texture is named without a folder although the picture is in unv, next to the plist.
        std::string body = "<key>emitterType</key><integer>0</integer><key>maxParticles</key><integer>40</integer>" +
                           entry("duration", 0.6) + entry("particleLifespan", 0.5) +
                           entry("particleLifespanVariance", 0.1) + entry("angle", 90) + entry("angleVariance", 30) +
                           entry("speed", 100) + entry("gravityy", -150) + entry("startParticleSize", 20) +
                           entry("finishParticleSize", 4) + entry("startColorAlpha", 1) +
                           entry("finishColorAlpha", 0) + entry("blendFuncSource", 770) +
                           entry("blendFuncDestination", 1) +
                           "<key>textureFileName</key><string>dot.png</string>";
        pictures.write("unv/particle_7.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                                   body + "</dict></plist>\n");
        scene = runScene();
    }
    PictureFixture pictures;
    Scene* scene = nullptr;
};

TEST_F(Particles, AMissingPlistGivesNoSystem) {
    EXPECT_EQ(ParticleSystem::create("unv/particle_404.plist"), nullptr);
}

TEST_F(Particles, ABurstEmitsAtItsRateForItsDurationAndThenEmpties) {
    ParticleSystem* burst = ParticleSystem::create("unv/particle_7.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 80);  // 40 particles over a 0.5 s life
    EXPECT_NE(burst->getTexture(), nullptr);
    burst->setAnchorPoint({0, 0});
    burst->setPosition(200, 300);
    scene->addChild(burst, 11, 20);

    director->runFor(0.1);
    // 80 a second for 0.1 s makes 8; the margin of 1 allows for a particle that falls on the edge
    // of a frame.
    EXPECT_NEAR(double(burst->getParticleCount()), 8, 1);
    std::size_t most = 0;
    for (int frame = 0; frame < 30; ++frame) {
        director->runFor(1.0 / 60);
        most = std::max(most, burst->getParticleCount());
    }
    // A life can reach 0.5 + 0.1 s, and 80 a second for 0.6 s would be 48, so the limit of 40 has
    // to hold by itself.
    EXPECT_LE(most, 40u);
    EXPECT_FALSE(burst->isActive());  // 0.6 s are over
    director->runFor(0.7);            // longer than any particle lives
    EXPECT_EQ(burst->getParticleCount(), 0u);
    // The pointer is still good after the burst is empty because the scene keeps the node.
    EXPECT_EQ(scene->getChildByTag(20), burst);  // stays until removed
}

TEST_F(Particles, ParticlesDrawAsAdditiveTexturedQuadsThatFade) {
    std::vector<Quad> quads;
    director->setRenderer(std::make_unique<QuadKeeper>(&quads));
    ParticleSystem* burst = ParticleSystem::create("unv/particle_7.plist");
    scene->addChild(burst);
    director->runFor(0.05);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.size(), burst->getParticleCount());
    EXPECT_EQ(quads[0].blend, BlendMode::Additive);
    EXPECT_EQ(quads[0].texture, burst->getTexture());
    const uint8_t early = quads[0].color.a;
    // Particles live at least 0.5 - 0.1 = 0.4 s and only 0.35 s have passed, so the first quad is
    // still the same particle, now older and fainter.
    director->runFor(0.3);
    EXPECT_LT(quads[0].color.a, early);

    // The same settings give the same particles: runs in virtual time repeat.
    ParticleSystem* again = ParticleSystem::create("unv/particle_7.plist");
    ParticleSystem* twin = ParticleSystem::create("unv/particle_7.plist");
    scene->addChild(again);
    scene->addChild(twin);
    director->runFor(0.2);
    // Fatal when the counts differ, since the last particles would then not be a pair to compare.
    ASSERT_EQ(again->getParticleCount(), twin->getParticleCount());
    EXPECT_EQ(again->getParticles().back().position, twin->getParticles().back().position);
}

}  // namespace
