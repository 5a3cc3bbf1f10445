/*
 * Keeps handlers in two maps keyed by pairs of strings and in one ordered list of
 * regular-expression routes. Both route lookups go through Match, so the handler and the opener
 * found for a request come from the same route. The lookups return pointers into these containers,
 * so a route added later may invalidate a route pointer handed out before.
 */
#include "core/Registry.h"

namespace emu {

bool Registry::AddXmlOperation(const std::string& path, const std::string& rootElement, Handler handler) {
  return xmlOperations_.emplace(std::make_pair(path, rootElement), std::move(handler)).second;
}

bool Registry::AddRoute(const std::string& method, const std::string& pathPattern, Handler handler, BodyForm form) {
  // Duplicates are told by the pattern's text. Two different patterns that match the same path are
  // both accepted, and the one added first wins.
  for (const Route& route : routes_) {
    if (route.method == method && route.pattern == pathPattern) return false;
  }
  // The regex constructor throws on a malformed pattern; the route is built before it is appended,
  // so the list is then unchanged.
  try {
    routes_.push_back({method, pathPattern, std::regex(pathPattern), std::move(handler), form, nullptr});
  } catch (const std::regex_error&) {
    return false;
  }
  return true;
}

bool Registry::AddStreamRoute(const std::string& method, const std::string& pathPattern, SinkOpener opener,
                              Handler handler) {
  if (!AddRoute(method, pathPattern, std::move(handler), BodyForm::Stream)) return false;
  // AddRoute has just appended the route, so back() is the new one.
  routes_.back().opener = std::move(opener);
  return true;
}

bool Registry::AddTestHook(const std::string& method, const std::string& name, Handler handler) {
  return testHooks_.emplace(std::make_pair(method, name), std::move(handler)).second;
}

const Handler* Registry::FindXmlOperation(const std::string& path, const std::string& rootElement) const {
  auto it = xmlOperations_.find({path, rootElement});
  return it == xmlOperations_.end() ? nullptr : &it->second;
}

bool Registry::HasXmlPath(const std::string& path) const {
  // Keys sort by path first and the empty string sorts before other root elements, so lower_bound
  // lands on the path's first entry if it has one.
  auto it = xmlOperations_.lower_bound({path, std::string()});
  return it != xmlOperations_.end() && it->first.first == path;
}

const Registry::Route* Registry::Match(const std::string& method, const std::string& path,
                                       std::vector<std::string>* matches) const {
  for (const Route& route : routes_) {
    std::smatch found;
    if (route.method != method || !std::regex_match(path, found, route.regex)) continue;
    // Element 0 is the whole match and is skipped: pattern "/a/(\d+)" on "/a/7" gives {"7"}.
    // Without a match the caller's vector stays as it was.
    matches->assign(found.begin() + 1, found.end());
    return &route;
  }
  return nullptr;
}

const Handler* Registry::FindRoute(const std::string& method, const std::string& path,
                                   std::vector<std::string>* matches, BodyForm* form) const {
  const Route* route = Match(method, path, matches);
  if (!route) return nullptr;
  *form = route->form;
  return &route->handler;
}

const SinkOpener* Registry::FindOpener(const std::string& method, const std::string& path,
                                       std::vector<std::string>* matches) const {
  const Route* route = Match(method, path, matches);
  // The first matching route decides: if it has no opener the answer is null, even when a later
  // stream route would match too.
  return route && route->opener ? &route->opener : nullptr;
}

const Handler* Registry::FindTestHook(const std::string& method, const std::string& name) const {
  auto it = testHooks_.find({method, name});
  return it == testHooks_.end() ? nullptr : &it->second;
}

}  // namespace emu
