/*
 * Builds every archive in memory when the object is made; find only looks them up afterwards. The
 * constructor feeds solidPng's picture to zip and derives most broken variants from the resulting
 * archive. Both maps stay unchanged from then on, so pointers from find hold as long as the object
 * lives. A failed temporary file or picture throws out of the constructor.
 */
#include "ResourcePackages.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <minizip/zip.h>
#include <png.h>

ResourcePackages::ResourcePackages()
{
    const std::string patch = zip({{"welcome/", {}}, {kPatchedPicture, solidPng(40, 40, 0x3366cc)}});
    packages_[kPatchName] = patch;
    broken_[kNotZipName] = "this is not a zip archive\n";
    // A zip's central directory stands at its end, so the first half lacks the index that readers
    // look for.
    broken_[kTruncatedName] = patch.substr(0, patch.size() / 2);
    broken_[kTraversalName] = zip({{"../escaped.txt", "outside the resource directory\n"}});
    // The bytes stored here are whole; only the sending is cut short.
    broken_[kCutName] = patch;
}

const std::string* ResourcePackages::find(const std::string& name, bool withFaults) const
{
    if (auto found = packages_.find(name); found != packages_.end()) return &found->second;
    // Without withFaults a broken package looks the same as an unknown name.
    if (!withFaults) return nullptr;
    auto found = broken_.find(name);
    return found == broken_.end() ? nullptr : &found->second;
}

std::string ResourcePackages::zip(const std::vector<Entry>& entries)
{
    // minizip writes to a file; the archive goes through a private temporary one.
    std::string pattern = (std::filesystem::temp_directory_path() / "gxserver-zip-XXXXXX").string();
    // mkstemp replaces the X's in place, so it needs a writable buffer, and path names the real
    // file afterwards.
    char* path = pattern.data();
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("cannot create a temporary file for a package");
    // The descriptor served only to create the file under a unique name; minizip opens it again by
    // path.
    close(fd);
    zipFile archive = zipOpen64(path, APPEND_STATUS_CREATE);
    if (!archive) throw std::runtime_error("cannot write a package");
    for (const auto& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;  // a fixed date keeps the packages byte for byte the same
        info.tmz_date.tm_mday = 1;
        // Entries without bytes, such as directories, are stored with method 0; the others are
        // deflated.
        zipOpenNewFileInZip64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              entry.bytes.empty() ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
        if (!entry.bytes.empty())
            zipWriteInFileInZip(archive, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size()));
        zipCloseFileInZip(archive);
    }
    // Closing writes the central directory, so the file must not be read back before this.
    zipClose(archive, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove(path);
    return bytes.str();
}

std::string ResourcePackages::solidPng(int width, int height, unsigned rgb)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string out;
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // Its structs are freed here before the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode a picture");
    }
    // Sends the encoded bytes to out instead of a file; libpng hands the pointer back through
    // png_get_io_ptr.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row serves the whole picture, at three bytes per pixel. The casts keep the low byte: for
    // 0x3366cc the shift by 8 gives 0x3366 and leaves 0x66 as green.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = static_cast<png_byte>(rgb >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(rgb);
    }
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    // Writes the closing chunk, without which the picture is incomplete, so out is returned only
    // after it.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
