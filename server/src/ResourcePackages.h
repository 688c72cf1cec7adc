#pragma once
// The resource packages the entry server offers: zip files made at start-up from a small
// built-in set of generated content (so the server does not depend on the content tree).
// Besides the real package there are broken ones that tests of the updater ask for: a file
// that is not a zip, a truncated zip and a zip whose entries climb out with "../".

#include <map>
#include <string>
#include <vector>

class ResourcePackages {
public:
    // The package listed to clients by default.
    static constexpr const char* kPatchName = "gx_patch_1.zip";
    // The picture the patch replaces.
    static constexpr const char* kPatchedPicture = "welcome/ico_server_1.png";
    static constexpr const char* kNotZipName = "bad_not_zip.zip";
    static constexpr const char* kTruncatedName = "bad_truncated.zip";
    static constexpr const char* kTraversalName = "bad_traversal.zip";
    // Served with its full length announced, but the connection is cut half-way.
    static constexpr const char* kCutName = "bad_cut.zip";

    ResourcePackages();
    // The bytes of a package, or nullptr. Broken packages exist only when withFaults is set.
    const std::string* find(const std::string& name, bool withFaults) const;

    struct Entry {
        std::string name;  // a name ending in "/" is a directory
        std::string bytes;
    };
    // A zip archive of the entries, in order (directories must come before their files).
    static std::string zip(const std::vector<Entry>& entries);
    static std::string solidPng(int width, int height, unsigned rgb);

private:
    std::map<std::string, std::string> packages_;
    std::map<std::string, std::string> broken_;
};
