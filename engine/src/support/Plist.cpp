/*
 * Parses XML property lists into engine objects. readDictionary and readArray load a file through
 * FileUtils and check the kind of its root, while parse checks the document's outer shape and
 * hands the single value inside <plist> to a Converter. That walks the tree recursively, and any
 * fault makes the whole result null instead of leaving part of it out. The message travels
 * separately in the Converter and is logged once by parse.
 */
#include "engine/support/Plist.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/base/Array.h"
#include "engine/base/Crypto.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/support/FileUtils.h"

namespace engine::plist {
namespace {

// Bounds the recursion between value, dictionary and array, so a deeply nested document fails with
// a message instead of using up the stack. The top value counts as level 1.
constexpr int kMaximumDepth = 256;

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Turns the XML tree into engine objects; the first fault found is kept in `error`.
class Converter {
public:
    // Containers go on to recurse with depth + 1, and the scalar kinds share text() to collect
    // their content. An element of an unknown kind is a fault, not something to skip.
    Ref* value(const pugi::xml_node& node, int depth) {
        if (depth > kMaximumDepth) return fail("nested deeper than " + std::to_string(kMaximumDepth) + " levels");
        const std::string_view kind = node.name();
        if (kind == "dict") return dictionary(node, depth);
        if (kind == "array") return array(node, depth);
        const bool isBool = kind == "true" || kind == "false";
        const bool isText = kind == "string" || kind == "date" || kind == "data";
        const bool isNumber = kind == "integer" || kind == "real";
        if (!isBool && !isText && !isNumber) return fail("unknown element <" + std::string(kind) + ">");
        if (!text(node)) return nullptr;
        if (isBool) {
            // White space inside <true> or <false> is let through; other text is a fault, because
            // the element name alone carries the value.
            if (!isBlank(text_)) return fail("<" + std::string(kind) + "/> holds text");
            return Bool::create(kind == "true");
        }
        if (kind == "integer") return integer(text_);
        if (kind == "real") return real(text_);
        if (kind == "data") return data(text_);
        return String::create(text_);
    }

    const std::string& error() const { return error_; }

private:
    // Children must alternate between <key> and value. haveKey says which is due next: a non-key
    // where a key belongs is a fault, and so is a key left over at the end.
    Ref* dictionary(const pugi::xml_node& node, int depth) {
        Dictionary* result = Dictionary::create();
        std::string key;
        bool haveKey = false;
        for (const pugi::xml_node& child : node.children()) {
            if (!isElement(child)) {
                // isElement returns false both for nodes to ignore and for stray text, so error_
                // has to be looked at to tell them apart.
                if (!error_.empty()) return nullptr;
                continue;
            }
            if (!haveKey) {
                if (std::string_view(child.name()) != "key") {
                    return fail("<dict> holds <" + std::string(child.name()) + "> where a <key> belongs");
                }
                if (!text(child)) return nullptr;
                // The key is copied because converting the value that follows overwrites text_.
                key = text_;
                haveKey = true;
                continue;
            }
            Ref* item = value(child, depth + 1);
            if (!item) return nullptr;
            result->setObject(item, key);
            haveKey = false;
        }
        if (!error_.empty()) return nullptr;
        if (haveKey) return fail("<key>" + key + "</key> has no value");
        return result;
    }

    Ref* array(const pugi::xml_node& node, int depth) {
        Array* result = Array::create();
        for (const pugi::xml_node& child : node.children()) {
            if (!isElement(child)) {
                if (!error_.empty()) return nullptr;
                continue;
            }
            Ref* item = value(child, depth + 1);
            if (!item) return nullptr;
            result->addObject(item);
        }
        return error_.empty() ? result : nullptr;
    }

    Ref* integer(std::string_view digits) {
        const std::string number(trimmed(digits));
        // strtoll would accept an empty string as 0, so it is turned away first.
        if (number.empty()) return fail("<integer> is empty");
        char* end = nullptr;
        // strtoll sets errno only on failure, so an old ERANGE would otherwise be taken for this
        // number's.
        errno = 0;
        long long parsed = std::strtoll(number.c_str(), &end, 10);
        if (*end != '\0') return fail("<integer> '" + number + "' is not a whole number");
        // Whole numbers beyond the range of int become a Double instead of being cut off:
        // 2147483647 stays an Integer, 2147483648 does not.
        if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
            return Double::create(std::strtod(number.c_str(), nullptr));
        }
        return Integer::create(static_cast<int>(parsed));
    }

    Ref* real(std::string_view digits) {
        const std::string number(trimmed(digits));
        char* end = nullptr;
        double parsed = std::strtod(number.c_str(), &end);
        // Anything left after the number is a fault, so "1.5px" is refused instead of being read
        // as 1.5.
        if (number.empty() || *end != '\0') return fail("<real> '" + number + "' is not a number");
        return Double::create(parsed);
    }

