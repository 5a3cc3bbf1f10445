#include "IniViewCache.h"

#include <map>
#include <mutex>
#include <vector>

#include "FolderWatch.h"

namespace plat::fs_detail {

namespace {

// Beyond this many files the cache starts over; the client reads a handful.
constexpr std::size_t kMaxViews = 64;

struct Kept {
  std::vector<FolderWatch::Mark> marks;
  IniView view;
};

// Leaked on purpose: settings are still read by static destructors and detached threads.
struct Views {
  std::mutex lock;
  FolderWatch watch;
  std::map<std::string, Kept> kept;  // by path and the own folders it was resolved against
};

Views& Shared() {
  static Views* views = new Views;
  return *views;
}

bool Unchanged(const FolderWatch& watch, const std::vector<FolderWatch::Mark>& marks) {
  for (const FolderWatch::Mark& mark : marks) {
    if (!watch.Unchanged(mark)) return false;
  }
  return true;
}

// The marks of every folder, taken before the copies are read; false when one cannot be
// watched.
bool MarkAll(FolderWatch& watch, const std::vector<std::string>& folders, std::vector<FolderWatch::Mark>* marks) {
  for (const std::string& folder : folders) {
    std::optional<FolderWatch::Mark> mark = watch.Watch(folder);
    if (!mark) return false;
    marks->push_back(*mark);
  }
  return true;
}

}  // namespace

IniView IniViewCache::Get(const std::string& path) {
  Views& views = Shared();
  const std::string key = IniLocation::KeyOf(path);
  std::lock_guard<std::mutex> hold(views.lock);
  views.watch.Update();
  auto it = views.kept.find(key);
  if (it != views.kept.end() && Unchanged(views.watch, it->second.marks)) return it->second.view;
  if (it != views.kept.end()) views.kept.erase(it);
  const IniLocation where = IniLocation::Of(path);
  Kept fresh;
  if (where.folders.empty() || !MarkAll(views.watch, where.folders, &fresh.marks)) return IniView::Load(where);
  fresh.view = IniView::Load(where);
  if (views.kept.size() >= kMaxViews) views.kept.clear();
  return views.kept.emplace(key, std::move(fresh)).first->second.view;
}

}  // namespace plat::fs_detail
