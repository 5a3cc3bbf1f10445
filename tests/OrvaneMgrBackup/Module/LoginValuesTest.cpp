/*
 * Values derived at login are checked here: the ids built from account and device, the photo
 * backup switch read from an ini file, and the cache folder path of an external device.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Module/CBackupLoginValues.h"
#include "Module/DeviceCachePath.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

TEST(BackupLoginValues, RootIdAndDeviceId) {
  CBackupLoginValues values;
  values.SetLogin(L"13800138000", L"P1");
  // The root id is the second login value followed by a fixed 20-character id; with an empty value
  // only the fixed part remains.
  EXPECT_EQ(values.RootId(), L"P100019700101000000001");
  values.SetLogin(L"13800138001", L"");
  EXPECT_EQ(values.Account(), L"13800138001");
  EXPECT_EQ(values.RootId(), L"00019700101000000001");

  EXPECT_EQ(values.SetDeviceId(L"ABCDEFGH"), 1);
  // The last four characters are replaced by 2014, so the length stays the same: ABCDEFGH becomes
  // ABCD2014.
  EXPECT_EQ(values.DeviceId(), L"ABCD2014");
  EXPECT_EQ(values.SetDeviceId(L"01234567890123456789"), 1);
  EXPECT_EQ(values.DeviceId(), L"01234567890123452014");
  EXPECT_EQ(values.SetDeviceId(L""), 0);
  // An empty id is refused and also clears the one set before.
  EXPECT_EQ(values.DeviceId(), L"");
  EXPECT_EQ(values.SetDeviceId(nullptr), 0);
}

TEST(BackupLoginValues, PhotoBackupSetting) {
  support::TempDir dir;
  const std::wstring data = plat::FromUtf8(dir.Path());
  std::filesystem::create_directories(dir.File("acc"));
  EXPECT_TRUE(IsPhotoBackupOn(data, L"acc"));  // no file
  const struct {
    const char* text;
    bool on;
  } cases[] = {
      {"[ORVANETRAY]\nBackupPhoto=1\n", true},
      {"[ORVANETRAY]\nBackupPhoto=0\n", false},
      {"[ORVANETRAY]\nBackupPhoto=\n", false},
      {"[ORVANETRAY]\nOther=0\n", true},
  };
  // A missing key counts as on, like a missing file, but a key that is present with an empty value
  // counts as off.
  for (const auto& c : cases) {
    support::WriteFile(dir.File("acc/OrvaneSet.ini"), c.text);
    EXPECT_EQ(IsPhotoBackupOn(data, L"acc"), c.on) << c.text;
  }
}

}  // namespace

namespace {

TEST(DeviceCachePath, PlainNamesOnly) {
  EXPECT_EQ(GetExternDeviceCachePath(L"/d", L"acc", L""), L"/d/acc/ExternDeviceCache");
  EXPECT_EQ(GetExternDeviceCachePath(L"/d", L"acc", L"STICK_1"), L"/d/acc/ExternDeviceCache/STICK_1");
  const struct {
    const wchar_t* data;
    const wchar_t* account;
    const wchar_t* sub;
  } refused[] = {
      {L"", L"acc", L""}, {L"/d", L"", L""}, {L"/d", L"..", L""}, {L"/d", L"acc", L".."},
      {L"/d", L"acc", L"a/b"}, {L"/d", L"a/b", L"x"}, {L"/d", L"acc", L"."},
  };
  // Account and sub-folder must each be a single plain name, so separators and dot names give an
  // empty path. Only the sub-folder may be empty.
  for (const auto& r : refused) EXPECT_EQ(GetExternDeviceCachePath(r.data, r.account, r.sub), L"") << plat::ToUtf8(r.sub);
}

}  // namespace
