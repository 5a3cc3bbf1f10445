/*
 * Answers the HTTP requests with which tests read the journal, reset the emulator, inject faults
 * or call family hooks. Serve first refuses peers that aren't loopback, then sends hook paths to
 * the registry and looks up the rest in a fixed table of method and path. The handlers work
 * directly on the journal and fault list passed to the constructor, which are held by reference
 * and must outlive this object.
 */
#include "core/AdminPaths.h"

#include <arpa/inet.h>
#include <json/json.h>

#include <cstring>
#include <memory>

#include "core/ReplyForms.h"

namespace emu {

namespace {

constexpr char kHooks[] = "/__admin/hooks/";

Reply TextReply(int status, const std::string& text, const char* type = "text/plain;charset=UTF-8") {
  Reply reply = StatusReply(status);
  reply.contentType = type;
  reply.body = text;
  return reply;
}

// {"state": true} asks for the state too; an empty body asks for journal and faults only.
bool WantsState(const std::string& body, bool* valid) {
  *valid = true;
  // An empty body is valid and must return before the parser, which would reject it.
  if (body.empty()) return false;
  Json::Value json;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  *valid = reader->parse(body.data(), body.data() + body.size(), &json, nullptr) && json.isObject();
  // The order protects the calls: get needs an object, and asBool throws on some types, such as a
  // string. A "state" that isn't a boolean counts as false, and the body stays valid.
  return *valid && json.get("state", false).isBool() && json.get("state", false).asBool();
}

}  // namespace

AdminPaths::AdminPaths(const Registry& registry, Journal& journal, FaultList& faults,
                       std::function<int()> resetState)
    : registry_(registry), journal_(journal), faults_(faults), resetState_(std::move(resetState)) {}

bool AdminPaths::Owns(const std::string& path) { return path.starts_with(kPrefix); }

Reply AdminPaths::Serve(const Request& request) {
  using Member = Reply (AdminPaths::*)(const Request&);
  struct Entry {
    const char* method;
    const char* path;
    Member serve;
  };
  static constexpr Entry kTable[] = {
      {"GET", "/__admin/journal", &AdminPaths::GetJournal},
      {"POST", "/__admin/reset", &AdminPaths::PostReset},
      {"POST", "/__admin/faults", &AdminPaths::PostFaults},
  };
  if (!IsLoopbackAddress(request.peer)) return TextReply(403, "admin paths answer loopback peers only\n");
  // Hooks are matched by prefix because their names are open-ended; the table below needs the
  // exact path. A known path with the wrong method falls through to the 404.
  if (request.path.starts_with(kHooks)) return ServeHook(request);
  for (const Entry& entry : kTable) {
    if (request.method == entry.method && request.path == entry.path) return (this->*entry.serve)(request);
  }
  return TextReply(404, "no such admin path\n");
}

Reply AdminPaths::GetJournal(const Request&) {
  return TextReply(200, journal_.ToJson(), "application/json");
}

Reply AdminPaths::PostReset(const Request& request) {
  bool valid = false;
  bool state = WantsState(request.body, &valid);
  // Checked before anything is cleared, so a malformed body leaves journal, faults and state as
  // they were.
  if (!valid) return TextReply(400, "reset takes no body or a JSON object such as {\"state\": true}\n");
  journal_.Clear();
  faults_.Clear();
  // Journal and faults are already empty here, so a 500 means that only the state reset failed.
  if (state && resetState_() != 0) return TextReply(500, "the state could not be reset\n");
  return TextReply(200, "{}", "application/json");
}

Reply AdminPaths::PostFaults(const Request& request) {
  std::string error;
  std::optional<Fault> fault = ParseFault(request.body, &error);
  if (!fault) return TextReply(400, error + "\n");
  faults_.Add(std::move(*fault));
  return TextReply(200, "{}", "application/json");
}

Reply AdminPaths::ServeHook(const Request& request) {
  // Cuts off the prefix: "/__admin/hooks/expire" is looked up as "expire", together with the
  // request's method.
  const Handler* hook = registry_.FindTestHook(request.method, request.path.substr(std::strlen(kHooks)));
  return hook ? (*hook)(request) : TextReply(404, "no such test hook\n");
}

bool IsLoopbackAddress(const std::string& address) {
  in_addr v4{};
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

}  // namespace emu
