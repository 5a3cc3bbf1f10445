/*
 * Reads a scripted fault from JSON text into a Fault, or gives a message saying what is wrong with
 * it. ParseFault checks the overall shape, then hands the object to one reader per part; the first
 * that fails ends the parse, and its message is the one reported. ReadAction looks the action up
 * in kRules, which holds its value key and range, and reads the extras that drop, redirect and
 * oversize take. Unknown keys are ignored.
 */
#include "core/Fault.h"

#include <json/json.h>

#include <climits>
#include <cstdint>
#include <memory>

namespace emu {

namespace {

struct ActionRule {
  const char* name;
  FaultAction action;
  const char* valueKey;  // nullptr: the action takes no value
  std::int64_t min;
  std::int64_t max;
};

// The ranges of code, status and delay fit an int, which ReadAction relies on when it stores the
// value. A delay tops out at 600000 ms, ten minutes, and oversize at 2 to the power of 40 bytes.
constexpr ActionRule kRules[] = {
    {"code", FaultAction::Code, "code", INT32_MIN, INT32_MAX},
    {"status", FaultAction::Status, "status", 100, 599},
    {"delay", FaultAction::Delay, "ms", 0, 600000},
    {"drop", FaultAction::Drop, nullptr, 0, 0},
    {"redirect", FaultAction::Redirect, nullptr, 0, 0},
    {"oversize", FaultAction::Oversize, "bytes", 1, std::int64_t{1} << 40},
};

const ActionRule* FindRule(const std::string& name) {
  for (const ActionRule& rule : kRules) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

bool ParseJson(const std::string& text, Json::Value* root, std::string* error) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), root, error);
}

bool ReadInteger(const Json::Value& json, const char* key, std::int64_t min, std::int64_t max,
                 std::int64_t* out, std::string* error) {
  // A missing key reads as null, which is not an integer, so the key is mandatory here; callers
  // with an optional key ask isMember first. An explicit null therefore counts as an error, while
  // ReadString treats it as missing.
  const Json::Value& v = json[key];
  if (!v.isInt64() || v.asInt64() < min || v.asInt64() > max) {
    *error = std::string("\"") + key + "\" must be an integer from " + std::to_string(min) + " to " +
             std::to_string(max);
    return false;
  }
  *out = v.asInt64();
  return true;
}

// A missing key gives fallback; a key that holds anything but a string is an error.
bool ReadString(const Json::Value& json, const char* key, const char* fallback, std::string* out,
                std::string* error) {
  const Json::Value& v = json[key];
  if (!v.isNull() && !v.isString()) {
    *error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  *out = v.isNull() ? fallback : v.asString();
  return true;
}

bool ReadRepeat(const Json::Value& json, bool* once, std::string* error) {
  std::string repeat;
  if (!ReadString(json, "repeat", "once", &repeat, error)) return false;
  *once = repeat == "once";
  if (*once || repeat == "always") return true;
  *error = "\"repeat\" must be \"once\" or \"always\"";
  return false;
}

bool ReadRedirect(const Json::Value& json, Fault* fault, std::string* error) {
  if (!ReadString(json, "location", "", &fault->location, error)) return false;
  // A missing location is the empty string and fails on "://". The explicit length 3 brings the
  // NUL into the searched set; a line break would split the Location header.
  if (fault->location.find("://") == std::string::npos ||
      fault->location.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    *error = "\"location\" must be an absolute URL on one line";
    return false;
  }
  std::int64_t status = 302;
  if (json.isMember("status") && !ReadInteger(json, "status", 301, 308, &status, error)) return false;
  // The range 301 to 308 lets these three through, so they are sorted out here.
  if (status == 304 || status == 305 || status == 306) {
    *error = "\"status\" of a redirect must be 301, 302, 303, 307 or 308";
    return false;
  }
  fault->value = static_cast<int>(status);
  return true;
}

bool ReadLength(const Json::Value& json, bool* announce, std::string* error) {
  const Json::Value& v = json["length"];
  if (!v.isNull() && !v.isBool()) {
    *error = "\"length\" must be true or false";
    return false;
  }
  *announce = v.isNull() || v.asBool();
  return true;
}

bool ReadAction(const Json::Value& json, Fault* fault, std::string* error) {
  std::string name;
  if (!ReadString(json, "action", "", &name, error)) return false;
  const ActionRule* rule = FindRule(name);
  if (!rule) {
    *error = "\"action\" must be code, status, delay, drop, redirect or oversize";
    return false;
  }
  fault->action = rule->action;
  std::int64_t value = 0;
  if (rule->valueKey && !ReadInteger(json, rule->valueKey, rule->min, rule->max, &value, error)) return false;
  fault->value = static_cast<int>(value);
  switch (rule->action) {
    case FaultAction::Drop:
      // Without afterBytes the Fault's default stays. The minimum of 0 keeps a script from giving
      // the negative number that ServeFault takes as a drop without bytes.
      return !json.isMember("afterBytes") || ReadInteger(json, "afterBytes", 0, INT64_MAX, &fault->afterBytes, error);
    case FaultAction::Redirect:
      return ReadRedirect(json, fault, error);
    case FaultAction::Oversize:
      // OversizeReply takes its size from bytes, because value is an int and a size such as
      // 5000000000 does not fit one.
      fault->bytes = value;
      return ReadLength(json, &fault->announceLength, error);
    default:
      return true;
  }
}

bool ReadSkip(const Json::Value& json, int* skip, std::string* error) {
  if (!json.isMember("skip")) return true;
  std::int64_t value = 0;
  if (!ReadInteger(json, "skip", 0, 1000000, &value, error)) return false;
  *skip = static_cast<int>(value);
  return true;
}

}  // namespace

std::optional<Fault> ParseFault(const std::string& text, std::string* error) {
  Json::Value json;
  if (!ParseJson(text, &json, error)) return std::nullopt;
  // isObject has to come first: looking up "path" by name in an array or a number is an error in
  // JsonCpp.
  if (!json.isObject() || !json["path"].isString() || !json["path"].asString().starts_with('/')) {
    *error = "a fault is an object whose \"path\" starts with /";
    return std::nullopt;
  }
  Fault fault;
  fault.path = json["path"].asString();
  // The chain stops at the first reader that fails, so a later one cannot overwrite its message,
  // and the half-filled fault is discarded.
  if (!ReadString(json, "root", "", &fault.root, error) || !ReadAction(json, &fault, error) ||
      !ReadRepeat(json, &fault.once, error) || !ReadSkip(json, &fault.skip, error)) {
    return std::nullopt;
  }
  return fault;
}

}  // namespace emu
