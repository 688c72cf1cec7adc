/*
 * Emits, moves and draws short-lived particles from settings read out of a plist. The settings
 * become a ParticleConfig, which emit turns into particles with random spread, storing per-second
 * rates of change in each. update then emits, advances every particle by those rates and drops the
 * expired ones, and draw makes a quad of each one left. A finished system can take itself off its
 * parent once its last particle is gone.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Renderer.h"
#include "engine/support/Plist.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Accepts a real, an integer or a text value, since a plist may hold a number in either form. A
// missing key or another type fails all three casts and gives the fallback.
float number(Dictionary* plist, std::string_view key, float fallback) {
    Ref* value = plist->objectForKey(key);
    if (auto* real = dynamic_cast<Double*>(value)) return float(real->getValue());
    if (auto* integer = dynamic_cast<Integer*>(value)) return float(integer->getValue());
    if (auto* text = dynamic_cast<String*>(value)) return float(text->doubleValue());
    return fallback;
}

Color4F color(Dictionary* plist, const std::string& prefix, Color4F fallback) {
    // Each channel falls back by itself, so a plist may give only some of the four.
    return {number(plist, prefix + "Red", fallback.r), number(plist, prefix + "Green", fallback.g),
            number(plist, prefix + "Blue", fallback.b), number(plist, prefix + "Alpha", fallback.a)};
}

// Keeps the slash, so a file name can be appended directly: "fx/fire.plist" gives "fx/", and
// "fire.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Clamps first, because the cast of an out-of-range float is undefined. Adding 0.5 rounds to
// nearest: 0.5 at scale 255 is 127.5, plus 0.5 makes 128.
uint8_t channel(float value, uint8_t scale = 255) {
    return uint8_t(std::clamp(value, 0.f, 1.f) * float(scale) + 0.5f);
}

}  // namespace

ParticleConfig ParticleConfig::fromDictionary(Dictionary* plist) {
    ParticleConfig c;
    c.maxParticles = int(number(plist, "maxParticles", 0));
    // A negative duration means no end: update stops emission only for values of 0 or more.
    c.duration = number(plist, "duration", -1);
    c.life = number(plist, "particleLifespan", 1);
    c.lifeVariance = number(plist, "particleLifespanVariance", 0);
    c.angle = number(plist, "angle", 90);
    c.angleVariance = number(plist, "angleVariance", 0);
    c.speed = number(plist, "speed", 0);
    c.speedVariance = number(plist, "speedVariance", 0);
    c.gravity = Point(number(plist, "gravityx", 0), number(plist, "gravityy", 0));
    c.radialAccel = number(plist, "radialAcceleration", 0);
    c.radialAccelVariance = number(plist, "radialAccelVariance", 0);
    c.tangentialAccel = number(plist, "tangentialAcceleration", 0);
    c.tangentialAccelVariance = number(plist, "tangentialAccelVariance", 0);
    c.sourcePositionVariance =
        Point(number(plist, "sourcePositionVariancex", 0), number(plist, "sourcePositionVariancey", 0));
    c.startSize = number(plist, "startParticleSize", 0);
    c.startSizeVariance = number(plist, "startParticleSizeVariance", 0);
    // A negative end size makes emit leave out the size change, so the default of -1 keeps the
    // start size.
    c.endSize = number(plist, "finishParticleSize", -1);
    c.endSizeVariance = number(plist, "finishParticleSizeVariance", 0);
    c.startSpin = number(plist, "rotationStart", 0);
    c.startSpinVariance = number(plist, "rotationStartVariance", 0);
    c.endSpin = number(plist, "rotationEnd", 0);
    c.endSpinVariance = number(plist, "rotationEndVariance", 0);
    c.startColor = color(plist, "startColor", c.startColor);
    c.startColorVariance = color(plist, "startColorVariance", c.startColorVariance);
    c.endColor = color(plist, "finishColor", c.endColor);
    c.endColorVariance = color(plist, "finishColorVariance", c.endColorVariance);
    c.additive = number(plist, "blendFuncDestination", 771) == 1;
    if (auto* texture = plist->objectForKey<String>("textureFileName")) c.textureFile = texture->getCString();
    return c;
}

ParticleSystem* ParticleSystem::create(const std::string& plist) {
    Dictionary* settings = plist::readDictionary(plist);
    if (!settings) {
        log("particles: no emitter %s", plist.c_str());
        return nullptr;
    }
    ParticleConfig config = ParticleConfig::fromDictionary(settings);
    Texture* texture = nullptr;
    if (!config.textureFile.empty()) {
        // The texture name counts from the plist's own folder. A failed load is only logged, and
        // the system is still created without a texture.
        texture = TextureCache::shared().addImage(folderOf(plist) + config.textureFile);
        if (!texture) log("particles: %s draws plain squares without %s", plist.c_str(), config.textureFile.c_str());
    }
    ParticleSystem* system = createWithConfig(config, texture);
    if (system) system->plistName_ = plist;
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture* texture) {
    return createAutoreleased<ParticleSystem>(config, texture);
}

bool ParticleSystem::init(const ParticleConfig& config, Texture* texture) {
    if (!Node::init()) return false;
    config_ = config;
    texture_ = texture;
    // At this rate a full set is emitted in one lifespan: 100 particles living 2 s give 50 per
    // second. A lifespan of 0 or less gives rate 0, which turns emission off in update.
    emissionRate_ = config.life > 0 ? float(config.maxParticles) / config.life : 0;
    // A negative maximum would become a huge size_t, so it counts as 0 here and in update.
    particles_.reserve(size_t(std::max(config.maxParticles, 0)));
    scheduleUpdate();
    return true;
}

// Live particles vanish at once and the duration starts over; the configuration and the state of
// random_ are kept.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
}

// Each call advances random_, so adding, removing or reordering calls in emit changes every later
// particle of a seeded run. A base of 90 with variance 10 spreads over 80 to 100.
float ParticleSystem::spread() { return std::uniform_real_distribution<float>(-1, 1)(random_); }

void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, c.life + c.lifeVariance * spread());
    // Two draws in one call's arguments would come in an order each compiler picks; y is drawn
    // first, the order the recorded frames were made with.
    const float spreadY = spread();
    const float spreadX = spread();
    p.position = Point(c.sourcePositionVariance.x * spreadX, c.sourcePositionVariance.y * spreadY);

    // The braced list is evaluated left to right, so the draws come in the fixed order red, green,
    // blue, alpha. Function arguments would not promise that.
    const auto vary = [this](const Color4F& base, const Color4F& variance) {
        return Color4F{std::clamp(base.r + variance.r * spread(), 0.f, 1.f),
                       std::clamp(base.g + variance.g * spread(), 0.f, 1.f),
                       std::clamp(base.b + variance.b * spread(), 0.f, 1.f),
                       std::clamp(base.a + variance.a * spread(), 0.f, 1.f)};
    };
    p.color = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.endColor, c.endColorVariance);
    // The variance can bring the lifespan down to 0; this floor keeps the divisions below finite.
    const float life = std::max(p.timeToLive, 1e-6f);
    // The rate brings the colour to its end value just as the lifespan runs out: red going from 1
    // to 0 over 2 s changes by -0.5 per second.
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    p.size = std::max(0.f, c.startSize + c.startSizeVariance * spread());
    // The random draw happens only when there is an end size, so this setting also shifts the
    // draws that follow.
    if (c.endSize >= 0) p.deltaSize = (std::max(0.f, c.endSize + c.endSizeVariance * spread()) - p.size) / life;
    p.rotation = c.startSpin + c.startSpinVariance * spread();
    p.deltaRotation = (c.endSpin + c.endSpinVariance * spread() - p.rotation) / life;

    // Degrees become radians, counted from the positive x axis: 90 sends the particle along (0,
    // speed).
    const float angle = (c.angle + c.angleVariance * spread()) * std::numbers::pi_v<float> / 180;
    const float speed = c.speed + c.speedVariance * spread();
    p.direction = Point(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVariance * spread();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * spread();
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        const float interval = 1 / emissionRate_;
        // Time is saved until it covers whole intervals. At 50 per second the interval is 0.02, so
        // a step of 0.05 emits two particles and carries 0.01 over.
        emitCounter_ += dt;
        while (particles_.size() < size_t(std::max(config_.maxParticles, 0)) && emitCounter_ >= interval) {
            emit();
            emitCounter_ -= interval;
        }
        // A full system does not save up particles for later.
        emitCounter_ = std::min(emitCounter_, interval);
        elapsed_ += dt;
        // Ends emission only; the particles already out live on to their own end.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }

    // Particles emitted just now take this full step as well.
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        const float length = p.position.length();
        // A particle exactly at the origin has no outward direction; the zero vector avoids a
        // division by zero and leaves only gravity to act.
        const Point radial = length > 0 ? p.position * (1 / length) : Point();
        // The outward direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
        const Point tangential(-radial.y, radial.x);
        // The velocity changes first and the position then uses the new one; swapping the two
        // lines would alter every path.
        p.direction = p.direction + (radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity) * dt;
        p.position = p.position + p.direction * dt;
        // The colour may run slightly past 0 to 1 in the last step; channel clamps it when
        // drawing.
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                   p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0; });

    // Kept last because leaving the parent may release this object, so no member may be touched
    // after it.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const RenderState& self) {
    Quad quad;
    quad.texture = texture_.get();
    if (texture_) quad.textureRect = Rect(Point(), texture_->getContentSize());
    quad.blend = config_.additive ? BlendMode::Additive : BlendMode::Normal;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const float half = p.size / 2;
        // Spin (clockwise, like node rotation) around the particle's centre.
        const float radians = -p.rotation * std::numbers::pi_v<float> / 180;
        const float cosine = std::cos(radians), sine = std::sin(radians);
        // Particle positions are in the node's own space, so moving the node carries the live
        // particles along.
        quad.transform = self.transform.concat(AffineTransform{cosine, sine, -sine, cosine, p.position.x, p.position.y});
        quad.rect = Rect(-half, -half, p.size, p.size);
        // The node's colour tints the particle's: 0.5 under a node value of 128 comes out as 64.
        // Alpha is scaled by the node's opacity instead.
        quad.color = {channel(p.color.r * float(self.color.r) / 255), channel(p.color.g * float(self.color.g) / 255),
                      channel(p.color.b * float(self.color.b) / 255), channel(p.color.a, self.opacity)};
        renderer.drawQuad(quad);
    }
}

}  // namespace engine
