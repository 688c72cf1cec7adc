/*
 * Forwards the fight's four outside needs to replaceable functions kept in one shared struct. The
 * struct's member initialisers are the defaults, so reset() needs no more than assigning a fresh
 * one. The setters swap an empty function for the same default, which is why the forwarding calls
 * can run what they find without testing it.
 */
#include "Fight/GXFightEffects.h"

#include <ctime>

#include "engine/core/Node.h"

namespace {

int systemSeconds() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec;
}

// Until the engine has particle systems, a burst is an empty node named after its file, so the
// playback's layout and tags stay the same and tests can find it.
engine::Node* placeholderParticle(const std::string& plist) {
    auto* node = engine::Node::create();
    node->setName(plist);
    return node;
}

engine::Node* plainClipping(const std::string& stencil) {
    auto* node = engine::Node::create();
    node->setName(stencil);
    return node;
}

struct Effects {
    GXFightEffects::Clock clock = systemSeconds;
    GXFightEffects::ParticleFactory particle = placeholderParticle;
    GXFightEffects::ClippingFactory clipping = plainClipping;
    GXFightEffects::Shake shake = [](engine::Node*, float) {};
};

// Built on first use, so a setter may run before any fight exists.
Effects& effects() {
    static Effects shared;
    return shared;
}

}  // namespace

int GXFightEffects::localSeconds() { return effects().clock(); }
engine::Node* GXFightEffects::createParticle(const std::string& plist) { return effects().particle(plist); }
engine::Node* GXFightEffects::createClipping(const std::string& stencil) { return effects().clipping(stencil); }
void GXFightEffects::shake(engine::Node* node, float duration) { effects().shake(node, duration); }

void GXFightEffects::setClock(Clock clock) { effects().clock = clock ? std::move(clock) : systemSeconds; }
void GXFightEffects::setParticleFactory(ParticleFactory factory) {
    effects().particle = factory ? std::move(factory) : placeholderParticle;
}
void GXFightEffects::setClippingFactory(ClippingFactory factory) {
    effects().clipping = factory ? std::move(factory) : plainClipping;
}
void GXFightEffects::setShake(Shake shake) {
    // The no-op takes the place of an empty function because calling an empty std::function throws
    // std::bad_function_call.
    effects().shake = shake ? std::move(shake) : [](engine::Node*, float) {};
}
void GXFightEffects::reset() { effects() = Effects{}; }
