#include "IniLocation.h"

#include <string_view>

#include "plat/FileSystem.h"
#include "plat/Folders.h"

namespace plat::fs_detail {

namespace {

bool ClimbsOut(std::string_view relative) {
  while (!relative.empty()) {
    std::size_t cut = relative.find('/');
    std::string_view part = relative.substr(0, cut);
    if (part == "." || part == "..") return true;
    relative = cut == std::string_view::npos ? std::string_view() : relative.substr(cut + 1);
  }
  return false;
}

// The part of path below root; false when path is not below it or climbs out of it.
bool Below(const std::string& path, const std::string& root, std::string* relative) {
  if (path.size() <= root.size() + 1 || !path.starts_with(root) || path[root.size()] != '/') return false;
  std::string_view rest = std::string_view(path).substr(root.size() + 1);
  if (ClimbsOut(rest)) return false;
  *relative = rest;
  return true;
}

// Adds the folders looked into to *folders.
std::string ResolveBelow(const std::string& root, const std::string& relative, std::vector<std::string>* folders) {
  std::string path = root;
  for (std::size_t start = 0; start <= relative.size();) {
    std::size_t cut = relative.find('/', start);
    if (cut == std::string::npos) cut = relative.size();
    if (cut > start) {
      folders->push_back(path);
      path = FindNoCase(path, relative.substr(start, cut - start));
    }
    start = cut + 1;
  }
  return path;
}

}  // namespace

// The folders are named, not created: settings are read many times a second, and a read
// from a folder that does not exist finds nothing. The caller that names a file in them
// had them made by ConfigDir() or DataDir(); an overlay's folder is made by the write.
IniLocation IniLocation::Of(const std::string& path) {
  std::string relative;
  const std::string config = ConfigDirOf(Env);
  IniLocation where;
  for (const std::string& own : {config, DataDirOf(Env)}) {
    if (Below(path, own, &relative)) {
      where.user = ResolveBelow(own, relative, &where.folders);
      return where;
    }
  }
  std::string program = ProgramDir();
  if (Below(path, program, &relative)) {
    where.user = ResolveBelow(config, relative, &where.folders);
    where.base = ResolveBelow(program, relative, &where.folders);
    return where;
  }
  where.user = path;
  return where;
}

std::string IniLocation::KeyOf(const std::string& path) { return path + OwnFoldersEnvironment(); }

}  // namespace plat::fs_detail
