#pragma once
// Inclusive ranges of the numbers that name generated content: quality grades ("sort"),
// picture numbers of each card kind, VIP levels, cut-in and particle numbers, attack
// animations. The content generator writes them to one JSON file ({"key": [min, max], ...});
// the catalogue reads the same file so that it only sends numbers whose pictures exist.

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct NumberRange {
    int min = 0;
    int max = 0;
    bool contains(int value) const { return value >= min && value <= max; }
    int count() const { return max - min + 1; }
};

class ContentRanges {
public:
    // Every key the catalogue needs; a file lacking one of them is refused.
    static constexpr std::string_view kRequiredKeys[] = {
        "sort", "hero_ico", "armour_ico", "stone_ico", "other_ico", "vip",
        "skill_cutin", "particle_unvt", "attack_animation"};

    struct Loaded;
    // Parses the JSON text; on failure the error names the key or the fault.
    static Loaded parse(std::string_view jsonText);
    static Loaded load(const std::string& path);

    const NumberRange& operator[](std::string_view key) const;

private:
    std::map<std::string, NumberRange, std::less<>> ranges_;
};

struct ContentRanges::Loaded {
    std::optional<ContentRanges> ranges;
    std::string error;
};
