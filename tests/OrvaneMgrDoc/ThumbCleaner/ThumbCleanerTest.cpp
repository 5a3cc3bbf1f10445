#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ThumbCleaner/CThumbCleaner.h"
#include "ThumbCleaner/ThumbIndexFile.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
constexpr std::int64_t kDay = 1440;  // minutes

// An account folder in a temporary tree with the cleaner's four watched folders, files
// made with a chosen size and age by the cleaner's manual clock, and a folder outside.
class ThumbCleanerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    account_ = temp_.File("acct/");
    for (const char* folder : {"Share/MyFiles", "MyShare/MyFiles", "我的文件夹", "PubAcc/MyFiles"})
      fs::create_directories(account_ + folder);
    fs::create_directories(temp_.File("outside"));
  }

  std::string Path(const std::string& relative) const { return account_ + relative; }
  // A file of size bytes last written ageMinutes ago by the clock.
  std::string Put(const std::string& path, std::size_t size, std::int64_t ageMinutes) {
    fs::create_directories(fs::path(path).parent_path());
    support::WriteFile(path, std::string(size, 'x'));
    const timespec stamp{clock_.UnixTime() - ageMinutes * 60, 0};
    const timespec times[2] = {stamp, stamp};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  }
  static bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
  }
  CThumbCleaner Cleaner() { return CThumbCleaner(3, plat::FromUtf8(account_), clock_); }
  std::string Index() const { return Path("CacheCleaner.xml"); }
  std::vector<ThumbEntry> IndexEntries() const {
    std::vector<ThumbEntry> entries;
    EXPECT_TRUE(thumbindex::Read(Index(), entries));
    return entries;
  }
  static std::vector<std::wstring> Ids(const std::vector<ThumbEntry>& entries) {
    std::vector<std::wstring> ids;
    for (const ThumbEntry& entry : entries) ids.push_back(entry.id);
    return ids;
  }
  // An index element as the file holds it.
  static std::string Element(const std::string& id, const std::string& path, const std::string& time) {
    return "<BigThumbnailAttribute IdThum=\"" + id + "\" PathThum=\"" + path + "\" TimeThum=\"" + time + "\" />\n";
  }
  void WriteIndex(const std::string& elements) {
    support::WriteFile(Index(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!--缩略图清理器-->\n<BigThumbnailInfo>\n" +
                                    elements + "</BigThumbnailInfo>\n");
  }

  support::TempDir temp_;
  support::ManualClock clock_;
  std::string account_;
};

// Without an index, old large thumbnails anywhere under the watched folders go; young ones
// are recorded with their age; small files, other types, dot folders, links and whatever
// links lead to stay; the index is written with the recorded files.
TEST_F(ThumbCleanerTest, FirstLoadSweeps) {
  const struct {
    std::string path;
    std::size_t size;
    std::int64_t age;
    bool deleted;
  } files[] = {
      {Path("Share/MyFiles/old.jpg"), 20000, 6 * kDay, true},
      {Path("MyShare/MyFiles/sub/deep/old.PNG"), 10241, 30 * kDay, true},
      {Path("PubAcc/MyFiles/old.webp"), 20000, 6 * kDay, true},
      {Path("我的文件夹/young.jpg"), 20000, kDay, false},
      {Path("我的文件夹/small.jpg"), 10240, 6 * kDay, false},
      {Path("Share/MyFiles/report.pdf"), 20000, 6 * kDay, false},
      {Path("Share/MyFiles/.cache/old.jpg"), 20000, 6 * kDay, false},
      {temp_.File("outside/victim.jpg"), 20000, 6 * kDay, false},
      {temp_.File("outside/inner/victim.jpg"), 20000, 6 * kDay, false},
      {temp_.File("acct/notwatched.jpg"), 20000, 6 * kDay, false},
  };
  for (const auto& file : files) Put(file.path, file.size, file.age);
  fs::create_symlink(temp_.File("outside/victim.jpg"), Path("Share/MyFiles/link.jpg"));
  fs::create_directory_symlink(temp_.File("outside/inner"), Path("MyShare/MyFiles/linkdir"));

  CThumbCleaner cleaner = Cleaner();
  cleaner.Load();
  for (const auto& file : files) EXPECT_EQ(Exists(file.path), !file.deleted) << file.path;
  EXPECT_TRUE(Exists(Path("Share/MyFiles/link.jpg")));

  const std::vector<ThumbEntry> entries = IndexEntries();
  ASSERT_EQ(Ids(entries), std::vector<std::wstring>{L"young.jpg"});
  EXPECT_EQ(entries[0].path, plat::FromUtf8(Path("我的文件夹/young.jpg")));
  EXPECT_EQ(entries[0].time, std::to_wstring(cleaner.NowMinutes() - kDay));

  // Once the young file is old, the next load deletes it and empties the index.
  clock_.Advance(4 * kDay * 60000);
  cleaner.Load();
  EXPECT_TRUE(Exists(Path("我的文件夹/young.jpg")));
  clock_.Advance(60000);
  cleaner.Load();
  EXPECT_FALSE(Exists(Path("我的文件夹/young.jpg")));
  EXPECT_TRUE(IndexEntries().empty());
  EXPECT_TRUE(cleaner.Entries().empty());
}

