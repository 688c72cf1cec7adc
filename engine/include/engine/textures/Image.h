#pragma once
// Decoded pictures. PNG goes through libpng and JPEG through libjpeg-turbo; the format is
// told by the file's signature, not its name. Pixels are 8-bit RGBA, rows top to bottom.
//
// readInfo looks at the header alone, so layouts can learn image sizes without decoding.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ImageFormat { Png, Jpeg, Unknown };

struct ImageInfo {
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::Unknown;
    bool hasAlpha = false;
};

class Image {
public:
    static ImageFormat detectFormat(std::string_view bytes);

    // Header facts, or nothing (logged, naming `source`) when the bytes are no picture we read.
    static std::optional<ImageInfo> readInfo(std::string_view bytes, std::string_view source);
    // The whole picture, or nothing (logged) when it cannot be decoded.
    static std::optional<Image> decode(std::string_view bytes, std::string_view source);

    // A picture made in memory (rendered text, test fixtures); `rgba` holds width × height × 4 bytes.
    Image(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

    // Writes an RGBA PNG to `path` (screenshots, test fixtures). False (logged) on failure.
    bool writePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
