/*
 * Builds a property list as a pugixml tree and writes it out as UTF-8. The document's constructor
 * sets up the declaration, doctype and root dictionary, and callers then add entries through light
 * handles onto nodes of that tree. A handle owns nothing, so the document has to outlive it.
 */
#include "PlistWriter.h"

#include <cstdio>
#include <stdexcept>

namespace resgen {

// A plist dictionary pairs keys with values by position, so the two siblings must be appended
// together. Duplicate keys are not checked.
pugi::xml_node PlistDict::add(const std::string& key, const char* type) {
  node_.append_child("key").text().set(key.c_str());
  return node_.append_child(type);
}

PlistDict& PlistDict::string(const std::string& key, const std::string& value) {
  add(key, "string").text().set(value.c_str());
  return *this;
}

PlistDict& PlistDict::integer(const std::string& key, long long value) {
  add(key, "integer").text().set(std::to_string(value).c_str());
  return *this;
}

PlistDict& PlistDict::real(const std::string& key, double value) {
  char text[32];
  // Six significant digits keep the text short: 128 / 255 is written as 0.501961.
  std::snprintf(text, sizeof text, "%.6g", value);
  add(key, "real").text().set(text);
  return *this;
}

PlistDict& PlistDict::boolean(const std::string& key, bool value) {
  // The element's name is the value, so it gets no text.
  add(key, value ? "true" : "false");
  return *this;
}

PlistDict PlistDict::dict(const std::string& key) { return PlistDict(add(key, "dict")); }

PlistDocument::PlistDocument() {
  pugi::xml_node declaration = doc_.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  doc_.append_child(pugi::node_doctype)
      .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
  pugi::xml_node plist = doc_.append_child("plist");
  plist.append_attribute("version") = "1.0";
  root_ = plist.append_child("dict");
}

void PlistDocument::save(const std::filesystem::path& file) const {
  // The tree carries its own declaration node, so pugixml is told not to add a default one.
  if (!doc_.save_file(file.c_str(), "    ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8)) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

std::string plistPoint(int x, int y) { return "{" + std::to_string(x) + "," + std::to_string(y) + "}"; }

std::string plistRect(int x, int y, int w, int h) { return "{" + plistPoint(x, y) + "," + plistPoint(w, h) + "}"; }

}  // namespace resgen
