/*
 * Checks which names the backup leaves out and what that does to tracked changes. InitFileFilter
 * loads the list through the app's settings; after that the filter functions are called without an
 * app. UserFilterCallBack rewrites the record it is given and returns 0 to let it pass, or another
 * value to drop it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Database/Backup/CBackupDB.h"
#include "FakeBackupService.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "TrackFilter/TrackFilter.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

TrackChangeRecord Rename(int type, const std::wstring& from, const std::wstring& to) {
  TrackChangeRecord record;
  record.Type = type;
  record.Parent = L"/old";
  record.OldName = from;
  record.NewParent = L"/new";
  record.NewName = to;
  return record;
}

// The app points to db, service and clock. It is declared last, so it is destroyed before them.
class TrackFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    BackupAppSetup setup;
    setup.db = &db;
    setup.transfer = &service;
    setup.catalog = &service;
    app = std::make_unique<COrvaneMgrBackupApp>(setup, clock);
    // An edited list is replaced by the default.
    app->SetConfig(L"FILE_FILTER_LAST", L".TXT");
    // This must come after SetConfig, since the test needs the edited list to be in the database
    // when the filter is set up.
    InitFileFilter(app.get());
  }
  support::TempHome home;
  CBackupDB db;
  FakeBackupService service;
  support::ManualClock clock;
  std::unique_ptr<COrvaneMgrBackupApp> app;
};

TEST_F(TrackFilterTest, NamesLeftOutOfTheBackup) {
  // The directory has to exist on disk: its name ends like the filtered "/a/old desktop.ini", yet
  // it is kept.
  std::filesystem::create_directories(home.File("x desktop.ini"));
  const std::pair<std::wstring, bool> cases[] = {
      {L"Thumbs.db", true},
      {L"THUMBS.DB", true},
      {L"/c/Photos/thumbs.db", true},
      {L"/a/old desktop.ini", true},
      {L"mydesktop.ini", true},
      {plat::FromUtf8(home.File("x desktop.ini")), false},
      {L"~$report.docx", true},
      {L"~tmp", true},
      {L"$x", true},
      {L"a.bak", true},
      {L"abak", true},
      {L"A.TMP", true},
      {L"a.jpg", false},
      {L"a.rar", false},
      {L"a.txt", false},
      {L"a.~$vrx_tmp", true},
      {L"a.lnk", true},
  };
  // Endings match without regard to case and need no dot, so "abak" is out like "a.bak". That
  // a.txt is kept shows the edited ".TXT" list is not in force.
  for (const auto& [path, out] : cases) EXPECT_EQ(TrackFilter::IsFilterFile(path), out) << plat::ToUtf8(path);
  std::wstring value;
  ASSERT_TRUE(app->GetConfig(L"FILE_FILTER_LAST", value));
  EXPECT_TRUE(value.starts_with(L"~mp,_mp,"));
}

// Renames across the filter's boundary become creations or deletions; others pass or go.
TEST_F(TrackFilterTest, RenamesAcrossTheBoundary) {
  // To the backup a.txt is gone once it bears a filtered name, so the record becomes a deletion in
  // the old folder and loses its new name.
  TrackChangeRecord out = Rename(FCHG_RNAME, L"a.txt", L"a.tmp");
  EXPECT_EQ(TrackFilter::UserFilterCallBack(&out), 0);
  EXPECT_EQ(out.Type, FCHG_DEL);
  EXPECT_EQ(out.Parent, L"/old");
  EXPECT_TRUE(out.NewName.empty());

  TrackChangeRecord in = Rename(FCHG_RNAME, L"a.tmp", L"a.txt");
  EXPECT_EQ(TrackFilter::UserFilterCallBack(&in), 0);
  EXPECT_EQ(in.Type, FCHG_NEW);
  EXPECT_EQ(in.NewName, L"a.txt");
  EXPECT_TRUE(in.OldName.empty());

  TrackChangeRecord folder = Rename(DCHG_RNAME, L"~old", L"new");
  EXPECT_EQ(TrackFilter::UserFilterCallBack(&folder), 0);
  EXPECT_EQ(folder.Type, DCHG_NEW);

  // Unlike a.tmp to a.txt above, this rename to a kept name is dropped and not turned into a
  // creation.
  TrackChangeRecord download = Rename(FCHG_RNAME, L"film.mp4.~$vrx_tmp", L"film.mp4");
  EXPECT_NE(TrackFilter::UserFilterCallBack(&download), 0);
  TrackChangeRecord plain = Rename(FCHG_RNAME, L"a.txt", L"b.txt");
  EXPECT_EQ(TrackFilter::UserFilterCallBack(&plain), 0);
  EXPECT_EQ(plain.Type, FCHG_RNAME);
  TrackChangeRecord temps = Rename(FCHG_RNAME, L"a.tmp", L"b.tmp");
  EXPECT_NE(TrackFilter::UserFilterCallBack(&temps), 0);
}

// Empty items are skipped at the start and in the middle, but the text after the last comma is
// kept even when empty: "a," gives two items. Spaces are not trimmed.
TEST(FilterAssistorTest, SplitsAtCommas) {
  const std::pair<std::wstring, std::vector<std::wstring>> cases[] = {
      {L"a,b", {L"a", L"b"}}, {L",a,,b", {L"a", L"b"}}, {L"a,", {L"a", L""}}, {L"", {L""}}, {L" a ", {L" a "}}};
  for (const auto& [text, items] : cases) {
    std::vector<std::wstring> list;
    EXPECT_TRUE(FilterAssistor(list, text));
    EXPECT_EQ(list, items) << plat::ToUtf8(text);
  }
}

}  // namespace
