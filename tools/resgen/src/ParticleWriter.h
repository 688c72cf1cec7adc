#pragma once
// Writes a particle-system description in the usual emitter-plist form (maxParticles, duration,
// emitterType, angle, speed, particleLifespan, start/finish colours and sizes, gravity, ...)
// and the round texture it names. textureFileName is relative to the plist's folder.
#include <filesystem>

#include "Painter.h"
#include "ResourceItem.h"

namespace resgen {

void writeParticle(const std::filesystem::path& root, const ResourceItem& item, const Particle& particle, Painter& painter);

}  // namespace resgen
