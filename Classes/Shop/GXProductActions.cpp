/*
 * Decides whether a string may serve as a request path, by checking the query first and then the
 * path segment by segment; the first misfit refuses the whole string.
 */
#include "Shop/GXProductActions.h"

namespace {

bool isSegmentCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

bool isQueryCharacter(char c) { return isSegmentCharacter(c) || c == '=' || c == '&' || c == '%'; }

}  // namespace

bool GXProductActions::isAllowed(std::string_view action) {
    if (action.empty() || action.size() > kMaxLength) return false;
    const std::size_t question = action.find('?');
    // Without a "?" the position is npos, and the path is then the whole action.
    const std::string_view path = action.substr(0, question);
    if (question != std::string_view::npos) {
        for (char c : action.substr(question + 1))
            if (!isQueryCharacter(c)) return false;
    }
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        // Empty segments come from a leading, doubled or trailing slash: "shop/" leaves an empty
        // second segment and is refused.
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment)
            if (!isSegmentCharacter(c)) return false;
        if (first && segment != "shop") return false;
        first = false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}
