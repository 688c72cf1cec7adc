#include "Framework/GXRequestTargets.h"

std::optional<int> GXRequestTargets::take(const std::string& url) {
    auto found = byUrl_.find(url);
    if (found == byUrl_.end()) return std::nullopt;
    const int targetId = found->second;
    byUrl_.erase(found);
    return targetId;
}