// Entries older than 7,200 minutes go with their files; a time that is not a number is the
// base time; a gone file drops its entry; a later id keeps the first. Paths that escape the
// watched folders (by "..", by a link, or outright), links themselves and other types are
// never deleted and their entries are dropped.
TEST_F(ThumbCleanerTest, IndexEntriesByAgeAndPlace) {
  CThumbCleaner cleaner = Cleaner();
  const std::string now = std::to_string(cleaner.NowMinutes());
  const std::string old = std::to_string(cleaner.NowMinutes() - 7201);
  const std::string victim = Put(temp_.File("outside/victim.jpg"), 20000, 30 * kDay);
  Put(temp_.File("outside/inner/x.jpg"), 20000, 30 * kDay);
  fs::create_symlink(victim, Path("Share/MyFiles/link.jpg"));
  fs::create_directory_symlink(temp_.File("outside/inner"), Path("Share/MyFiles/linkdir"));
  const struct {
    std::string id;
    std::string path;
    std::string time;
    bool fileStays;
    bool entryStays;
  } cases[] = {
      {"at-limit", Put(Path("Share/MyFiles/a.jpg"), 20000, 30 * kDay), std::to_string(cleaner.NowMinutes() - 7200), true, true},
      {"past-limit", Put(Path("Share/MyFiles/b.jpg"), 20000, 0), old, false, false},
      {"no-number", Put(Path("我的文件夹/c.jpg"), 20000, 0), "soon", false, false},
      {"future", Put(Path("PubAcc/MyFiles/d.jpg"), 20000, 0), std::to_string(cleaner.NowMinutes() + 10), true, true},
      {"gone", Path("Share/MyFiles/gone.jpg"), old, false, false},
      {"dotdot", Path("Share/MyFiles/../../../outside/victim.jpg"), old, true, false},
      {"outright", victim, old, true, false},
      {"relative", "outside/victim.jpg", old, false, false},  // names nothing from here
      {"link", Path("Share/MyFiles/link.jpg"), old, true, false},
      {"via-link", Path("Share/MyFiles/linkdir/x.jpg"), old, true, false},
      {"type", Put(Path("Share/MyFiles/notes.txt"), 20000, 30 * kDay), old, true, false},
      {"Future", Put(Path("Share/MyFiles/e.jpg"), 20000, 0), now, true, true},
  };
  std::string elements;
  for (const auto& c : cases) elements += Element(c.id, c.path, c.time);
  elements += Element("future", Put(Path("Share/MyFiles/twin.jpg"), 20000, 0), now);
  WriteIndex(elements);

  cleaner.Load();
  std::vector<std::wstring> kept;
  for (const auto& c : cases) {
    EXPECT_EQ(Exists(c.path), c.fileStays) << c.id;
    if (c.entryStays) kept.push_back(plat::FromUtf8(c.id));
  }
  EXPECT_TRUE(Exists(victim));
  EXPECT_TRUE(Exists(temp_.File("outside/inner/x.jpg")));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Ids(IndexEntries()), kept);
  EXPECT_EQ(cleaner.Entries().at(L"future").path, plat::FromUtf8(Path("PubAcc/MyFiles/d.jpg")));
}

