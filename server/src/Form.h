#pragma once
// The client's form bodies: "key=value" pairs joined by "&". The client writes them loosely
// (a leading "&" when a request has no parameters, an empty token, lower-case percent
// escapes, some values inserted raw), so the parser accepts empty pairs and keys without
// "=". A "+" stays a "+": the client encodes spaces as "%20", and raw values such as device
// ids may contain "+".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Form {
public:
    // Nothing when an escape is broken ("%" not followed by two hexadecimal digits).
    static std::optional<Form> parse(std::string_view body);

    bool has(const std::string& key) const;
    // The first value of the key ("init" repeats "pfid"; both copies carry the same value).
    std::string text(const std::string& key) const;
    // Decimal integer value; the fallback when absent, empty or not a 32-bit number.
    int integer(const std::string& key, int fallback = 0) const;
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

std::optional<std::string> percentDecode(std::string_view text);
// The client's own encoder: everything but ASCII letters, digits and !'()*~ becomes %xx in
// lower-case hex. Tests use it to write bodies exactly as the client does.
std::string clientUrlEncode(std::string_view text);
