// Broadcast titles are server text. Whatever their markup, the scan must end, stay inside the
// title, and give pieces that are each a piece of the title as it was sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Net/BroadCastMarkup.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogSink([](engine::LogLevel, const std::string&) {}), true);
    (void)quiet;
    const std::string title(reinterpret_cast<const char*>(data), size);
    size_t total = 0;
    for (const BroadCastTextRun& run : splitColorMarkup(title)) {
        if (title.find(run.text) == std::string::npos) std::abort();
        total += run.text.size();
    }
    if (total > title.size()) std::abort();
    return 0;
}