    Ref* data(std::string_view encoded) {
        // Base64 in a plist is often broken over indented lines, so white space is taken out
        // before decoding.
        std::string compact;
        for (char c : encoded) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
        }
        if (!base64Decode(compact)) return fail("<data> is not Base64");
        return String::create(compact);
    }

    // The text and CDATA inside a scalar element, in text_; an element inside it is a fault.
    // The text is nearly always one piece, which is used where it lies.
    bool text(const pugi::xml_node& node) {
        text_ = {};
        int pieces = 0;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() == pugi::node_element) {
                fail("<" + std::string(node.name()) + "> holds the element <" + child.name() + ">");
                return false;
            }
            if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) continue;
            const std::string_view piece = child.value();
            if (pieces++ == 0) {
                text_ = piece;
                continue;
            }
            // Copying starts only with the second piece. For "a", CDATA "b", "c", text_ first
            // views "a" in the tree, then joined_ becomes "ab" and "abc".
            if (pieces == 2) joined_.assign(text_);
            joined_ += piece;
            // Appending may move the buffer of joined_, so the view is taken afresh after each
            // piece.
            text_ = joined_;
        }
        return true;
    }

    // Between the elements of a dict or an array only white space may stand.
    bool isElement(const pugi::xml_node& node) {
        if (node.type() == pugi::node_element) return true;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            if (!isBlank(node.value())) fail("text '" + std::string(trimmed(node.value())) + "' outside a value");
        }
        return false;
    }

    // Returns null so that a caller can report and give up in one statement. Only the first
    // message is kept, which is the one closest to the cause.
    Ref* fail(const std::string& message) {
        if (error_.empty()) error_ = message;
        return nullptr;
    }

    // A view into the XML tree or into joined_, valid until the next call of text() and no longer
    // than the document lives.
    std::string_view text_;
    std::string joined_;
    std::string error_;
};

void logError(std::string_view source, const std::string& message) {
    // A string_view need not end in a null character, so its length is passed to the format.
    logAt(LogLevel::Error, "plist %.*s: %s", static_cast<int>(source.size()), source.data(), message.c_str());
}

Ref* readFile(const std::string& filename) {
    FileUtils& files = FileUtils::shared();
    // The resolved path is used for reading, while messages keep the name the caller gave.
    const std::string path = files.fullPathForFilename(filename);
    if (!files.isFileExist(path)) {
        logError(filename, "file not found");
        return nullptr;
    }
    return parse(files.getStringFromFile(path), filename);
}

const char* kindName(const Ref* object) {
    if (dynamic_cast<const Dictionary*>(object)) return "a dict";
    if (dynamic_cast<const Array*>(object)) return "an array";
    return "a single value";
}

}  // namespace

// Returns null after logging on any fault; source serves only to name the input in those messages.
Ref* parse(std::string_view xml, std::string_view source) {
    if (xml.starts_with("bplist")) {
        logError(source, "binary property lists are not read; store it as XML");
        return nullptr;
    }
    pugi::xml_document document;
    // By default pugixml drops text made up only of white space. The extra flag keeps it where it
    // is an element's only child, so <string> </string> still holds its space.
    pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        logError(source, std::string("not well-formed XML (") + parsed.description() + ") at byte " +
                             std::to_string(parsed.offset));
        return nullptr;
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist") {
        logError(source, root ? "the root element is <" + std::string(root.name()) + ">, not <plist>"
                              : std::string("no root element"));
        return nullptr;
    }
    pugi::xml_node top;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        // A null node tests false, so top also tells whether a value has been seen already.
        if (top) {
            logError(source, "<plist> holds more than one value");
            return nullptr;
        }
        top = child;
    }
    if (!top) {
        logError(source, "<plist> is empty");
        return nullptr;
    }
    // The converter holds views into document, so it must not outlive it.
    Converter converter;
    Ref* result = converter.value(top, 1);
    if (!result) logError(source, converter.error());
    return result;
}

Dictionary* readDictionary(const std::string& filename) {
    Ref* root = readFile(filename);
    auto* dictionary = dynamic_cast<Dictionary*>(root);
    // A null root was already logged while reading, so only a root of the wrong kind is reported
    // here.
    if (root && !dictionary) logError(filename, std::string("the root is ") + kindName(root) + ", not a dict");
    return dictionary;
}

Array* readArray(const std::string& filename) {
    Ref* root = readFile(filename);
    auto* array = dynamic_cast<Array*>(root);
    if (root && !array) logError(filename, std::string("the root is ") + kindName(root) + ", not an array");
    return array;
}

}  // namespace engine::plist
