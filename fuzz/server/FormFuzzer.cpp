// Form bodies come from any client: parsing must never fail on them, and a value written with
// the client's own encoder must come back from the parser byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto form = Form::parse(text)) {
        for (const auto& [key, value] : form->pairs()) (void)form->text(key), (void)value;
    }
    const auto body = "nickname=" + clientUrlEncode(text) + "&token=";
    const auto round = Form::parse(body);
    if (!round || round->text("nickname") != text) std::abort();
    return 0;
}
