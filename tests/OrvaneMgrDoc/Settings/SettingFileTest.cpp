#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Settings/CSettingFile.h"
#include "SettingsFakes.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

class SettingFileTest : public ::testing::Test {
 protected:
  std::wstring IniPath() const { return plat::FromUtf8(home_.File("data/" + plat::ToUtf8(session_.account) + "/OrvaneSet.ini")); }
  std::wstring Stored(const wchar_t* key) const { return plat::IniGetString(IniPath(), L"ORVANETRAY", key, L"<none>"); }

  support::TempHome home_;
  FakeSession session_;
  CSettingFile file_{session_};
};

// Missing keys read as their defaults: the floating window and photo backup on, transfer
// tips off, no level, no space texts.
TEST_F(SettingFileTest, MissingKeysReadAsDefaults) {
  EXPECT_TRUE(file_.GetShowSuspension());
  EXPECT_TRUE(file_.GetBackupPhoto());
  EXPECT_FALSE(file_.GetTransferTips());
  EXPECT_EQ(file_.GetUserLevel(), -1);
  EXPECT_EQ(file_.GetUsedBrz(), L"");
  EXPECT_EQ(file_.GetTotalBrz(), L"");
}

// Values are written under their keys as "1"/"0" and decimal text and read back.
TEST_F(SettingFileTest, WrittenValuesReadBack) {
  file_.SetShowSuspension(false);
  file_.SetBackupPhoto(false);
  file_.SetTransferTips(true);
  file_.SetUserLevel(12);
  file_.SetUsedBrz(L"1.5  GB");
  file_.SetTotalBrz(L"20  GB");
  EXPECT_EQ(Stored(L"ShowSuspension"), L"0");
  EXPECT_EQ(Stored(L"BackupPhoto"), L"0");
  EXPECT_EQ(Stored(L"TransferTips"), L"1");
  EXPECT_EQ(Stored(L"UserLevel"), L"12");
  EXPECT_EQ(Stored(L"UsedBRZ"), L"1.5  GB");
  EXPECT_EQ(Stored(L"TotalBRZ"), L"20  GB");
  EXPECT_FALSE(file_.GetShowSuspension());
  EXPECT_FALSE(file_.GetBackupPhoto());
  EXPECT_TRUE(file_.GetTransferTips());
  EXPECT_EQ(file_.GetUserLevel(), 12);
  EXPECT_EQ(file_.GetTotalBrz(), L"20  GB");
}

// A flag is on exactly when its text is "1"; an empty stored value is a failed read.
TEST_F(SettingFileTest, FlagTexts) {
  const std::pair<const wchar_t*, bool> cases[] = {{L"1", true}, {L"0", false}, {L"yes", false}, {L"", false}, {L"11", false}};
  for (const auto& [text, on] : cases) {
    file_.WriteUserSetting(L"ShowSuspension", text, CSettingFile::kSection);
    EXPECT_EQ(file_.GetShowSuspension(), on) << plat::ToUtf8(text);
  }
  file_.WriteUserSetting(L"ShowSuspension", L"", CSettingFile::kSection);
  std::wstring value;
  EXPECT_FALSE(file_.ReadUserSetting(L"ShowSuspension", CSettingFile::kSection, L"1", value));
}

// Without an account, or with one that is no plain folder name, reads fail and writes
// leave no file anywhere.
TEST_F(SettingFileTest, NoUsableAccountTouchesNothing) {
  for (const wchar_t* account : {L"", L"..", L"a/b", L"../escape"}) {
    session_.account = account;
    file_.SetTransferTips(true);
    file_.SetUserLevel(3);
    EXPECT_FALSE(file_.GetTransferTips());
    EXPECT_FALSE(file_.GetShowSuspension());
    EXPECT_EQ(file_.GetUserLevel(), -1);
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.Path())) {
    EXPECT_NE(entry.path().filename(), "OrvaneSet.ini") << entry.path();
  }
}

}  // namespace
