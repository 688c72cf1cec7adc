#pragma once
// The few things the fight playback needs from outside that are not its own business: the
// local clock (two of its choices go by the parity of the current second) and three effects
// of the engine that are still to come (burst particles, the cut-in's clipping node, the
// shaky-tiles shake). Each is a replaceable function, so tests choose the clock and the
// engine's effects plug in without touching the playback.

#include <functional>
#include <string>

namespace engine {
class Node;
}

class GXFightEffects {
public:
    // Seconds of the current local time, 0 to 59.
    using Clock = std::function<int()>;
    // A particle system from its description file, or nullptr when it cannot be made.
    using ParticleFactory = std::function<engine::Node*(const std::string& plist)>;
    // A node that shows its children only where the stencil picture is opaque.
    using ClippingFactory = std::function<engine::Node*(const std::string& stencil)>;
    // Shakes `node` for `duration` seconds (grid 1 x 1, range 10, depth on).
    using Shake = std::function<void(engine::Node* node, float duration)>;

    static int localSeconds();
    static engine::Node* createParticle(const std::string& plist);
    static engine::Node* createClipping(const std::string& stencil);
    static void shake(engine::Node* node, float duration);

    static void setClock(Clock clock);
    static void setParticleFactory(ParticleFactory factory);
    static void setClippingFactory(ClippingFactory factory);
    static void setShake(Shake shake);
    // Back to the defaults: the system clock, and stand-ins (a named empty node for a particle
    // system, a plain node for the clipping node, no shake).
    static void reset();
};
