/*
 * Turns an lstat record into a TrackAttr, with the hidden bit taken from the name and the times
 * joined into nanoseconds.
 */
#include "FileSystemTracker/TrackAttr.h"

#include <sys/stat.h>

#include "plat/Text.h"

bool IsHiddenName(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'/');
  const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
  // A path that is empty or ends in '/' leaves start at its end and counts as not hidden.
  return start < path.size() && path[start] == L'.';
}

TrackAttr AttrOfStat(const struct stat& info, const std::wstring& name) {
  TrackAttr attr;
  attr.valid = true;
  attr.dir = S_ISDIR(info.st_mode);
  attr.link = S_ISLNK(info.st_mode);
  attr.hidden = IsHiddenName(name);
  // A folder's size is set to 0, so it plays no part when SameAs compares two folders.
  attr.size = attr.dir ? 0 : static_cast<std::int64_t>(info.st_size);
  attr.writeNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  attr.changeNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  attr.inode = static_cast<std::uint64_t>(info.st_ino);
  return attr;
}

TrackAttr ReadTrackAttr(const std::wstring& path) {
  struct stat info {};
  if (lstat(plat::ToUtf8(path).c_str(), &info) != 0) return {};
  return AttrOfStat(info, path);
}
