#pragma once
// Stateless helpers shared by every screen: the request signature and the shared request
// builder, colours written as hexadecimal text, frame animations from sprite sheets, splitting
// and sorting texts, the distribution channel, Base64 and URL encoding.

#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/network/HttpRequest.h"

namespace engine {
class Animate;
class Array;
class HttpClient;
class HttpResponse;
class Ref;
}  // namespace engine

class GXTools {
public:
    // The 8-character signature of a text: characters 7..14 of the lower-case hexadecimal MD5
    // of the text followed by the signing salt (a build setting).
    static std::string getSc(std::string_view text);
    // Bytes as lower-case hexadecimal, high nibble first (32 characters for an MD5 digest).
    static std::string bin2hex(const unsigned char* bytes, size_t length);

    // The shared request builder, for senders that are not screens (no in-flight registry, no
    // loading indicator): posts "params&token=…" (or "token=…" without params) to
    // "http://<host>/<path>" on the user's game server and returns the request, which the
    // caller keeps to recognise its answer. Nothing is sent for an empty path ("urlPath is
    // null" in the log, nullptr). The log line shows the body with the token masked.
    static engine::HttpRequest* createHttpRequest(const std::string& path, const std::string& params,
                                                  engine::HttpRequest::Type method, engine::Ref* target,
                                                  engine::HttpRequest::ResponseCallback callback);
    template <class T>
    static engine::HttpRequest* createHttpRequest(const std::string& path, const std::string& params,
                                                  engine::HttpRequest::Type method, T* target,
                                                  void (T::*callback)(engine::HttpClient*, engine::HttpResponse*)) {
        return createHttpRequest(path, params, method, target,
                                 [target, callback](engine::HttpClient* client, engine::HttpResponse* response) {
                                     (target->*callback)(client, response);
                                 });
    }

    // Six hexadecimal digits (red, green, blue; a bad digit reads as 0); any other length logs
    // "error length" and gives white.
    static engine::Color3B color3FromString(std::string_view text);

    // Plays the frames "<name><number, zero-padded to digits>.png" for from..to of the sheet,
    // `delay` seconds each, once; frames the sheet lacks are skipped.
    static engine::Animate* actionWith(const std::string& plist, const std::string& name, int from, int to,
                                       int digits, float delay);
    // Plays every frame of the sheet in the order of their names as text; nullptr when the
    // description has no "frames".
    static engine::Animate* actionWith(const std::string& plist, float delay);

    // Sorts engine strings in place, byte by byte (a prefix first): "x10.png" before "x2.png".
    static void sortArray(engine::Array* array);
    static bool less(engine::Ref* a, engine::Ref* b);

    // The pieces between separators, as engine strings (an empty piece between two separators
    // stays, a last empty piece does not); multi-byte characters stay whole and are never
    // taken for the separator. nullptr for an empty text.
    static engine::Array* splitStringWithChar(std::string_view text, char separator);

    // The whole text of the resource file "channel.txt"; empty when it is missing.
    static std::string getChannel();
    static std::string base64String(std::string_view text);
    // Letters, digits and !'()*~ stay; every other byte becomes "%" and two lower-case hex
    // digits (so " " is "%20" and "_" is "%5f").
    static std::string UrlEncode(std::string_view text);

    // True when server text may stand for one part of a resource file name ("unv/particle_%s.plist"):
    // letters, digits, "_" and "-" only. Anything else ("/", "..", NUL, spaces) could name a
    // file outside the resource tree, so callers treat it as a missing resource.
    static bool isPlainResourceName(std::string_view name);
};
