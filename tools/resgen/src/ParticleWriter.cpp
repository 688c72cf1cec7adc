/*
 * Turns a resolved particle item into two files: an emitter plist and the texture it names. The
 * item's path fixes where the plist goes and what its config is called, while the particle's tint
 * and variant feed the emitter values. The document is filled in memory first; then the painter's
 * texture is written and the plist is saved after it.
 */
#include "ParticleWriter.h"

#include "ImageFile.h"
#include "PlistWriter.h"

namespace resgen {

void writeParticle(const std::filesystem::path& root, const ResourceItem& item, const Particle& particle, Painter& painter) {
  const std::filesystem::path plistFile(item.path);
  const std::filesystem::path texture(particle.texture);
  // A texture "fx/a.png" beside a plist "fx/a.plist" becomes "a.png". generic_string keeps forward
  // slashes on every platform.
  const std::string textureName = texture.lexically_relative(plistFile.parent_path()).generic_string();
  const int v = particle.variant;
  // Plist colours run from 0 to 1, so a tint byte of 51 becomes 0.2.
  const double red = particle.tint.r / 255.0, green = particle.tint.g / 255.0, blue = particle.tint.b / 255.0;

  // A short upward burst (gravity mode); the variants differ in spread, speed and size.
  PlistDocument plist;
  // Each call returns the same dictionary, so the chain fixes the key order. Variant 2 gives 100
  // particles, an angle variance of 40, speed 220 and start size 32. Start and finish share the
  // tint and only alpha falls from 1 to 0, so particles fade without changing hue.
  plist.root()
      .string("configName", plistFile.stem().string())
      .integer("emitterType", 0)
      .integer("maxParticles", 60 + 20 * v)
      .real("duration", 0.6)
      .real("particleLifespan", 0.7)
      .real("particleLifespanVariance", 0.2)
      .real("angle", 90)
      .real("angleVariance", 20 + 10 * v)
      .real("speed", 160 + 30 * v)
      .real("speedVariance", 40)
      .real("gravityx", 0)
      .real("gravityy", -150)
      .real("radialAcceleration", 0)
      .real("radialAccelVariance", 0)
      .real("tangentialAcceleration", 0)
      .real("tangentialAccelVariance", 0)
      .real("sourcePositionx", 0)
      .real("sourcePositiony", 0)
      .real("sourcePositionVariancex", 30)
      .real("sourcePositionVariancey", 10)
      .real("startParticleSize", 24 + 4 * v)
      .real("startParticleSizeVariance", 8)
      .real("finishParticleSize", 4)
      .real("finishParticleSizeVariance", 2)
      .real("rotationStart", 0)
      .real("rotationStartVariance", 0)
      .real("rotationEnd", 0)
      .real("rotationEndVariance", 0)
      .real("startColorRed", red)
      .real("startColorGreen", green)
      .real("startColorBlue", blue)
      .real("startColorAlpha", 1)
      .real("startColorVarianceRed", 0.1)
      .real("startColorVarianceGreen", 0.1)
      .real("startColorVarianceBlue", 0.1)
      .real("startColorVarianceAlpha", 0)
      .real("finishColorRed", red)
      .real("finishColorGreen", green)
      .real("finishColorBlue", blue)
      .real("finishColorAlpha", 0)
      .real("finishColorVarianceRed", 0)
      .real("finishColorVarianceGreen", 0)
      .real("finishColorVarianceBlue", 0)
      .real("finishColorVarianceAlpha", 0)
      .real("maxRadius", 0)
      .real("maxRadiusVariance", 0)
      .real("minRadius", 0)
      .real("minRadiusVariance", 0)
      .real("rotatePerSecond", 0)
      .real("rotatePerSecondVariance", 0)
      .integer("blendFuncSource", 770)        // source alpha
      .integer("blendFuncDestination", 1)     // one: additive glow
      .string("textureFileName", textureName);
  // Both paths are joined to the root here; the name stored in the plist stays free of it.
  writeImage(root / texture, painter.particleTexture(particle.tint, 32));
  plist.save(root / plistFile);
}

}  // namespace resgen
