#pragma once
// Shared fixture of the model suites: each test starts with a fresh GXUser and ends by
// draining the autorelease pool, so leaks and dangling records show up in the sanitizer tree.

#include <gtest/gtest.h>

#include <string>

#include "Model/GXUser.h"
#include "Model/JsonValue.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { GXUser::purgeSharedInstance(); }
    void TearDown() override {
        GXUser::purgeSharedInstance();
        engine::AutoreleasePool::framePool().drain();
    }
    static JsonValue json(const char* text) {
        JsonValue value = JsonValue::parse(text);
        EXPECT_FALSE(value.isNull()) << "fixture is not JSON: " << text;
        return value;
    }
};

// The text of an engine string, or "<none>" for none: keeps none and empty apart in messages.
inline std::string textOf(const engine::String* text) { return text ? text->getString() : "<none>"; }
