/*
 * Parses JSON text into a tree and hands out values that each pair a shared owner of the tree with
 * a pointer to one node in it. Parsing feeds the parser's events to a builder that narrows
 * integers and limits depth. Reads check the node's kind and fall back to null, 0 or empty text; a
 * member or element read returns a new value on the same tree. Writes pass through writableNode(),
 * which copies the subtree unless this value is the sole owner and sits at the root.
 */
#include "Model/JsonValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

using nlohmann::json;

namespace {

// One static null node stands behind the values that have no tree, so node_ can be dereferenced
// without a check.
const json& nullJson() {
    static const json kNull;
    return kNull;
}

const std::string& emptyString() {
    static const std::string kEmpty;
    return kEmpty;
}

// Builds the tree from the parser's events, keeping integers to 32 bits (wider ones become
// doubles) and refusing documents nested deeper than the limit.
class Int32DocumentBuilder {
public:
    explicit Int32DocumentBuilder(json& root) : root_(root) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(json::number_integer_t value) {
        if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
            return put(value);
        return put(static_cast<double>(value));
    }
    bool number_unsigned(json::number_unsigned_t value) {
        // Non-negative literals arrive here, not in number_integer: 2147483647 is stored as a
        // signed integer, 2147483648 becomes the double 2147483648.0.
        if (value <= static_cast<json::number_unsigned_t>(std::numeric_limits<int32_t>::max()))
            return put(static_cast<json::number_integer_t>(value));
        return put(static_cast<double>(value));
    }
    bool number_float(json::number_float_t value, const json::string_t&) { return put(value); }
    bool string(json::string_t& value) { return put(std::move(value)); }
    bool binary(json::binary_t&) { return false; }  // not produced by the text parser

    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool key(json::string_t& name) {
        // operator[] inserts a null member or finds the existing one, so with a repeated key the
        // last value wins. One pointer is enough even for nested objects: the value of a key is
        // placed before the next key event overwrites it.
        pendingMember_ = &(*open_.back())[std::move(name)];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    template <class V>
    json* place(V&& value) {
        if (open_.empty()) {
            root_ = json(std::forward<V>(value));
            return &root_;
        }
        json& container = *open_.back();
        if (container.is_array()) {
            // Growing an array may move its elements, but open_ holds just this array and the
            // containers around it, and the earlier elements are already closed, so no pointer in
            // open_ goes stale.
            container.emplace_back(std::forward<V>(value));
            return &container.back();
        }
        *pendingMember_ = json(std::forward<V>(value));
        return pendingMember_;
    }
    template <class V>
    bool put(V&& value) {
        place(std::forward<V>(value));
        return true;
    }
    bool open(json::value_t kind) {
        // 512 open containers are accepted; opening the 513th returns false, which stops the
        // parser and makes parse() return null.
        if (open_.size() >= JsonValue::kMaxDepth) return false;
        open_.push_back(place(kind));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> open_;  // the containers being filled, innermost last
    json* pendingMember_ = nullptr;
};

}  // namespace

JsonValue::JsonValue() : node_(&nullJson()) {}

JsonValue::JsonValue(std::shared_ptr<json> root, const json* node) : root_(std::move(root)), node_(node) {}

JsonValue::JsonValue(int value) : root_(std::make_shared<json>(value)), node_(root_.get()) {}
JsonValue::JsonValue(double value) : root_(std::make_shared<json>(value)), node_(root_.get()) {}
JsonValue::JsonValue(bool value) : root_(std::make_shared<json>(value)), node_(root_.get()) {}
// A null pointer becomes empty text, since a string_view must not be built from one.
JsonValue::JsonValue(const char* text) : JsonValue(std::string_view(text ? text : "")) {}
JsonValue::JsonValue(std::string_view text)
    : root_(std::make_shared<json>(std::string(text))), node_(root_.get()) {}
JsonValue::JsonValue(const std::string& text) : root_(std::make_shared<json>(text)), node_(root_.get()) {}

JsonValue JsonValue::makeObject() {
    auto root = std::make_shared<json>(json::value_t::object);
    // Taken before the call, because the order in which arguments are evaluated is open and the
    // move could empty root first.
    const json* node = root.get();
    return JsonValue(std::move(root), node);
}

JsonValue JsonValue::makeArray() {
    auto root = std::make_shared<json>(json::value_t::array);
    const json* node = root.get();
    return JsonValue(std::move(root), node);
}

JsonValue JsonValue::parse(std::string_view text) {
    auto root = std::make_shared<json>();
    Int32DocumentBuilder builder(*root);
    // A false result can leave a half-built tree, so the tree is dropped as a whole. The text
    // "null" is valid but also returns the null value without a tree.
    if (!json::sax_parse(text, &builder) || root->is_null()) return JsonValue();
    const json* node = root.get();
    return JsonValue(std::move(root), node);
}

JsonValue::Type JsonValue::type() const {
    switch (node_->type()) {
        case json::value_t::object: return Type::Object;
        case json::value_t::array: return Type::Array;
        case json::value_t::string: return Type::String;
        case json::value_t::boolean: return Type::Boolean;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return Type::Integer;
        case json::value_t::number_float: return Type::Double;
        default: return Type::Null;
    }
}

bool JsonValue::isNull() const { return node_->is_null(); }
bool JsonValue::isObject() const { return node_->is_object(); }
bool JsonValue::isArray() const { return node_->is_array(); }
bool JsonValue::isString() const { return node_->is_string(); }
bool JsonValue::isInteger() const { return node_->is_number_integer(); }
bool JsonValue::isDouble() const { return node_->is_number_float(); }
bool JsonValue::isBoolean() const { return node_->is_boolean(); }

JsonValue JsonValue::operator[](std::string_view key) const {
    if (!node_->is_object()) return JsonValue();
    auto found = node_->find(key);
    if (found == node_->end()) return JsonValue();
    // The result shares ownership of the whole tree, so it stays readable after the parent value
    // is gone, and a small member keeps the full document in memory.
    return JsonValue(root_, &*found);
}

JsonValue JsonValue::operator[](size_t index) const {
    if (!node_->is_array() || index >= node_->size()) return JsonValue();
    return JsonValue(root_, &(*node_)[index]);
}

JsonValue JsonValue::operator[](int index) const {
    if (index < 0) return JsonValue();
    return (*this)[static_cast<size_t>(index)];
}

bool JsonValue::has(std::string_view key) const {
    if (!node_->is_object()) return false;
    auto found = node_->find(key);
    return found != node_->end() && !found->is_null();
}

size_t JsonValue::size() const {
    return node_->is_array() || node_->is_object() ? node_->size() : 0;
}

int JsonValue::getInt() const {
    // Parsed and constructed integers are always within 32 bits.
    return node_->is_number_integer() ? static_cast<int>(node_->get<json::number_integer_t>()) : 0;
}

double JsonValue::getDouble() const {
    return node_->is_number_float() ? node_->get<json::number_float_t>() : 0.0;
}

const std::string& JsonValue::getString() const {
    return node_->is_string() ? node_->get_ref<const json::string_t&>() : emptyString();
}

bool JsonValue::getBoolean() const { return node_->is_boolean() && node_->get<bool>(); }

std::vector<JsonValue> JsonValue::getArray() const {
    std::vector<JsonValue> elements;
    if (!node_->is_array()) return elements;
    elements.reserve(node_->size());
    for (const json& element : *node_) elements.push_back(JsonValue(root_, &element));
    return elements;
}

std::vector<std::string> JsonValue::getMemberNames() const {
    std::vector<std::string> names;
    if (!node_->is_object()) return names;
    names.reserve(node_->size());
    for (const auto& member : node_->items()) names.push_back(member.key());
    return names;
}

json& JsonValue::writableNode() {
    // Writing in place is only allowed when nobody else can see the tree; otherwise this
    // value takes a private copy of its own subtree first.
    if (!root_ || root_.use_count() > 1 || node_ != root_.get()) {
        // Values read out of this one count as owners too, so they keep seeing the old content
        // after a write. The copy is finished before root_ is reassigned, which matters because
        // node_ may point into the tree being released.
        root_ = std::make_shared<json>(*node_);
        node_ = root_.get();
    }
    return *root_;
}

JsonValue& JsonValue::set(std::string_view key, const JsonValue& value) {
    json copy = *value.node_;  // copied before writing: value may share this tree
    json& node = writableNode();
    if (!node.is_object()) node = json::object();
    // An existing member of this name is replaced.
    node[std::string(key)] = std::move(copy);
    return *this;
}

JsonValue& JsonValue::append(const JsonValue& value) {
    json copy = *value.node_;
    json& node = writableNode();
    if (!node.is_array()) node = json::array();
    node.push_back(std::move(copy));
    return *this;
}

std::string JsonValue::toCompactString() const {
    // Members come out in key order, not insertion order, and a non-finite double is written as
    // null.
    return node_->dump(-1, ' ', false, json::error_handler_t::replace);
}