// A file the system will not delete keeps its entry, also when old (not as root, who may
// delete anything).
TEST_F(ThumbCleanerTest, UndeletableFileKeepsItsEntry) {
  if (::geteuid() == 0) GTEST_SKIP() << "root deletes regardless of permissions";
  const std::string sweptPath = Put(Path("Share/MyFiles/locked/old.jpg"), 20000, 6 * kDay);
  ::chmod(Path("Share/MyFiles/locked").c_str(), 0555);
  {
    CThumbCleaner cleaner = Cleaner();
    cleaner.Load();
    EXPECT_TRUE(Exists(sweptPath));
    const std::vector<ThumbEntry> entries = IndexEntries();
    ASSERT_EQ(Ids(entries), std::vector<std::wstring>{L"old.jpg"});
    EXPECT_EQ(entries[0].time, std::to_wstring(cleaner.NowMinutes()));
  }
  clock_.Advance(30 * kDay * 60000);
  CThumbCleaner later = Cleaner();
  later.Load();
  EXPECT_TRUE(Exists(sweptPath));
  EXPECT_EQ(Ids(IndexEntries()), std::vector<std::wstring>{L"old.jpg"});
  ::chmod(Path("Share/MyFiles/locked").c_str(), 0755);
}

// An index TinyXML cannot load yields no entries and is replaced by an index of the map.
TEST_F(ThumbCleanerTest, UnreadableIndexIsReplaced) {
  support::WriteFile(Index(), "<BigThumbnailInfo><unclosed");
  CThumbCleaner cleaner = Cleaner();
  cleaner.Load();
  EXPECT_TRUE(cleaner.Entries().empty());
  EXPECT_TRUE(IndexEntries().empty());
}

