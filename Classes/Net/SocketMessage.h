#pragma once
// One message pushed by the socket server, parsed: the object of every command notification.
// It is autoreleased when posted, so an observer that keeps it past its call retains it or
// copies the value.

#include "Model/JsonValue.h"
#include "engine/base/Ref.h"

class SocketMessage : public engine::Ref {
public:
    static SocketMessage* create(const JsonValue& value) {
        return engine::createAutoreleased<SocketMessage>(value);
    }
    bool init(const JsonValue& value) {
        value_ = value;
        return true;
    }

    const JsonValue& getValue() const { return value_; }
    std::string getCmd() const { return value_["cmd"].getString(); }

private:
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&...);
    SocketMessage() = default;
    ~SocketMessage() override = default;

    JsonValue value_;
};
