/*
 * Maps window handles to their records and searches them by class and title. Add and the removals
 * take the lock exclusively, while Find and FindTopLevel share it. A record may stay in the map
 * for a while after its window has died, so both look-ups also check alive.
 */
#include "WindowRegistry.h"

namespace plat {

namespace {

std::uintptr_t IdOf(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

// Only A to Z are folded, whatever the locale; accented letters must match exactly.
wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// A null pattern matches anything.
bool MatchesNoCase(const wchar_t* pattern, const std::wstring& text) {
  if (!pattern) return true;
  std::size_t i = 0;
  for (; pattern[i] != L'\0'; ++i) {
    if (i == text.size() || FoldAscii(pattern[i]) != FoldAscii(text[i])) return false;
  }
  // The whole text has to match: the pattern "main" finds "Main" but not "MainWindow".
  return i == text.size();
}

}  // namespace

HWND WindowRegistry::Add(const std::shared_ptr<WindowRecord>& window) {
  std::lock_guard lock(mutex_);
  const std::uintptr_t id = nextId_++;
  // The handle is set before the record enters the map, so a look-up cannot return a record
  // without one.
  window->hwnd = reinterpret_cast<HWND>(id);
  windows_.emplace(id, window);
  return window->hwnd;
}

std::shared_ptr<WindowRecord> WindowRegistry::Find(HWND hwnd) const {
  std::shared_lock lock(mutex_);
  auto it = windows_.find(IdOf(hwnd));
  if (it == windows_.end() || !it->second->alive) return nullptr;
  return it->second;
}

void WindowRegistry::Remove(HWND hwnd) {
  std::lock_guard lock(mutex_);
  windows_.erase(IdOf(hwnd));
}

HWND WindowRegistry::FindTopLevel(const wchar_t* className, const wchar_t* title) const {
  std::shared_lock lock(mutex_);
  // The map runs in handle order, and handles count upwards, so of several matches the window
  // created first wins.
  for (const auto& [id, w] : windows_) {
    if (w->alive && !w->parent && MatchesNoCase(className, w->className) && MatchesNoCase(title, w->title)) {
      return w->hwnd;
    }
  }
  return nullptr;
}

std::vector<std::shared_ptr<WindowRecord>> WindowRegistry::TakeOwnedBy(const ThreadQueue* queue) {
  std::vector<std::shared_ptr<WindowRecord>> taken;
  std::lock_guard lock(mutex_);
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (it->second->queue.get() != queue) {
      ++it;
      continue;
    }
    it->second->alive = false;
    // Moving the pointer out first means the erase destroys only an empty one, and no record's
    // destructor runs under the lock.
    taken.push_back(std::move(it->second));
    it = windows_.erase(it);
  }
  return taken;
}

}  // namespace plat
