/*
 * Recognises PNG and JPEG data by its first bytes, reads its size or decodes it to pixels, and
 * writes pixels back as PNG. readInfo() stops after the header, while decode() produces tightly
 * packed rows of four bytes per pixel, red, green, blue and alpha, whatever the source format was.
 * Library failures are logged with the name given as `source` and come back as an empty optional.
 */
#include "engine/textures/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The simplified libpng API reports faults in the image record instead of through longjmp.
struct PngReader {
    png_image image{};
    // libpng checks the version before it uses the record, so it must be set ahead of the first
    // call.
    PngReader() { image.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&image); }
    bool begin(std::string_view bytes) {
        return png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0;
    }
};

// libjpeg reports faults through its error manager; ours jumps back instead of exiting.
struct JpegError {
    // Must stay the first member: onJpegError() gets a pointer to the manager and casts it to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns, so this formats the message and jumps to the
// setjmp() in withJpeg().
void onJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Replaces the default that prints to stderr. Warnings that libjpeg recovers from end up here too
// and do not make the decoding fail.
void ignoreJpegMessage(j_common_ptr) {}

// Runs `work` on a decompressor reading `bytes`; false (message in `error`) when libjpeg fails.
template <class Work>
bool withJpeg(std::string_view bytes, std::string& error, Work&& work) {
    jpeg_decompress_struct info{};
    JpegError jpegError{};
    info.err = jpeg_std_error(&jpegError.manager);
    jpegError.manager.error_exit = onJpegError;
    jpegError.manager.output_message = ignoreJpegMessage;
    // Set before the decompressor is created, so that an error in any of the calls below,
    // including those made by `work`, has a place to land.
    if (setjmp(jpegError.jump)) {
        error = jpegError.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    // `work` therefore starts with the dimensions known and may still choose the output format
    // before it starts decompressing.
    jpeg_read_header(&info, TRUE);
    work(info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

ImageFormat Image::detectFormat(std::string_view bytes) {
    // The size is tested first, so input shorter than a signature is Unknown and is not read past
    // its end.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return ImageFormat::Png;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

std::optional<ImageInfo> Image::readInfo(std::string_view bytes, std::string_view source) {
    ImageInfo info;
    info.format = detectFormat(bytes);
    switch (info.format) {
        case ImageFormat::Png: {
            PngReader reader;
            if (!reader.begin(bytes)) {
                logAt(LogLevel::Error, "image %.*s: %s", int(source.size()), source.data(), reader.image.message);
                return std::nullopt;
            }
            info.width = int(reader.image.width);
            info.height = int(reader.image.height);
            // Here the format still describes the file itself; decode() overwrites it with the
            // wanted output.
            info.hasAlpha = (reader.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
            return info;
        }
        case ImageFormat::Jpeg: {
            std::string error;
            bool ok = withJpeg(bytes, error, [&](jpeg_decompress_struct& jpeg) {
                info.width = int(jpeg.image_width);
                info.height = int(jpeg.image_height);
            });
            if (!ok) {
                logAt(LogLevel::Error, "image %.*s: %s", int(source.size()), source.data(), error.c_str());
                return std::nullopt;
            }
            return info;
        }
        case ImageFormat::Unknown:
            break;
    }
    logAt(LogLevel::Error, "image %.*s: neither PNG nor JPEG", int(source.size()), source.data());
    return std::nullopt;
}

std::optional<Image> Image::decode(std::string_view bytes, std::string_view source) {
    switch (detectFormat(bytes)) {
        case ImageFormat::Png: {
            PngReader reader;
            if (reader.begin(bytes)) {
                // Set between the two read steps: it selects the conversion and also the buffer
                // size. An image of 2 by 3 pixels needs 2 * 3 * 4 = 24 bytes.
                reader.image.format = PNG_FORMAT_RGBA;
                std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(reader.image));
                // A row stride of 0 means tightly packed rows. No background colour is needed,
                // since the output keeps its alpha.
                if (png_image_finish_read(&reader.image, nullptr, pixels.data(), 0, nullptr))
                    return Image(int(reader.image.width), int(reader.image.height), std::move(pixels));
            }
            // Reached when either step fails, as both leave their message in the same record.
            logAt(LogLevel::Error, "image %.*s: %s", int(source.size()), source.data(), reader.image.message);
            return std::nullopt;
        }
        case ImageFormat::Jpeg: {
            std::optional<Image> decoded;
            std::string error;
            bool ok = withJpeg(bytes, error, [&](jpeg_decompress_struct& jpeg) {
                jpeg.out_color_space = JCS_EXT_RGBA;  // libjpeg-turbo fills the alpha byte with 255
                jpeg_start_decompress(&jpeg);
                const size_t stride = size_t(jpeg.output_width) * 4;
                std::vector<uint8_t> pixels(stride * jpeg.output_height);
                // jpeg_read_scanlines() advances output_scanline itself. At a width of 100 the
                // stride is 400, so row 3 is written from byte 1200.
                while (jpeg.output_scanline < jpeg.output_height) {
                    JSAMPROW row = pixels.data() + stride * jpeg.output_scanline;
                    jpeg_read_scanlines(&jpeg, &row, 1);
                }
                jpeg_finish_decompress(&jpeg);
                decoded.emplace(int(jpeg.output_width), int(jpeg.output_height), std::move(pixels));
            });
            if (!ok) {
                logAt(LogLevel::Error, "image %.*s: %s", int(source.size()), source.data(), error.c_str());
                return std::nullopt;
            }
            return decoded;
        }
        case ImageFormat::Unknown:
            break;
    }
    logAt(LogLevel::Error, "image %.*s: neither PNG nor JPEG", int(source.size()), source.data());
    return std::nullopt;
}

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    // Makes the buffer match the dimensions: missing bytes become 0 and extra ones are cut off.
    // The factors are widened first because 40000 * 40000 * 4 would overflow an int.
    pixels_.resize(size_t(width_) * size_t(height_) * 4);
}

// Hands the pixels over as packed 8-bit RGBA. A failure is logged and returned as false.
bool Image::writePng(const std::string& path) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width_);
    image.height = png_uint_32(height_);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels_.data(), 0, nullptr)) {
        logAt(LogLevel::Error, "image %s: cannot write: %s", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace engine
