#pragma once

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/BodySink.h"
#include "core/Reply.h"
#include "core/Request.h"

namespace emu {

// Runs on one of the server's worker threads, several at once; a handler guards its own
// state (the store is thread-safe).
using Handler = std::function<Reply(const Request&)>;

// How a route's handler takes a large request body: read whole into Request::body, left
// in its file (Request::bodyFile) for handlers that store or drop big bodies, or given piece
// by piece as it arrives to the sink the route's opener made (Request::sink).
enum class BodyForm { Whole, File, Stream };

// What the families serve. Filled before the servers start and read-only afterwards, so
// lookups take no lock. Each Add returns false when the slot is already taken (or, for
// a route, when the pattern is not a valid expression).
class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // An operation of a service path whose XML body has this root element, whatever the
  // method (the client sends some as GET with a body).
  bool AddXmlOperation(const std::string& path, const std::string& rootElement, Handler handler);
  // method + path, the pattern an ECMAScript regular expression over the whole path; its
  // captures reach the handler in Request::matches. Routes are tried in the order added.
  bool AddRoute(const std::string& method, const std::string& pathPattern, Handler handler,
                BodyForm form = BodyForm::Whole);
  // A route of BodyForm::Stream: opener makes each request's sink before its body is read.
  bool AddStreamRoute(const std::string& method, const std::string& pathPattern, SinkOpener opener,
                      Handler handler);
  // A test hook at /__admin/hooks/<name> for the method (GET or POST).
  bool AddTestHook(const std::string& method, const std::string& name, Handler handler);

  // nullptr when nothing is registered; matches receives the route's captures, form how
  // the route takes a large body.
  const Handler* FindXmlOperation(const std::string& path, const std::string& rootElement) const;
  bool HasXmlPath(const std::string& path) const;
  const Handler* FindRoute(const std::string& method, const std::string& path, std::vector<std::string>* matches,
                           BodyForm* form) const;
  // The opener of a stream route of method and path (matches as above); null for others.
  const SinkOpener* FindOpener(const std::string& method, const std::string& path,
                               std::vector<std::string>* matches) const;
  const Handler* FindTestHook(const std::string& method, const std::string& name) const;

 private:
  struct Route {
    std::string method;
    std::string pattern;
    std::regex regex;
    Handler handler;
    BodyForm form;
    SinkOpener opener;
  };

  const Route* Match(const std::string& method, const std::string& path, std::vector<std::string>* matches) const;

  std::map<std::pair<std::string, std::string>, Handler> xmlOperations_;
  std::vector<Route> routes_;
  std::map<std::pair<std::string, std::string>, Handler> testHooks_;
};

}  // namespace emu
