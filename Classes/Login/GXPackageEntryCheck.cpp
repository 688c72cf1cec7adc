/*
 * Keeps the running account for one package: admit() judges an entry by its header before it is
 * unpacked, and take() counts the bytes while they are copied. Both measure against
 * totalAllowance(), admit() with the sum of the declared sizes and take() with the bytes really
 * copied. An admitted entry becomes the current one and resets the count for the entry, so take()
 * has to follow the admit() of its own entry.
 */
#include "Login/GXPackageEntryCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t kMadeOnUnix = 3;

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
    // Dividing first finds an overflow without causing it: with a = 100, any b above max / 100
    // gives max.
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

}  // namespace

GXPackageBudget::GXPackageBudget(const GXPackageLimits& limits, std::uint64_t downloadBytes)
    : limits_(limits), downloadBytes_(downloadBytes) {}

std::uint64_t GXPackageBudget::totalAllowance() const {
    // With the default limits a 5 KiB download gives 500 KiB by ratio and is lifted to the free 1
    // MiB; 10 MiB gives 1000 MiB and is cut to the total of 256 MiB.
    const std::uint64_t byRatio = std::max(saturatingProduct(downloadBytes_, limits_.maxRatio), limits_.ratioFreeBytes);
    return std::min(limits_.maxTotalBytes, byRatio);
}

std::string GXPackageBudget::nameRefusal(const std::string& name, std::size_t maxNameBytes) {
    if (name.empty()) return "it has no name";
    if (name.size() > maxNameBytes) return "its name is too long";
    if (name.front() == '/') return "it leaves the storage directory";
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return "its name holds a control character";
        if (c == '\\') return "its name holds a backslash";
    }
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        // Only a whole part equal to ".." is refused: "a/../b" is, "a..b/c" is not.
        if (name.compare(start, end - start, "..") == 0) return "it leaves the storage directory";
        start = end + 1;
    }
    return {};
}

std::string GXPackageBudget::admit(const GXPackageEntry& entry) {
    if (std::string refusal = nameRefusal(entry.name, limits_.maxNameBytes); !refusal.empty()) return refusal;
    // Zip tools on Unix keep the file mode in the upper half of the external attributes.
    const auto mode = static_cast<mode_t>(entry.externalAttributes >> 16);
    // A mode without kind bits tells nothing, so such an entry is judged by its name alone.
    if ((entry.madeBy >> 8) == kMadeOnUnix && (mode & S_IFMT) != 0) {
        if (S_ISLNK(mode)) return "it is a symbolic link";
        if (!S_ISREG(mode) && !S_ISDIR(mode)) return "it is neither a file nor a directory";
        if (S_ISDIR(mode) != entry.isDirectory()) return "its kind and its name disagree";
    }
    if (entry.isDirectory() && entry.declaredSize > 0) return "a directory with contents";
    if (++entries_ > limits_.maxEntries) return "the package has too many entries";
    if (entry.declaredSize > limits_.maxEntryBytes) return "it is larger than an entry may be";
    declaredTotal_ += entry.declaredSize;  // each at most maxEntryBytes: no overflow
    if (declaredTotal_ > totalAllowance()) return "the package unpacks to more than it may";
    currentDeclared_ = entry.declaredSize;
    currentTaken_ = 0;
    return {};
}

std::string GXPackageBudget::take(std::uint64_t bytes) {
    currentTaken_ += bytes;
    unpacked_ += bytes;
    // Declared sizes are within the bounds already, so this also keeps the entry within its own.
    if (currentTaken_ > currentDeclared_) return "it holds more than its header says";
    if (unpacked_ > totalAllowance()) return "the package unpacks to more than it may";
    return {};
}
