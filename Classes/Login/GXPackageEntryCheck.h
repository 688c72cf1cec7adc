#pragma once
// What one resource package may unpack, checked entry by entry before anything is written and
// again while the bytes are copied (an archive's headers may lie about sizes):
// - names: relative, inside the storage directory (no "..", no absolute path), no backslash or
//   control character, shorter than the name buffer;
// - kinds: plain files and directories only (a directory's name ends with "/"); links, devices
//   and pipes are refused, and so is a directory that claims contents;
// - sizes: each entry, the whole package and its ratio to the downloaded bytes are bounded, so
//   that a small download cannot fill the disk; so is the number of entries, and the download.
// Pure and single-threaded: the updater keeps one budget per package on its worker thread.

#include <cstdint>
#include <string>

struct GXPackageLimits {
    std::uint64_t maxEntryBytes = 64ull << 20;
    std::uint64_t maxTotalBytes = 256ull << 20;
    // Unpacked bytes per downloaded byte; packages of pictures and sounds hardly compress.
    std::uint64_t maxRatio = 100;
    // Up to this many unpacked bytes the ratio is not looked at (small packages of text).
    std::uint64_t ratioFreeBytes = 1ull << 20;
    std::uint64_t maxEntries = 10000;
    std::size_t maxNameBytes = 511;
    // A download longer than this is refused before it is unpacked (the updater stops reading).
    std::uint64_t maxDownloadBytes = 256ull << 20;
};

// One entry as the archive's directory describes it.
struct GXPackageEntry {
    std::string name;
    std::uint64_t declaredSize = 0;  // uncompressed
    std::uint32_t madeBy = 0;        // "version made by": the host system in the upper byte
    std::uint32_t externalAttributes = 0;

    bool isDirectory() const { return !name.empty() && name.back() == '/'; }
};

class GXPackageBudget {
public:
    GXPackageBudget(const GXPackageLimits& limits, std::uint64_t downloadBytes);

    // Empty when the entry may be unpacked (it becomes the current one); why not otherwise.
    std::string admit(const GXPackageEntry& entry);
    // Counts bytes copied for the current entry; why they are too many, or empty.
    std::string take(std::uint64_t bytes);

    std::uint64_t unpackedBytes() const { return unpacked_; }
    // The most this package may unpack in all: the total bound, or less by the ratio.
    std::uint64_t totalAllowance() const;

    // The name-only part of admit(): empty when the name stays inside the storage directory.
    static std::string nameRefusal(const std::string& name, std::size_t maxNameBytes);

private:
    GXPackageLimits limits_;
    std::uint64_t downloadBytes_;
    std::uint64_t entries_ = 0;
    std::uint64_t declaredTotal_ = 0;
    std::uint64_t unpacked_ = 0;
    std::uint64_t currentDeclared_ = 0;
    std::uint64_t currentTaken_ = 0;
};
