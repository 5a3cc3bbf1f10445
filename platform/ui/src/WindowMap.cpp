#include "WindowMap.h"

#include <unordered_map>

namespace plat::ui {

namespace {

std::unordered_map<HWND, Window*>& Map() {
  static std::unordered_map<HWND, Window*> map;
  return map;
}

}  // namespace

void MapWindow(HWND hwnd, Window* window) { Map()[hwnd] = window; }
void UnmapWindow(HWND hwnd) { Map().erase(hwnd); }

Window* MappedWindow(HWND hwnd) {
  const auto found = Map().find(hwnd);
  return found == Map().end() ? nullptr : found->second;
}

}  // namespace plat::ui
