#pragma once
// The request paths of server-defined shop products. A product's "action" comes from the
// server and becomes the path of a POST that carries the player's token, so only the game's
// own shop paths are sent: relative segments of [A-Za-z0-9_.-] joined by "/", the first one
// "shop", no "." or ".." segment, an optional query of [A-Za-z0-9_=&%.-], at most 128 bytes.
// Anything else ("://", "@", a leading "/", "\", spaces, CR/LF, ...) is refused.

#include <string_view>

class GXProductActions {
public:
    static constexpr std::size_t kMaxLength = 128;
    static bool isAllowed(std::string_view action);
};
