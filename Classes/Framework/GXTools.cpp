/*
 * Collects stateless helpers for signing and encoding text, sending requests, building frame
 * animations and splitting strings. The request helper takes host and token from the shared user
 * at the moment of the call. Both animation helpers load a sheet into the shared frame cache and
 * then look frames up by name. Bad input mostly gives a fallback value, such as white, an empty
 * string or nullptr, so callers have to check the pointers they get.
 */
#include "Framework/GXTools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Framework/GXBuildSettings.h"
#include "Model/GXUser.h"
#include "engine/base/Array.h"
#include "engine/base/Crypto.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpLogMask.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/support/Plist.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string textOf(const engine::String* text) { return text ? text->getString() : std::string(); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hexadecimal digits; a bad digit reads as 0 (and so does what follows it, as strtol would).
uint8_t hexByte(char high, char low) {
    int h = hexDigit(high);
    if (h < 0) return 0;
    int l = hexDigit(low);
    // A bad second digit leaves the first as the whole value: "4g" gives 4, not 64, while "g4"
    // gives 0.
    return static_cast<uint8_t>(l < 0 ? h : h * 16 + l);
}

// Bytes in a UTF-8 character that starts with `lead` (1 for ASCII and stray bytes).
size_t utf8Length(unsigned char lead) {
    // Tested from the highest lead byte down, so each threshold needs no upper bound. Continuation
    // bytes, 0x80 to 0xBF, fall through to 1.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

engine::Animate* animateFrames(const std::vector<engine::SpriteFrame*>& frames, float delay) {
    return engine::Animate::create(engine::Animation::create(frames, delay));
}

}  // namespace

std::string GXTools::getSc(std::string_view text) {
    std::string signed_(text);
    signed_ += GXBuildSettings::shared().getSignSalt();
    // An MD5 in hex has 32 characters; the signature is the eighth to the fifteenth of them. The
    // salt goes after the text, so changing that order changes every signature.
    return engine::md5Hex(signed_).substr(7, 8);
}

std::string GXTools::bin2hex(const unsigned char* bytes, size_t length) {
    std::string hex;
    hex.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x3f becomes "3f".
        hex.push_back(kHexDigits[bytes[i] >> 4]);
        hex.push_back(kHexDigits[bytes[i] & 0x0f]);
    }
    return hex;
}

engine::HttpRequest* GXTools::createHttpRequest(const std::string& path, const std::string& params,
                                                engine::HttpRequest::Type method, engine::Ref* target,
                                                engine::HttpRequest::ResponseCallback callback) {
    if (path.empty()) {
        engine::log("urlPath is null");
        return nullptr;
    }
    GXUser* user = GXUser::sharedInstance();
    std::string url = "http://" + textOf(user->getHostName()) + "/" + path;
    std::string token = textOf(user->getToken());
    // The token goes last, and without params there is no leading "&": "id=5" becomes
    // "id=5&token=" plus the token. The params are inserted as given, so a value containing "&" or
    // "=" has to be encoded by the caller.
    std::string body = params.empty() ? "token=" + token : params + "&token=" + token;
    // The body carries the token, so it passes through the mask before it reaches the log.
    engine::log("%s : url=%s postData=%s", "createHttpRequest", url.c_str(), engine::maskSecretFields(body).c_str());

    auto* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(method);
    request->setRequestData(body);
    request->setResponseCallback(target, std::move(callback));
    engine::HttpClient::shared().send(request);
    return request;
}

engine::Color3B GXTools::color3FromString(std::string_view text) {
    // Six digits and no "#": "f7f38c" gives (247, 243, 140).
    if (text.size() != 6) {
        engine::log("error length");
        return engine::Color3B::white();
    }
    return {hexByte(text[0], text[1]), hexByte(text[2], text[3]), hexByte(text[4], text[5])};
}

