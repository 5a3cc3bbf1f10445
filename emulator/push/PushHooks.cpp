/*
 * Turns the test hooks' HTTP requests into calls on the PushHub. Parameters arrive as text: a
 * missing one keeps a default or the current setting, and a refused one is answered 400. The hooks
 * hold no session state of their own; they queue stanzas, change settings or mark sessions in the
 * hub, and the threads that serve the sessions act on it. The handlers keep a reference to the
 * hub, which must outlive them.
 */
#include "push/PushHooks.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/ReplyForms.h"
#include "push/PushProtocol.h"

namespace emu::push {

namespace {

Reply CountReply(int sessions) {
  Reply reply;
  reply.contentType = "application/json";
  reply.body = "{\"sessions\": " + std::to_string(sessions) + "}";
  return reply;
}

Reply PushEvent(PushHub& hub, const Request& request) {
  const std::string account = request.Param("account");
  if (account.empty()) return StatusReply(400);
  EventSpec event;
  // Assigned only when given, since an empty text would replace EventSpec's default id.
  if (!request.Param("eventid").empty()) event.eventId = request.Param("eventid");
  event.path = request.Param("path");
  event.itemIds = request.Param("items");
  // A missing, zero, negative or non-numeric count gives one message: atoi yields 0 for text
  // without digits, and max lifts that to 1.
  const int count = std::max(1, std::atoi(request.Param("count").c_str()));
  const std::string domain = hub.Config().domain;
  std::string stanzas;
  for (int i = 0; i < count; ++i) stanzas += EventMessage(account, domain, event);
  return CountReply(hub.Push(account, stanzas));
}

// The settings the request names; false for a value that is not one.
bool Configure(PushHub& hub, const Request& request) {
  const auto number = [&request](const char* name, int& out) {
    const std::string text = request.Param(name);
    if (!text.empty()) out = std::atoi(text.c_str());
  };
  // Works on a copy, so a value refused below leaves the hub's settings as they were.
  PushHub::Settings settings = hub.Config();
  number("heartbeat", settings.heartbeat);
  number("boshWait", settings.boshWaitMs);
  number("gap", settings.splitGapMs);
  int split = static_cast<int>(settings.splitBytes);
  number("split", split);
  // heartbeat is left out of this check because a negative one has a meaning: it drops the
  // attribute from the success answer. split is tested while it is still an int, as -1 cast to
  // size_t would become a huge piece size.
  if (split < 0 || settings.boshWaitMs < 0 || settings.splitGapMs < 0) return false;
  settings.splitBytes = static_cast<std::size_t>(split);
  if (!request.Param("domain").empty()) settings.domain = request.Param("domain");
  hub.Configure([&settings](PushHub::Settings& held) { held = settings; });
  return true;
}

}  // namespace

void InstallPushHooks(FamilyContext& context, PushHub& hub, std::function<bool(bool)> setListening) {
  context.registry.AddTestHook("POST", "push-event", [&hub](const Request& request) { return PushEvent(hub, request); });
  for (const char* method : {"GET", "POST"}) {
    context.registry.AddTestHook(method, "push-sessions", [&hub](const Request&) {
      Reply reply;
      reply.contentType = "application/json";
      reply.body = hub.SessionsJson();
      return reply;
    });
  }
  context.registry.AddTestHook("POST", "push-config", [&hub, setListening](const Request& request) {
    if (!Configure(hub, request)) return StatusReply(400);
    const std::string stream = request.Param("stream");
    if (!stream.empty() && (stream != "up" && stream != "down")) return StatusReply(400);
    // setListening returns after the change or its time limit, so a 204 means that the ports have
    // already changed and a 500 that one did not change in time.
    if (!stream.empty() && !setListening(stream == "up")) return StatusReply(500);
    return StatusReply(204);
  });
  context.registry.AddTestHook("POST", "push-fault", [&hub](const Request& request) {
    const std::string action = request.Param("action");
    if (action == "stall") return CountReply(hub.StallSessions());
    if (action == "drop") return CountReply(hub.DropSessions());
    if (action == "flood") {
      const std::string bytes = request.Param("bytes");
      // At most 12 digits and nothing else, so stoull can neither throw nor overflow: the largest
      // value is 999999999999. The empty text needs its own test, because find_first_not_of finds
      // nothing to object to in it.
      if (bytes.empty() || bytes.find_first_not_of("0123456789") != std::string::npos || bytes.size() > 12)
        return StatusReply(400);
      return CountReply(hub.FloodSessions(std::stoull(bytes)));
    }
    return StatusReply(400);
  });
}

}  // namespace emu::push
