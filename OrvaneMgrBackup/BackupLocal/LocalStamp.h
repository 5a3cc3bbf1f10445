#pragma once

#include <cstdint>

#include "Database/Backup/BackupLocalInfo.h"

struct stat;

// How a scan tells a changed file from its T_BACKUP_LOCAL row: by the file's size and last
// write to the nanosecond, and, for a copy that kept the write time of its source (cp -p,
// rsync -t) or a rewrite in the same tick of the file system's clock, by the last change and
// the number of its inode.

// A stamp read closer than this to the file's last change cannot rule out a later write that
// the file system gives the same times (its clock steps by up to 2 s).
inline constexpr std::int64_t kStampSettleSeconds = 3;

enum class StampCheck {
  kSame,          // the file is as the row has it
  kChanged,       // its size or its last write differ: new content
  kCheckContent,  // the same size and last write, yet the inode changed or was replaced, or
                  // the row's stamp was read too soon after the file's last change: only
                  // the content can tell
};

// A file's size, LOCAL_TIME (the write time in whole seconds) and stamp, read at now (seconds
// since 1970).
void TakeStamp(tagBackupLocalInfo& item, const struct stat& info, std::int64_t now);

// The file as seen (TakeStamp) against its stored row. A row without a stamp, or one whose
// stamp an older client left behind when it rewrote LOCAL_TIME, is judged by size and
// LOCAL_TIME, as it was written: an upgrade makes no file look changed.
StampCheck CompareStamp(const tagBackupLocalInfo& stored, const tagBackupLocalInfo& seen);
