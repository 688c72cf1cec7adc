#pragma once
// A picture the renderer can draw from. Its size comes from the file's header when it is
// loaded; the pixels are decoded the first time a back end asks for them, so headless runs
// that only lay screens out never decode anything.

#include <memory>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/textures/Image.h"

namespace engine {

class Texture : public Ref {
public:
    // The file at `path` (already resolved); nullptr (logged) when it is missing or is no
    // picture we can read. `name` is the name it was asked for, shown in scene dumps.
    static Texture* createWithFile(const std::string& name, const std::string& path);
    // A picture made in memory (rendered text, test fixtures).
    static Texture* createWithImage(const std::string& name, Image image);

    const std::string& getName() const { return name_; }
    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // One pixel is one design unit.
    Size getContentSize() const { return Size(float(width_), float(height_)); }

    // Colour channels already multiplied by alpha (sheets packed as PVR are).
    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
    void setPremultipliedAlpha(bool premultiplied) { premultipliedAlpha_ = premultiplied; }

    // The decoded pixels, or nullptr when the file can no longer be decoded (logged once).
    const Image* image() const;
    bool isDecoded() const { return image_ != nullptr; }

    // Re-reads the header from the file and drops decoded pixels (after the GL context was
    // lost). Textures made in memory keep what they have. False when the file is gone.
    bool reload();

private:
    Texture() = default;

    std::string name_;
    std::string path_;  // empty for pictures made in memory
    int width_ = 0;
    int height_ = 0;
    bool premultipliedAlpha_ = false;
    mutable std::unique_ptr<Image> image_;
    mutable bool decodeFailed_ = false;
};

}  // namespace engine
