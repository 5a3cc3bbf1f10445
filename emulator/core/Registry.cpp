#include "core/Registry.h"

namespace emu {

bool Registry::AddXmlOperation(const std::string& path, const std::string& rootElement, Handler handler) {
  return xmlOperations_.emplace(std::make_pair(path, rootElement), std::move(handler)).second;
}

bool Registry::AddRoute(const std::string& method, const std::string& pathPattern, Handler handler, BodyForm form) {
  for (const Route& route : routes_) {
    if (route.method == method && route.pattern == pathPattern) return false;
  }
  try {
    routes_.push_back({method, pathPattern, std::regex(pathPattern), std::move(handler), form});
  } catch (const std::regex_error&) {
    return false;
  }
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
  auto it = xmlOperations_.lower_bound({path, std::string()});
  return it != xmlOperations_.end() && it->first.first == path;
}

const Handler* Registry::FindRoute(const std::string& method, const std::string& path,
                                   std::vector<std::string>* matches, BodyForm* form) const {
  for (const Route& route : routes_) {
    std::smatch found;
    if (route.method != method || !std::regex_match(path, found, route.regex)) continue;
    matches->assign(found.begin() + 1, found.end());
    *form = route.form;
    return &route.handler;
  }
  return nullptr;
}

const Handler* Registry::FindTestHook(const std::string& method, const std::string& name) const {
  auto it = testHooks_.find({method, name});
  return it == testHooks_.end() ? nullptr : &it->second;
}

}  // namespace emu
