#pragma once
// A particle emitter in gravity mode, set up from a particle plist (the usual emitter keys:
// maxParticles, duration, particleLifespan, angle, speed, gravityx/y, radial and tangential
// acceleration, sourcePositionVariancex/y, start/finishParticleSize, rotationStart/End,
// start/finishColor{Red,Green,Blue,Alpha}, each with its "Variance", blendFuncDestination and
// textureFileName relative to the plist's folder).
//
// The emitter sits at the node's origin; particles live in the node's space, so moving the
// node moves them too. It emits maxParticles / particleLifespan particles a second, never
// holding more than maxParticles, for `duration` seconds (−1: until stopped), and each
// particle lives its lifespan. A finished system stays in the graph, empty, until someone
// removes it (or removes itself when setAutoRemoveOnFinish is on). Randomness comes from a
// generator seeded per system, so virtual-time runs repeat exactly. Anchor (0, 0), size 0 × 0.

#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/textures/Texture.h"

namespace engine {

class Dictionary;

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1;
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x
    float speed = 0, speedVariance = 0;
    Point gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    Point sourcePositionVariance;
    float startSize = 0, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // −1: the start size throughout
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0}, endColor, endColorVariance{0, 0, 0, 0};
    bool additive = false;
    std::string textureFile;  // as the plist names it, resolved against the plist's folder

    // The settings of a particle plist's root dictionary; missing keys keep the defaults.
    static ParticleConfig fromDictionary(Dictionary* plist);
};

struct Particle {
    Point position;
    Point direction;  // velocity, points per second
    float radialAccel = 0, tangentialAccel = 0;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
};

class ParticleSystem : public Node {
public:
    // nullptr (logged) when the plist is missing or unreadable.
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture* texture);
    using Node::init;
    bool init(const ParticleConfig& config, Texture* texture);
    const char* kind() const override { return "ParticleSystem"; }

    const ParticleConfig& getConfig() const { return config_; }
    float getEmissionRate() const { return emissionRate_; }
    Texture* getTexture() const { return texture_.get(); }
    // Still emitting.
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    void stopSystem() { active_ = false; }
    // Empties the system and starts emitting again from the beginning.
    void resetSystem();
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }

    void update(float dt) override;
    void draw(Renderer& renderer, const RenderState& self) override;

private:
    void emit();
    float spread();  // uniform in [−1, 1]

    ParticleConfig config_;
    RefPtr<Texture> texture_;
    std::string plistName_;
    float emissionRate_ = 0;
    std::vector<Particle> particles_;
    std::minstd_rand random_{20141120};
    double elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace engine
