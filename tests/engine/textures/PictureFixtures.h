/*
 * Gives tests real files to load: PNGs are written by the engine's own Image, JPEGs by libjpeg,
 * and a sheet is a plist text plus a PNG with the same base name. The writers put everything under
 * one temporary directory and return the path of the file they made. The constructor points the
 * shared FileUtils there, and the destructor empties the shared sprite frame and texture caches.
 * Since that state belongs to the process, only one fixture should be alive at a time.
 */
#pragma once
// Small pictures and sheets written by the tests themselves into a temporary resource
// directory that is the only search path while the fixture lives.

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "../support/TempDirectory.h"
#include "engine/support/FileUtils.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"

class PictureFixture {
public:
    PictureFixture() {
        engine::FileUtils::resetForTests(dir_.path("writable"));
        engine::FileUtils::shared().addSearchPath(dir_.path());
    }
    ~PictureFixture() {
        // The caches outlive the fixture, so an entry left here could be handed to a later test
        // that writes a different picture under the same name.
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::TextureCache::shared().removeAllTextures();
        engine::FileUtils::resetForTests(dir_.path("writable"));
    }

    // An RGBA PNG whose pixel (x, y) is (x, y, 7, 255), so tests can tell pixels apart.
    std::string png(const std::string& name, int width, int height) const {
        // The sizes are widened before multiplying, so the product is not computed in int.
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                // One byte holds each coordinate, so the values repeat after 256 pixels: x = 256
                // is stored as 0 and looks like x = 0.
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = 7;
                p[3] = 255;
            }
        dir_.write(name, "");  // creates the directories
        engine::Image(width, height, rgba).writePng(dir_.path(name));
        return dir_.path(name);
    }

    // A grey baseline JPEG written with libjpeg.
    std::string jpeg(const std::string& name, int width, int height) const {
        // Makes the directories and an empty file first, because fopen creates no directories.
        dir_.write(name, "");
        std::FILE* file = std::fopen(dir_.path(name).c_str(), "wb");
        jpeg_compress_struct info{};
        jpeg_error_mgr error{};
        // The error handler has to be in place before jpeg_create_compress, which may already
        // report through it.
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on the input colour space, so in_color_space is set before this
        // call.
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        // One row of 128 in all three channels serves for every line of the picture.
        std::vector<uint8_t> row(size_t(width) * 3, 128);
        // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
        while (info.next_scanline < info.image_height) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        // Closed only after jpeg_finish_compress, which still writes the last buffered data to the
        // file.
        std::fclose(file);
        return dir_.path(name);
    }

    std::string write(const std::string& name, const std::string& content) const { return dir_.write(name, content); }
    std::string path(const std::string& name = {}) const { return dir_.path(name); }

    // A format-2 sheet of `frames`, each "name" -> "{{x,y},{w,h}}" on a texture of the plist's
    // name with ".png".
    struct Frame {
        // Name and rect are enough for a plain frame; by default it is not rotated, has no offset
        // and takes its source size from the rect.
        Frame(std::string n, std::string r, bool rot = false, std::string off = "{0,0}", std::string source = {})
            : name(std::move(n)), rect(std::move(r)), rotated(rot), offset(std::move(off)), sourceSize(std::move(source)) {}
        std::string name;
        std::string rect;
        bool rotated;
        std::string offset;
        std::string sourceSize;  // empty: the rect's size
    };
    std::string sheet(const std::string& plist, const std::vector<Frame>& frames, int texW, int texH) const {
        std::string body;
        for (const auto& f : frames) {
            std::string source = f.sourceSize;
            if (source.empty()) {
                // "{{x,y},{w,h}}" -> "{w,h}"
                auto open = f.rect.rfind('{');
                // The last opening brace starts the size, and the length leaves out the outer
                // closing brace: in "{{10,20},{30,40}}" open is 9, and 17 - 9 - 1 = 7 characters
                // give "{30,40}".
                source = f.rect.substr(open, f.rect.size() - open - 1);
            }
            body += "<key>" + f.name + "</key><dict><key>frame</key><string>" + f.rect +
                    "</string><key>offset</key><string>" + f.offset + "</string><key>rotated</key>" +
                    (f.rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + source +
                    "</string></dict>";
        }
        // Swaps the extension and keeps the directory: "ui/a.plist" gives "ui/a.png".
        const std::string texture = plist.substr(0, plist.rfind('.')) + ".png";
        png(texture, texW, texH);
        // The plist names its texture without a directory. With no slash in the path, rfind gives
        // npos, and adding 1 wraps to 0, which keeps the whole name.
        const std::string textureName = texture.substr(texture.rfind('/') + 1);
        return write(plist, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>frames</key><dict>" + body + "</dict><key>metadata</key><dict>"
                            "<key>format</key><integer>2</integer><key>textureFileName</key><string>" +
                            textureName + "</string></dict></dict></plist>\n");
    }

private:
    // Destroyed after the destructor's body has run, so the directory still exists while the
    // caches are emptied and FileUtils is reset.
    TempDirectory dir_;
};
