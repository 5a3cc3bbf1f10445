#pragma once

#include <cstdint>
#include <string>

#include "plat/Tick.h"

// The files of the incremental upload on wide paths.

// The working folder of this user: "OrvaneMgr-<uid>" in the temporary folder ($TMPDIR,
// else /tmp), or, when another user or anything but a folder of this user holds that name,
// "tmp" in the per-user data folder; made with mode 0700 when missing (a looser one of this
// user is tightened), the path ending in '/'. Empty when neither can be made private.
std::wstring PrivateTempFolder();

// A name in folder no other task of any process uses: the local time as 14 digits, "_",
// the process id, "_", a number counted up by this process, "_" and suffix.
std::wstring UniqueTempName(const std::wstring& folder, const plat::SYSTEMTIME& now, const std::wstring& suffix);

// Removes from folder the working files of processes that ended (a run killed while it made
// or sent a delta): the regular files of this user that UniqueTempName named, when no process
// of the id in their name runs. Nothing else is touched: not a file of a live process (nor of
// one that got the id of an ended one: it stays until that one ends too), not another name.
// The number of files removed.
int RemoveDeadWorkingFiles(const std::wstring& folder);

// What a change of a file's content changes: its size and its last-write time.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t writeTimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::wstring& path);

// How the exclusive open of a file to upload went.
enum class OpenCheck { kOpened, kMissing, kInUse, kPathTooLong };
// Opens the file for reading, not shared, and closes it again.
OpenCheck TryOpenExclusive(const std::wstring& path);

bool RemoveTempFile(const std::wstring& path);
