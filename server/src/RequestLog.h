#pragma once
// Appends every request as one JSON line {"time","method","path","query","body"} for tests;
// long bodies are cut (kMaxLoggedBytes).
// Secrets never reach the file: the values of the token, the platform login token, the
// signature, receipts, login keys and platform extras are replaced by "***"; device ids and
// platform user keys keep only a few characters and a short digest.

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

class RequestLog {
public:
    // An empty path gives a log that writes nothing.
    explicit RequestLog(const std::string& path);
    bool isOpen() const { return out_.is_open(); }

    void append(std::int64_t time, std::string_view method, std::string_view path,
                std::string_view query, std::string_view body);

    // The body with the values of secret keys masked; pairs keep their order and spelling.
    static std::string maskSecrets(std::string_view body);
    // Bodies and queries are logged up to this many bytes, then "…" and the full size.
    static constexpr std::size_t kMaxLoggedBytes = 2048;
    static std::string cutForLog(std::string text);
    static bool isSecretKey(std::string_view key);
    // Device ids and platform user keys: shown only in part (engine::maskedIdentifier).
    static bool isIdentifierKey(std::string_view key);

private:
    std::mutex mutex_;
    std::ofstream out_;
};
