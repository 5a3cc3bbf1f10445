/*
 * Parses contact replies and reads single members without throwing on an unexpected type. The
 * parsed root may be of any JSON type, so callers check it before looking up members.
 */
#include "server/src/adressop/ContactJson.h"

#include <memory>

#include "server/src/log/Log.h"
#include "text/CodePage.h"

std::optional<Json::Value> ParseContactJson(const std::wstring& reply, const char* function) {
  const std::string text = WideToUtf8(reply);
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  if (reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) return root;
  QS_LOG(LOG_ERROR, function, L"stReader.parse");
  return std::nullopt;
}

std::wstring JsonWide(const Json::Value& value) { return value.isString() ? Utf8ToWide(value.asString()) : L""; }

// The check comes first because asInt throws on a text, an array or a number out of range.
int JsonInt(const Json::Value& value) { return value.isConvertibleTo(Json::intValue) ? value.asInt() : 0; }
