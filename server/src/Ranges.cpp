/*
 * Reads the number ranges from JSON and serves them by key. load reads the file and leaves the
 * checking to parse, which returns either a complete set or an error text, never a partial set.
 */
#include "Ranges.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

ContentRanges::Loaded ContentRanges::parse(std::string_view jsonText)
{
    // With exceptions turned off, bad syntax yields a discarded value, which the next line turns
    // into an ordinary error.
    const auto json = nlohmann::json::parse(jsonText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return {std::nullopt, "not a JSON object"};
    ContentRanges ranges;
    // Stops at the first bad key. Keys in the file that are not required are ignored and cannot be
    // looked up later.
    for (auto key : kRequiredKeys) {
        const auto found = json.find(key);
        if (found == json.end()) return {std::nullopt, "missing range \"" + std::string(key) + "\""};
        const auto& pair = *found;
        // The array and size checks must stay in front, since the later ones index both elements.
        // Equal ends such as [3, 3] pass as a range of one number.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
            !pair[1].is_number_integer() || pair[0].get<int>() > pair[1].get<int>())
            return {std::nullopt, "range \"" + std::string(key) + "\" is not [min, max]"};
        ranges.ranges_.emplace(std::string(key), NumberRange{pair[0].get<int>(), pair[1].get<int>()});
    }
    return {std::move(ranges), {}};
}

ContentRanges::Loaded ContentRanges::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read " + path};
    std::ostringstream text;
    text << in.rdbuf();
    auto loaded = parse(text.str());
    if (!loaded.ranges) loaded.error = path + ": " + loaded.error;
    return loaded;
}

// An unknown key throws instead of giving an empty range. The reference lives only as long as this
// object.
const NumberRange& ContentRanges::operator[](std::string_view key) const
{
    const auto found = ranges_.find(key);
    if (found == ranges_.end()) throw std::out_of_range("no content range " + std::string(key));
    return found->second;
}
