#include <gtest/gtest.h>

#include "Transfer/FileTaskInfo.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"
#include "support/TempHome.h"

namespace {

std::wstring Wide(const std::string& path) { return plat::FromUtf8(path); }

}  // namespace

// A read-only record needs an existing file; a writable one makes its file. A file that
// does not open leaves flag 0x8000 and nothing else.
TEST(FileTaskInfo, OpensForReadingOrWriting) {
  support::TempDir dir;
  const std::string existing = dir.File("a.bin");
  support::WriteFile(existing, "abc");

  auto upload = NewFileTaskInfo(Wide(existing), true, 0x80);
  EXPECT_EQ(upload->GetState(), 0u);
  EXPECT_EQ(upload->m_bOpenForReading, 1);
  EXPECT_EQ(upload->m_dwFileFlags, 0x80u);
  EXPECT_EQ(upload->m_strLocalPath, Wide(existing));
  EXPECT_TRUE(upload->HasFinishedEvent());
  EXPECT_FALSE(upload->m_hFinished->IsSet());
  EXPECT_TRUE(upload->m_strHeader.empty() && upload->m_strUrl.empty() && upload->GetErrorText().empty());
  EXPECT_EQ(upload->m_pfnCallback, nullptr);

  auto missing = NewFileTaskInfo(Wide(dir.File("none.bin")), true, 0);
  EXPECT_EQ(missing->GetState(), static_cast<plat::DWORD>(STATUS_FAILED));

  auto download = NewFileTaskInfo(Wide(dir.File("new.bin")), false, 0);
  EXPECT_EQ(download->GetState(), 0u);
  EXPECT_EQ(download->m_bOpenForReading, 0);
  EXPECT_TRUE(support::ReadFile(dir.File("new.bin")).empty());
}
