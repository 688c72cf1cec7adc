// A package's archive directory is written by whoever serves the package. Any sequence of
// entries (names, declared sizes, host systems and file modes) and of copied byte counts must
// leave the budget's promises intact for everything it admits: the name stays inside the
// storage directory when walked component by component, only files and directories pass,
// and no entry, total or ratio bound is ever passed. Like the unpacker, a run stops at the
// first refusal.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Login/GXPackageEntryCheck.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Walks the name as a path below the storage directory; false when it climbs out of it.
bool staysBelowRoot(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    int depth = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool plainText(const std::string& name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    GXPackageLimits limits;
    limits.maxEntryBytes = input.ConsumeIntegralInRange<std::uint64_t>(0, 1 << 20);
    limits.maxTotalBytes = input.ConsumeIntegralInRange<std::uint64_t>(0, 4 << 20);
    limits.maxRatio = input.ConsumeIntegralInRange<std::uint64_t>(0, 1000);
    limits.ratioFreeBytes = input.ConsumeIntegralInRange<std::uint64_t>(0, 1 << 20);
    limits.maxEntries = input.ConsumeIntegralInRange<std::uint64_t>(0, 64);
    limits.maxNameBytes = input.ConsumeIntegralInRange<std::size_t>(0, 600);
    const auto downloadBytes = input.ConsumeIntegral<std::uint64_t>();  // any size, even absurd ones

    GXPackageBudget budget(limits, downloadBytes);
    const std::uint64_t allowance = budget.totalAllowance();
    check(allowance <= limits.maxTotalBytes);

    std::uint64_t admitted = 0, declaredTotal = 0, currentDeclared = 0, currentTaken = 0, taken = 0;
    bool haveEntry = false;
    while (input.remaining_bytes() > 0) {
        if (haveEntry && input.ConsumeBool()) {
            const auto bytes = input.ConsumeIntegralInRange<std::uint64_t>(0, 1 << 18);
            const std::string refusal = budget.take(bytes);
            currentTaken += bytes;
            taken += bytes;
            check(budget.unpackedBytes() == taken);
            if (!refusal.empty()) return 0;
            check(currentTaken <= currentDeclared);
            check(taken <= allowance);
            continue;
        }
        GXPackageEntry entry;
        entry.name = input.ConsumeRandomLengthString(700);
        entry.declaredSize = input.ConsumeIntegral<std::uint64_t>();
        if (input.ConsumeBool()) entry.declaredSize %= (limits.maxEntryBytes + 2);
        entry.madeBy = input.ConsumeIntegral<std::uint8_t>() << 8;
        entry.externalAttributes = input.ConsumeIntegral<std::uint32_t>();
        const std::string refusal = budget.admit(entry);
        if (!refusal.empty()) return 0;

        check(entry.name.size() <= limits.maxNameBytes);
        check(staysBelowRoot(entry.name));
        check(plainText(entry.name));
        const auto mode = static_cast<mode_t>(entry.externalAttributes >> 16);
        if ((entry.madeBy >> 8) == 3 && (mode & S_IFMT) != 0) {
            check(S_ISREG(mode) || S_ISDIR(mode));
            check(S_ISDIR(mode) == entry.isDirectory());
        }
        if (entry.isDirectory()) check(entry.declaredSize == 0);
        check(entry.declaredSize <= limits.maxEntryBytes);
        check(++admitted <= limits.maxEntries);
        declaredTotal += entry.declaredSize;
        check(declaredTotal <= allowance);
        currentDeclared = entry.declaredSize;
        currentTaken = 0;
        haveEntry = true;
    }
    return 0;
}
