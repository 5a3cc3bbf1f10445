/*
 * Keeps the table from handle to Window behind the layer's lookups and window lists. It stores
 * plain pointers and owns none, so an entry must be removed before its window is freed.
 */
#include "WindowMap.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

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

// Handles are numbered in the order windows are made and never reused.
std::vector<Window*> MappedWindows() {
  // The hash map has no useful order, so its entries are copied out and sorted by handle.
  std::vector<std::pair<HWND, Window*>> entries(Map().begin(), Map().end());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return reinterpret_cast<std::uintptr_t>(a.first) < reinterpret_cast<std::uintptr_t>(b.first);
  });
  std::vector<Window*> windows;
  for (const auto& entry : entries) windows.push_back(entry.second);
  return windows;
}

}  // namespace plat::ui
