#pragma once

#include <json/json.h>

#include <optional>
#include <string>

// Reading the JSON replies of the contacts open API. Texts are UTF-8 as the JSON reader
// unescapes them and become wide text here.

// The reply parsed (comments allowed); nullopt when it is not JSON (logged as function).
std::optional<Json::Value> ParseContactJson(const std::wstring& reply, const char* function);

// A string member as wide text; empty for every other type.
std::wstring JsonWide(const Json::Value& value);
// A member convertible to a 32-bit integer (numbers in range, booleans, null); 0 otherwise.
int JsonInt(const Json::Value& value);
