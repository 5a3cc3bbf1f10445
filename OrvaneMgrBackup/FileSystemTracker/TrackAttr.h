#pragma once

#include <cstdint>
#include <string>

// What the tracker keeps of a file or folder: the fields a change is judged by. Links are
// never followed: a symbolic link is an item of its own kind, neither file nor folder.
struct TrackAttr {
  bool valid = false;  // false: the attributes could not be read
  bool dir = false;
  bool link = false;
  bool hidden = false;  // the name begins with '.'
  std::int64_t size = 0;
  std::int64_t writeNs = 0;   // last write, nanoseconds since 1970
  std::int64_t changeNs = 0;  // last change of the inode, nanoseconds since 1970
  std::uint64_t inode = 0;

  // A file's content may differ from other's: its size, last write, inode or the inode's last
  // change differ (a copy that kept the write time of its source changes the last two).
  bool ContentMayDiffer(const TrackAttr& other) const {
    return size != other.size || writeNs != other.writeNs || changeNs != other.changeNs || inode != other.inode;
  }

  // The same item as far as a move can tell: kind, hidden bit, last write and size.
  bool SameAs(const TrackAttr& other) const {
    return valid && other.valid && dir == other.dir && link == other.link && hidden == other.hidden &&
           writeNs == other.writeNs && size == other.size;
  }
};

struct stat;

// The attributes of an item from its lstat record; name is its last component (or path).
TrackAttr AttrOfStat(const struct stat& info, const std::wstring& name);
// The attributes of path (lstat); an invalid record when it cannot be read.
TrackAttr ReadTrackAttr(const std::wstring& path);
// Whether a path's last component begins with '.'.
bool IsHiddenName(const std::wstring& path);