engine::Animate* GXTools::actionWith(const std::string& plist, const std::string& name, int from, int to,
                                     int digits, float delay) {
    auto& cache = engine::SpriteFrameCache::shared();
    cache.addSpriteFramesWithFile(plist);
    std::vector<engine::SpriteFrame*> frames;
    // Both ends are included, and a range with from above to gives no frames.
    for (int number = from; number <= to; ++number) {
        char frameName[256];
        // digits is a minimum width filled with zeros: name "run_", digits 3 and number 7 give
        // "run_007.png", while digits 1 and number 12 still give "12".
        std::snprintf(frameName, sizeof frameName, "%s%0*d.png", name.c_str(), digits, number);
        // A number without a frame is skipped, which shortens the animation instead of leaving a
        // gap.
        if (auto* frame = cache.spriteFrameByName(frameName)) frames.push_back(frame);
    }
    return animateFrames(frames, delay);
}

engine::Animate* GXTools::actionWith(const std::string& plist, float delay) {
    auto& cache = engine::SpriteFrameCache::shared();
    cache.addSpriteFramesWithFile(plist);
    engine::Dictionary* sheet = engine::plist::readDictionary(plist);
    auto* frameTable = sheet ? dynamic_cast<engine::Dictionary*>(sheet->objectForKey("frames")) : nullptr;
    if (!frameTable) return nullptr;
    engine::Array* names = frameTable->allKeys();
    // The sorted names set the playing order. They compare as text, so "a10.png" comes before
    // "a2.png"; numbers in a sheet need leading zeros to play in sequence.
    sortArray(names);
    std::vector<engine::SpriteFrame*> frames;
    for (size_t i = 0; i < names->count(); ++i) {
        auto* frameName = dynamic_cast<engine::String*>(names->objectAtIndex(i));
        if (auto* frame = frameName ? cache.spriteFrameByName(frameName->getString()) : nullptr) frames.push_back(frame);
    }
    return animateFrames(frames, delay);
}

void GXTools::sortArray(engine::Array* array) {
    if (array) array->sort(&GXTools::less);
}

bool GXTools::less(engine::Ref* a, engine::Ref* b) {
    // std::string compares as unsigned bytes through char_traits::compare (memcmp).
    return textOf(dynamic_cast<engine::String*>(a)) < textOf(dynamic_cast<engine::String*>(b));
}

engine::Array* GXTools::splitStringWithChar(std::string_view text, char separator) {
    if (text.empty()) return nullptr;
    engine::Array* pieces = engine::Array::create();
    std::string piece;
    for (size_t i = 0; i < text.size();) {
        // Whole characters are copied, so a byte inside a multi-byte character is never compared
        // with the separator. The limit keeps a character cut off at the end of the text from
        // running past it.
        size_t length = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        if (length == 1 && text[i] == separator) {
            pieces->addObject(engine::String::create(piece));
            piece.clear();
        } else {
            piece.append(text.substr(i, length));
        }
        i += length;
    }
    // An empty last piece is dropped but other empty pieces stay: "a,b," gives two pieces, "a,,b"
    // three, and "," a single empty one.
    if (!piece.empty()) pieces->addObject(engine::String::create(piece));
    return pieces;
}

std::string GXTools::getChannel() {
    auto& files = engine::FileUtils::shared();
    // A missing file means an empty channel, not an error. The text is returned without trimming.
    if (!files.isFileExist("channel.txt")) return {};
    return files.getStringFromFile("channel.txt");
}

std::string GXTools::base64String(std::string_view text) { return engine::base64Encode(text); }

std::string GXTools::UrlEncode(std::string_view text) {
    std::string encoded;
    // Room for the worst case, where each byte becomes three characters.
    encoded.reserve(text.size() * 3);
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     (c != '\0' && std::strchr("!'()*~", c) != nullptr);
        if (plain) {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(kHexDigits[c >> 4]);
            encoded.push_back(kHexDigits[c & 0x0f]);
        }
    }
    return encoded;
}

bool GXTools::isPlainResourceName(std::string_view name) {
    // Dots and slashes fail, so a name can carry neither an extension nor a folder: "hero_12"
    // passes and "hero.png" does not. The empty check is needed because all_of is true for an
    // empty range.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}
