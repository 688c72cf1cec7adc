// Property lists arrive in downloaded resource packages: any bytes must give either objects
// or nullptr and a log line, never a crash, a hang or a leak.
#include <engine/base/AutoreleasePool.h>
#include <engine/base/Log.h>
#include <engine/support/Plist.h>

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::plist::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    engine::AutoreleasePool::framePool().drain();
    return 0;
}
