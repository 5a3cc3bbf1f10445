/*
 * Turns a stat result into the stamp kept in a file's row, and judges a later stamp against it.
 * TakeStamp fills the row; CompareStamp goes from the cheap, certain signs of change to the
 * doubtful ones, which only the content can settle.
 */
#include "BackupLocal/LocalStamp.h"

#include <sys/stat.h>

#include <algorithm>

#include "Services/BackupPaths.h"

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

// Whole seconds, rounded down before 1970 too.
std::int64_t Seconds(std::int64_t ns) {
  // Plain division would round towards zero: -1.5 s gives -(2499999999 / 1000000000) = -2 here,
  // not -1.
  return ns >= 0 ? ns / kNsPerSecond : -((-ns + kNsPerSecond - 1) / kNsPerSecond);
}

bool HasStamp(const tagBackupLocalInfo& row) {
  return row.LOCAL_STAT_TIME != 0 && UtcTimeText(Seconds(row.LOCAL_WRITE_NS)) == row.LOCAL_TIME;
}

bool ReadTooSoon(const tagBackupLocalInfo& row) {
  // With the last change in second 100, a stamp read at 102 is too soon (102 < 103); one read at
  // 103 counts.
  return row.LOCAL_STAT_TIME < Seconds(std::max(row.LOCAL_WRITE_NS, row.LOCAL_CHANGE_NS)) + kStampSettleSeconds;
}

}  // namespace

void TakeStamp(tagBackupLocalInfo& item, const struct stat& info, std::int64_t now) {
  item.LOCAL_SIZE = static_cast<std::int64_t>(info.st_size);
  item.LOCAL_WRITE_NS = Nanoseconds(info.st_mtim);
  item.LOCAL_TIME = UtcTimeText(Seconds(item.LOCAL_WRITE_NS));
  item.LOCAL_CHANGE_NS = Nanoseconds(info.st_ctim);
  item.LOCAL_INODE = static_cast<std::int64_t>(info.st_ino);
  item.LOCAL_STAT_TIME = now;
}

StampCheck CompareStamp(const tagBackupLocalInfo& stored, const tagBackupLocalInfo& seen) {
  if (seen.LOCAL_SIZE != stored.LOCAL_SIZE) return StampCheck::kChanged;
  if (!HasStamp(stored)) return seen.LOCAL_TIME == stored.LOCAL_TIME ? StampCheck::kSame : StampCheck::kChanged;
  if (seen.LOCAL_WRITE_NS != stored.LOCAL_WRITE_NS) return StampCheck::kChanged;
  if (seen.LOCAL_CHANGE_NS != stored.LOCAL_CHANGE_NS || seen.LOCAL_INODE != stored.LOCAL_INODE || ReadTooSoon(stored)) {
    return StampCheck::kCheckContent;
  }
  return StampCheck::kSame;
}
