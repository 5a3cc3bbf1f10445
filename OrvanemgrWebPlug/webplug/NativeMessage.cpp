/*
 * Answers a browser's native messages one at a time. Serve reads a length-prefixed message, Answer
 * parses it and calls a plug object made for it alone, and the JSON reply goes out before the next
 * read. No state passes from one message to the next. A request that can't be understood still
 * gets a reply with a code, whereas a broken frame ends the loop.
 */
#include "webplug/NativeMessage.h"

#include <json/json.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>

#include "ResultCode/WebPlugResultCode.h"
#include "plat/Text.h"
#include "webplug/PageCall.h"

namespace nativemessage {

namespace {

constexpr char kChromeOrigin[] = "chrome-extension://";

std::string Write(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

std::string CodeAnswer(int code) {
  Json::Value answer;
  answer["result"] = code;
  return Write(answer);
}

// Keeps a missing member, null and a non-string apart as WebArg kinds. The message must be an
// object, which Answer checks first.
WebArg ArgOf(const Json::Value& message, const char* name) {
  if (!message.isMember(name)) return {};
  const Json::Value& value = message[name];
  if (value.isNull()) return {WebArg::Kind::kNull, L""};
  if (!value.isString()) return {WebArg::Kind::kOther, L""};
  return WebArg::String(plat::FromUtf8(value.asString()));
}

// The message's JSON; false for text that is none, nested deeper than the reader goes
// included (the reader throws for that).
bool ParseMessage(const std::string& message, Json::Value* request) {
  std::istringstream stream(message);
  Json::CharReaderBuilder builder;
  std::string errors;
  try {
    return Json::parseFromStream(builder, stream, request, &errors);
  } catch (const Json::Exception&) {
    return false;
  }
}

// The interface's destructor is protected, so the smart pointer gives its reference back through
// Release.
struct PlugRelease {
  void operator()(IPlugInterface* plug) const { plug->Release(); }
};

}  // namespace

bool IsBrowserStart(int argc, char** argv) {
  if (argc < 2) return false;
  const std::string first = argv[1];
  if (first.rfind(kChromeOrigin, 0) == 0) return true;
  return first.size() > 5 && first.compare(first.size() - 5, 5, ".json") == 0 && first[0] == '/';
}

std::optional<std::string> ReadMessage(std::FILE* in) {
  std::uint32_t length = 0;
  // The length is checked before the buffer is allocated; 1048576 bytes still pass. End of input,
  // an oversized length and a truncated body all give nullopt.
  if (std::fread(&length, sizeof length, 1, in) != 1 || length > kMaxMessage) return std::nullopt;
  std::string text(length, '\0');
  if (length != 0 && std::fread(text.data(), 1, length, in) != length) return std::nullopt;
  return text;
}

bool WriteMessage(std::FILE* out, const std::string& json) {
  const auto length = static_cast<std::uint32_t>(json.size());
  // Without the flush the reply could stay in the buffer while Serve blocks on the next read.
  return std::fwrite(&length, sizeof length, 1, out) == 1 && std::fwrite(json.data(), 1, json.size(), out) == json.size() &&
         std::fflush(out) == 0;
}

std::string Answer(const std::string& message, const std::function<IPlugInterface*()>& makePlug) {
  Json::Value request;
  // isObject comes before the lookup because JsonCpp throws when a name is looked up in, say, an
  // array.
  if (!ParseMessage(message, &request) || !request.isObject() || !request["method"].isString())
    return CodeAnswer(webplugcode::kComponentFailed);
  const std::unique_ptr<IPlugInterface, PlugRelease> plug(makePlug());
  if (!plug) return CodeAnswer(webplugcode::kComponentFailed);
  const std::string method = request["method"].asString();
  if (method == "GetVersion") {
    Json::Value answer;
    answer["result"] = plat::ToUtf8(pagecall::Version(*plug));
    return Write(answer);
  }
  if (method != "WebCommandToOrvanemgr") return CodeAnswer(webplugcode::kComponentFailed);
  // The site is set before the command. A missing origin becomes an empty one, which can't match
  // an entry, as those need "://".
  plug->SetSite(request["origin"].isString() ? plat::FromUtf8(request["origin"].asString()) : L"");
  return CodeAnswer(pagecall::WebCommand(*plug, ArgOf(request, "login"), ArgOf(request, "command")));
}

int Serve(std::FILE* in, std::FILE* out, const std::function<IPlugInterface*()>& makePlug) {
  while (const std::optional<std::string> message = ReadMessage(in)) {
    // A failed write ends with status 1; unreadable or finished input ends with 0.
    if (!WriteMessage(out, Answer(*message, makePlug))) return 1;
  }
  return 0;
}

}  // namespace nativemessage
