#include <gtest/gtest.h>

#include "BackupLocal/LocalStamp.h"
#include "Services/BackupPaths.h"

namespace {

constexpr std::int64_t kSecond = 1000000000;
constexpr std::int64_t kWrite = 1800000000;  // the stored file's last write, in seconds

// A stamped row: written at kWrite + 0.25 s, its inode changed then too, read at read.
tagBackupLocalInfo Stamped(std::int64_t read) {
  tagBackupLocalInfo row;
  row.LOCAL_SIZE = 100000;
  row.LOCAL_WRITE_NS = kWrite * kSecond + kSecond / 4;
  row.LOCAL_TIME = UtcTimeText(kWrite);
  row.LOCAL_CHANGE_NS = row.LOCAL_WRITE_NS;
  row.LOCAL_INODE = 77;
  row.LOCAL_STAT_TIME = read;
  return row;
}

// A row of before the stamp: size and LOCAL_TIME only.
tagBackupLocalInfo Unstamped() {
  tagBackupLocalInfo row = Stamped(0);
  row.LOCAL_WRITE_NS = row.LOCAL_CHANGE_NS = row.LOCAL_INODE = 0;
  return row;
}

// The file as a later scan sees it against its row, one case per line: what the stamp tells
// and what it leaves to the content.
TEST(LocalStampTest, FileAgainstItsRow) {
  const tagBackupLocalInfo settled = Stamped(kWrite + 60);
  struct Case {
    const char* name;
    tagBackupLocalInfo stored;
    void (*edit)(tagBackupLocalInfo& seen);
    StampCheck expected;
  } cases[] = {
      {"as stored", settled, [](tagBackupLocalInfo&) {}, StampCheck::kSame},
      {"other size", settled, [](tagBackupLocalInfo& s) { s.LOCAL_SIZE += 1; }, StampCheck::kChanged},
      {"written later in the same second", settled, [](tagBackupLocalInfo& s) { s.LOCAL_WRITE_NS += 1000; },
       StampCheck::kChanged},
      {"inode changed, write time kept", settled, [](tagBackupLocalInfo& s) { s.LOCAL_CHANGE_NS += kSecond; },
       StampCheck::kCheckContent},
      {"another inode, write time kept", settled, [](tagBackupLocalInfo& s) { s.LOCAL_INODE = 78; },
       StampCheck::kCheckContent},
      {"read in the second of the change", Stamped(kWrite), [](tagBackupLocalInfo&) {}, StampCheck::kCheckContent},
      {"read 2 s after the change", Stamped(kWrite + 2), [](tagBackupLocalInfo&) {}, StampCheck::kCheckContent},
      {"read 3 s after the change", Stamped(kWrite + 3), [](tagBackupLocalInfo&) {}, StampCheck::kSame},
      {"read before a change in the future", Stamped(kWrite - 100), [](tagBackupLocalInfo&) {},
       StampCheck::kCheckContent},
      {"no stamp, same second", Unstamped(),
       [](tagBackupLocalInfo& s) {
         s.LOCAL_WRITE_NS += 1000;
         s.LOCAL_INODE = 78;
       },
       StampCheck::kSame},
      {"no stamp, other second", Unstamped(), [](tagBackupLocalInfo& s) { s.LOCAL_TIME = UtcTimeText(kWrite + 1); },
       StampCheck::kChanged},
      {"no stamp, other size", Unstamped(), [](tagBackupLocalInfo& s) { s.LOCAL_SIZE = 5; }, StampCheck::kChanged},
  };
  for (const Case& c : cases) {
    tagBackupLocalInfo seen = settled;
    seen.LOCAL_STAT_TIME = kWrite + 120;
    c.edit(seen);
    EXPECT_EQ(CompareStamp(c.stored, seen), c.expected) << c.name;
  }
}

// A stamp an older client left when it rewrote the row's LOCAL_TIME (a stamp of another
// second) counts as none: the row is judged by LOCAL_TIME.
TEST(LocalStampTest, StampOfAnotherSecondCountsAsNone) {
  tagBackupLocalInfo stored = Stamped(kWrite + 60);
  stored.LOCAL_TIME = UtcTimeText(kWrite + 5);
  tagBackupLocalInfo seen = stored;
  seen.LOCAL_WRITE_NS = (kWrite + 5) * kSecond;
  seen.LOCAL_CHANGE_NS = seen.LOCAL_WRITE_NS;
  EXPECT_EQ(CompareStamp(stored, seen), StampCheck::kSame);
  seen.LOCAL_TIME = UtcTimeText(kWrite + 6);
  EXPECT_EQ(CompareStamp(stored, seen), StampCheck::kChanged);
}

}  // namespace