// An index holding a NUL or broken UTF-8 does not load: TinyXML would save it back in a
// form that loses what was appended, or read past its buffer. The cleaner replaces it with
// an index of the map.
TEST_F(ThumbCleanerTest, IndexThatIsNoUtf8TextIsReplaced) {
  const std::string elements = Element("b2", "/x/b.png", "-5") + "</BigThumbnailInfo>\n";
  const std::string damaged[] = {
      std::string("<?xml version=\"1.\x91\xe7\x9a\x84\xe6\x96\0\x80\" ?>\n<BigThumbnailInfo>\n", 49) + elements,
      "<?xml version=\"1.0\" ?>\n<BigThumbnailInfo>\n<!--\xe6\x96-->\n" + elements,
      // TinyXML read past its buffer on this one (a fuzz input).
      std::string(
          "<?xml version=\0421.0\042 encoding=\042UTF-8\042 ?>\012<!-\317\347\274\251\347<?xml versio"
          "n=\0421.0\042 e--\347\274\251\347\345\231\250-->\012<BigThumbnailInfo>\012    <BigThumbnai"
          "lAttribute KdThum=\042a1\042 PathThum=\042mmmmmmmm/home/u/data/1380\211\211\211\211\211\211"
          "\211\211\211\211\211\211\211\211\211\211\324BigThumb0138000/\346\210\221Share/MyFile))))))"
          ")\225\245\345\233\276\346\270\205\347\220\206\345\231))\250-->\012<BigThu)\324m\324",
          261),
  };
  for (const std::string& text : damaged) {
    support::WriteFile(Index(), text);
    std::vector<ThumbEntry> read;
    EXPECT_FALSE(thumbindex::Read(Index(), read));
    EXPECT_FALSE(thumbindex::Append(Index(), {L"new", L"/x/new.png", L"1"}));
    CThumbCleaner cleaner = Cleaner();
    cleaner.Load();
    EXPECT_EQ(support::ReadFile(Index()), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!--缩略图清理器-->\n<BigThumbnailInfo />\n");
  }
}

// A damaged index that TinyXML takes but would save as text it reads otherwise (the
// appended element lost; a fuzz input) stays as it is, and the append fails.
TEST_F(ThumbCleanerTest, AppendThatWouldNotReadBackLeavesTheIndex) {
  const std::string damaged =
      "<?xml version=\0421.0\042 encoding=\042UT&quot;>\012<!--\347\274\251\347\225\245\345\233\276"
      "\346\270\205\347\220\206\345\231\250-->\012<BigThumbnailInfo>\012    <BigThumbna&humbnilAt"
      "tribute IdThum=\042a&amp;=b\042 PathThum=\042&lt;&gt;&quot;&apos;&#x41;\042 TimeThum=\0429"
      "9999999999999999999\042 />\012    <BigOther IdThum=\042x\042/>\012</BigThumbnaAilInfo>\012";
  support::WriteFile(Index(), damaged);
  EXPECT_FALSE(thumbindex::Append(Index(), {L"new", L"/x/new.png", L"1"}));
  EXPECT_EQ(support::ReadFile(Index()), damaged);
}

// The index as written: declaration, comment, root, one element per entry by id.
TEST_F(ThumbCleanerTest, IndexFileFormat) {
  ThumbEntries entries;
  entries[L"b"] = {L"b", L"/d/b.jpg", L"7"};
  entries[L"a&"] = {L"a&", L"/d/我.jpg", L"5"};
  ASSERT_TRUE(thumbindex::Write(Index(), entries));
  EXPECT_EQ(support::ReadFile(Index()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<!--缩略图清理器-->\n"
            "<BigThumbnailInfo>\n"
            "    <BigThumbnailAttribute IdThum=\"a&amp;\" PathThum=\"/d/我.jpg\" TimeThum=\"5\" />\n"
            "    <BigThumbnailAttribute IdThum=\"b\" PathThum=\"/d/b.jpg\" TimeThum=\"7\" />\n"
            "</BigThumbnailInfo>\n");
  std::vector<ThumbEntry> read;
  ASSERT_TRUE(thumbindex::Read(Index(), read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].id, L"a&");
  EXPECT_EQ(read[0].path, L"/d/我.jpg");
}

// A new id is appended to the index file, a known one rewritten in place; ids compare with
// case; without an index file nothing is written.
TEST_F(ThumbCleanerTest, AddThumb) {
  CThumbCleaner cleaner = Cleaner();
  cleaner.AddThumb(L"x", L"/p/x.jpg");
  EXPECT_FALSE(Exists(Index()));
  EXPECT_EQ(cleaner.Entries().size(), 1u);

  cleaner.Load();
  cleaner.AddThumb(L"id", L"/p/1.jpg");
  cleaner.AddThumb(L"ID", L"/p/2.jpg");
  clock_.Advance(120000);
  cleaner.AddThumb(L"id", L"/p/3.jpg");
  const std::vector<ThumbEntry> entries = IndexEntries();
  ASSERT_EQ(Ids(entries), (std::vector<std::wstring>{L"x", L"id", L"ID"}));
  EXPECT_EQ(entries[1].path, L"/p/3.jpg");
  EXPECT_EQ(entries[1].time, std::to_wstring(cleaner.NowMinutes()));
  EXPECT_EQ(entries[2].path, L"/p/2.jpg");
  EXPECT_EQ(cleaner.Entries().size(), 3u);
}

// The process's cleaner lives in the data folder of its account, and a new one comes with
// another account; an account that cannot name a folder gets none.
TEST(ThumbCleanerInstanceTest, AccountNamesItsFolder) {
  support::TempHome home;
  for (const wchar_t* account : {L"", L".", L"..", L"a/b", L"../x"}) {
    EXPECT_EQ(CThumbCleaner::GetInstance(account), nullptr) << plat::ToUtf8(account);
  }
  CThumbCleaner* cleaner = CThumbCleaner::GetInstance(L"13800000000");
  ASSERT_NE(cleaner, nullptr);
  EXPECT_EQ(plat::ToUtf8(cleaner->IndexPath()), home.File("data/13800000000/CacheCleaner.xml"));
  EXPECT_EQ(CThumbCleaner::GetInstance(L"13800000000"), cleaner);
  CThumbCleaner* other = CThumbCleaner::GetInstance(L"other");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(plat::ToUtf8(other->IndexPath()), home.File("data/other/CacheCleaner.xml"));
  CThumbCleaner::ReleaseInstance();
}

}  // namespace
