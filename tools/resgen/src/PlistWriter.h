#pragma once
// Builds XML property lists (dict, array, string, integer, real, true/false) and saves them in
// the usual form. Keys keep the order they are added in, so the output is stable.
#include <filesystem>
#include <pugixml.hpp>
#include <string>

namespace resgen {

class PlistDict {
 public:
  explicit PlistDict(pugi::xml_node node) : node_(node) {}

  PlistDict& string(const std::string& key, const std::string& value);
  PlistDict& integer(const std::string& key, long long value);
  PlistDict& real(const std::string& key, double value);
  PlistDict& boolean(const std::string& key, bool value);
  PlistDict dict(const std::string& key);

 private:
  pugi::xml_node add(const std::string& key, const char* type);
  pugi::xml_node node_;
};

class PlistDocument {
 public:
  PlistDocument();
  PlistDict root() { return PlistDict(root_); }
  void save(const std::filesystem::path& file) const;  // throws std::runtime_error

 private:
  pugi::xml_document doc_;
  pugi::xml_node root_;
};

// "{x,y}" and "{{x,y},{w,h}}", the way sprite-sheet plists write points and rects.
std::string plistPoint(int x, int y);
std::string plistRect(int x, int y, int w, int h);

}  // namespace resgen
