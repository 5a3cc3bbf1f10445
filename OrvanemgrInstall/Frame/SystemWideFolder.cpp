/*
 * Walks an absolute path part by part from "/" and returns the first folder that someone other
 * than root could change. FolderOthersControl keeps a queue of parts still to visit and the
 * link-free folder reached so far. LookUpPath, the default lookup, describes one path without
 * following it, so that a link's target joins the queue and its folders are checked too.
 */
#include "Frame/SystemWideFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "plat/NobodyElseControls.h"

namespace {

constexpr int kMaxLinks = 40;

std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Root's alone: owned by root, and neither its group nor others may write to it.
bool OthersControl(const PathEntry& folder) {
  // LookUpPath keeps only the permission bits, so the folder type is put back here; 0 is root's
  // uid.
  return !plat::NobodyElseControls(folder.owner, S_IFDIR | folder.mode, 0);
}

}  // namespace

PathEntry LookUpPath(const std::string& path) {
  PathEntry entry;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return entry;
  entry.owner = st.st_uid;
  entry.mode = st.st_mode & 07777;
  if (S_ISDIR(st.st_mode)) {
    entry.kind = PathEntry::kFolder;
  } else if (S_ISLNK(st.st_mode)) {
    entry.kind = PathEntry::kLink;
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    // A target that fills the buffer may be cut short, so it stays empty and the walk ends at that
    // link.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof target) entry.target.assign(target, static_cast<std::size_t>(n));
  } else {
    entry.kind = PathEntry::kOther;
  }
  return entry;
}

std::string FolderOthersControl(const std::string& folder, const PathLookup& lookUp) {
  const PathEntry top = lookUp("/");
  if (top.kind == PathEntry::kFolder && OthersControl(top)) return "/";
  const std::vector<std::string> parts = Parts(folder);
  std::deque<std::string> rest(parts.begin(), parts.end());
  std::string current;  // the folder reached, without links; empty for "/"
  int links = 0;
  while (!rest.empty()) {
    const std::string part = rest.front();
    rest.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      const std::size_t slash = current.rfind('/');
      // "/usr/lib" becomes "/usr", "/usr" becomes empty, and ".." at "/" stays there.
      current.erase(slash == std::string::npos ? 0 : slash);
      continue;
    }
    const std::string path = current + "/" + part;
    const PathEntry entry = lookUp(path);
    if (entry.kind == PathEntry::kFolder) {
      if (OthersControl(entry)) return path;
      current = path;
    } else if (entry.kind == PathEntry::kLink && !entry.target.empty() && ++links <= kMaxLinks) {
      const std::vector<std::string> target = Parts(entry.target);
      rest.insert(rest.begin(), target.begin(), target.end());
      // A relative target goes on from the link's own folder: /opt/app -> ../srv queues ".." and
      // "srv" with current still "/opt".
      if (entry.target[0] == '/') current.clear();
    } else {
      return {};
    }
  }
  return {};
}
