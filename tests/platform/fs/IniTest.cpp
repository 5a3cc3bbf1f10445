#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "FsTestSupport.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/LastError.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

// A file the installer might lay down, with the oddities the reader must cope with.
const char kFixture[] =
    "; leading comment\n"
    "orphan=before any section\n"
    "[SDK]\n"
    "Version = 1.0  \n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Mismatch=\"x'\n"
    "OneQuote=\"\n"
    "Inner=a \"b\" c\n"
    "Equals=a=b\n"
    "Empty=\n"
    "Bare\n"
    "Inline=a ; not a comment\n"
    "dup=first\n"
    "DUP=second\n"
    "  Indented  =  value with  inner  spaces\t\n"
    "# hash=comment\n"
    "Chinese=下载\n"
    "[sdk]\n"
    "Extra=shadowed\n"
    "[ Other ]\n"
    "key=v\n";

class IniTest : public ::testing::Test {
 protected:
  support::TempHome home;
  support::TempDir dir;
  std::wstring file = FromUtf8(dir.File("test.ini"));

  void SetUp() override { support::WriteFile(dir.File("test.ini"), kFixture); }

  std::string Bytes() { return support::ReadFile(dir.File("test.ini")); }

  // Reads into a buffer of size characters guarded by sentinels that must stay untouched.
  std::wstring Read(const wchar_t* section, const wchar_t* key, const wchar_t* def, DWORD size,
                    DWORD* copied) {
    std::wstring buffer(size + 4, L'#');
    *copied = GetPrivateProfileStringW(section, key, def, buffer.data(), size, file.c_str());
    EXPECT_EQ(buffer.substr(size), L"####") << "written past the buffer";
    return buffer.substr(0, size);
  }

  std::vector<std::wstring> List(const wchar_t* section, DWORD size, DWORD* copied) {
    std::wstring buffer = Read(section, nullptr, nullptr, size, copied);
    return fstest::SplitList(buffer.data(), *copied);
  }
};

struct ReadCase {
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* def;
  const wchar_t* expected;
};

const ReadCase kReadCases[] = {
    {L"SDK", L"Version", L"d", L"1.0"},
    {L"sdk", L"VERSION", L"d", L"1.0"},
    {L"SDK", L"Quoted", L"d", L"  spaced  "},
    {L"SDK", L"Single", L"d", L"x"},
    {L"SDK", L"Mismatch", L"d", L"\"x'"},
    {L"SDK", L"OneQuote", L"d", L"\""},
    {L"SDK", L"Inner", L"d", L"a \"b\" c"},
    {L"SDK", L"Equals", L"d", L"a=b"},
    {L"SDK", L"Empty", L"d", L""},
    {L"SDK", L"Bare", L"d", L"d"},
    {L"SDK", L"Inline", L"d", L"a ; not a comment"},
    {L"SDK", L"dup", L"d", L"first"},
    {L"SDK", L"indented", L"d", L"value with  inner  spaces"},
    {L"SDK", L"# hash", L"d", L"d"},
    {L"SDK", L"Chinese", L"d", L"下载"},
    {L"SDK", L"Extra", L"d", L"d"},
    {L"SDK", L"orphan", L"d", L"d"},
    {L"Other", L"KEY", L"d", L"v"},
    {L"SDK", L"missing", L"def \t ", L"def"},
    {L"SDK", L"missing", L"  lead", L"  lead"},
    {L"SDK", L"missing", nullptr, L""},
    {L"Nowhere", L"Version", L"d", L"d"},
};

}  // namespace

// Values are trimmed, lose one pair of matching quotes and are found without case; the
// default stands in for a missing key, a line without '=' and a shadowed section.
TEST_F(IniTest, ValueReadsTable) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(ToUtf8(c.section) + "/" + ToUtf8(c.key));
    DWORD copied = 0;
    std::wstring got = Read(c.section, c.key, c.def, 64, &copied);
    EXPECT_EQ(got.c_str(), std::wstring(c.expected));
    EXPECT_EQ(copied, std::wcslen(c.expected));
  }
}

// A value too long is cut to size - 1 characters and that count is returned.
TEST_F(IniTest, ValueTruncationTable) {
  struct Case {
    DWORD size;
    const wchar_t* expected;
    DWORD copied;
  } cases[] = {{5, L"1.0", 3}, {4, L"1.0", 3}, {3, L"1.", 2}, {2, L"1", 1}, {1, L"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    DWORD copied = 99;
    std::wstring got = Read(L"SDK", L"Version", L"d", c.size, &copied);
    EXPECT_EQ(got.c_str(), std::wstring(c.expected));
    EXPECT_EQ(copied, c.copied);
  }
  DWORD copied = 99;
  EXPECT_EQ(Read(L"SDK", L"Version", L"d", 0, &copied), L"");
  EXPECT_EQ(copied, 0u);
}

// Null section lists the section names, null key the key names, each list ending in two
// nulls; duplicates are listed as they stand.
TEST_F(IniTest, ListForms) {
  DWORD copied = 0;
  std::wstring raw = Read(nullptr, nullptr, L"ignored", 64, &copied);
  EXPECT_EQ(raw.substr(0, copied + 1), std::wstring(L"SDK\0sdk\0Other\0\0", 15));
  EXPECT_EQ(copied, 14u);
  std::vector<std::wstring> keys = List(L"SDK", 256, &copied);
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"Version", L"Quoted", L"Single", L"Mismatch", L"OneQuote",
                                             L"Inner", L"Equals", L"Empty", L"Bare", L"Inline", L"dup",
                                             L"DUP", L"Indented", L"Chinese"}));
  raw = Read(L"Nowhere", nullptr, nullptr, 8, &copied);
  EXPECT_EQ(copied, 0u);
  EXPECT_EQ(raw.substr(0, 2), std::wstring(L"\0\0", 2));
}

// A list too long ends with two nulls inside the buffer and size - 2 is returned.
TEST_F(IniTest, ListTruncationTable) {
  // The whole list is "SDK\0sdk\0Other\0" (14 characters) plus the final null.
  struct Case {
    DWORD size;
    DWORD copied;
    std::wstring expected;
  } cases[] = {
      {20, 14, std::wstring(L"SDK\0sdk\0Other\0\0", 15)},
      {15, 14, std::wstring(L"SDK\0sdk\0Other\0\0", 15)},
      {14, 12, std::wstring(L"SDK\0sdk\0Othe\0\0", 14)},
      {9, 7, std::wstring(L"SDK\0sdk\0\0", 9)},
      {5, 3, std::wstring(L"SDK\0\0", 5)},
      {2, 0, std::wstring(L"\0\0", 2)},
      {1, 0, std::wstring(L"\0", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    DWORD copied = 99;
    std::wstring got = Read(nullptr, nullptr, nullptr, c.size, &copied);
    EXPECT_EQ(copied, c.copied);
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected);
  }
}

// A whole section comes back as key=value lines with values as stored, and the section
// names alone through their own function.
TEST_F(IniTest, SectionReads) {
  wchar_t buffer[512];
  DWORD n = GetPrivateProfileSectionW(L"other", buffer, 512, file.c_str());
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(std::wstring(buffer, n + 1), std::wstring(L"key=v\0\0", 7));
  n = GetPrivateProfileSectionW(L"SDK", buffer, 512, file.c_str());
  std::vector<std::wstring> lines = fstest::SplitList(buffer, n);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], L"Version=1.0");
  EXPECT_EQ(lines[1], L"Quoted=\"  spaced  \"");
  EXPECT_EQ(lines[8], L"Bare");
  EXPECT_EQ(lines[12], L"Indented=value with  inner  spaces");
  n = GetPrivateProfileSectionW(L"SDK", buffer, 10, file.c_str());
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::wstring(buffer, 10), std::wstring(L"Version=\0\0", 10));
  n = GetPrivateProfileSectionNamesW(buffer, 512, file.c_str());
  EXPECT_EQ(fstest::SplitList(buffer, n), (std::vector<std::wstring>{L"SDK", L"sdk", L"Other"}));
}

// Leading blanks, a sign and decimal digits up to the first other character; the default
// only when the key is missing or empty; 0 when no number starts the value.
TEST_F(IniTest, IntReadsTable) {
  support::WriteFile(dir.File("test.ini"),
                     "[N]\na=12\nb=  -7\nc=+5\nd=12abc\ne=abc\nf=\ng=\"42\"\nh=4294967297\n"
                     "i=- 5\nj=0x10\nk=-\nl=007\n");
  struct Case {
    const wchar_t* key;
    int expected;
  } cases[] = {{L"a", 12}, {L"b", -7}, {L"c", 5}, {L"d", 12}, {L"e", 0},  {L"f", 99},      {L"g", 42},
               {L"h", 1},  {L"i", 0},  {L"j", 0}, {L"k", 0},  {L"l", 7},  {L"missing", 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.key));
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW(L"N", c.key, 99, file.c_str())), c.expected);
    EXPECT_EQ(IniGetInt(file, L"n", c.key, 99), c.expected);
  }
}

// A missing file reads as empty and says so through GetLastError.
TEST_F(IniTest, MissingFileGivesDefault) {
  std::wstring missing = FromUtf8(dir.File("missing.ini"));
  wchar_t buffer[16];
  EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"dflt", buffer, 16, missing.c_str()), 4u);
  EXPECT_EQ(std::wstring(buffer), L"dflt");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(IniGetString(missing, L"S", L"k", L"x"), L"x");
  EXPECT_EQ(GetPrivateProfileStringW(L"S", L"k", L"", buffer, 16, file.c_str()), 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

// Writing builds the file the way Windows lays it out: sections in order, a blank line
// before a new section, existing spelling of a key kept, deletions of keys and sections.
TEST_F(IniTest, WriteSequenceProducesExpectedFile) {
  std::wstring f = FromUtf8(dir.File("new.ini"));
  struct Step {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    const char* bytes;
  } steps[] = {
      {L"S", L"k", L"v", "[S]\nk=v\n"},
      {L"S", L"k2", L" v2 ", "[S]\nk=v\nk2= v2 \n"},
      {L"T", L"a", L"b", "[S]\nk=v\nk2= v2 \n\n[T]\na=b\n"},
      {L"s", L"K", L"x", "[S]\nk=x\nk2= v2 \n\n[T]\na=b\n"},
      {L"S", L"new", L"", "[S]\nk=x\nk2= v2 \nnew=\n\n[T]\na=b\n"},
      {L"S", L"k2", nullptr, "[S]\nk=x\nnew=\n\n[T]\na=b\n"},
      {L"S", L"missing", nullptr, "[S]\nk=x\nnew=\n\n[T]\na=b\n"},
      {L"s", nullptr, nullptr, "[T]\na=b\n"},
      {L"T", nullptr, L"ignored", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.bytes);
    EXPECT_EQ(WritePrivateProfileStringW(s.section, s.key, s.value, f.c_str()), TRUE);
    EXPECT_EQ(support::ReadFile(dir.File("new.ini")), s.bytes);
  }
  EXPECT_EQ(WritePrivateProfileStringW(nullptr, nullptr, nullptr, f.c_str()), TRUE);
}

// A rewrite touches only the line it changes: comments, odd lines, spacing elsewhere, the
// byte order mark and CRLF line ends stay; a new key goes before the blank line and the
// comment that lead into the next section.
TEST_F(IniTest, RewriteKeepsEverythingElse) {
  const std::string before =
      "\xEF\xBB\xBF; top\r\n[A]\r\nx = 1\r\n  odd line\r\n\r\n# about B\r\n[B]\r\ny=2\r\n";
  support::WriteFile(dir.File("test.ini"), before);
  EXPECT_EQ(IniGetString(file, L"a", L"X"), L"1");
  EXPECT_TRUE(IniSetString(file, L"A", L"z", L"3"));
  EXPECT_TRUE(IniSetString(file, L"B", L"y", L"22"));
  EXPECT_EQ(Bytes(),
            "\xEF\xBB\xBF; top\r\n[A]\r\nx = 1\r\n  odd line\r\nz=3\r\n\r\n# about B\r\n[B]\r\ny=22\r\n");
  EXPECT_TRUE(IniSetString(file, L"A", L"x", L"1"));
  EXPECT_EQ(Bytes(),
            "\xEF\xBB\xBF; top\r\n[A]\r\nx=1\r\n  odd line\r\nz=3\r\n\r\n# about B\r\n[B]\r\ny=22\r\n");
}

// Setting a value to what it is already leaves the file alone.
TEST_F(IniTest, UnchangedValueIsNotRewritten) {
  struct stat before{}, after{};
  ASSERT_TRUE(IniSetString(file, L"Other", L"key", L"v"));
  ::stat(dir.File("test.ini").c_str(), &before);
  ASSERT_TRUE(IniSetString(file, L"Other", L"key", L"v"));
  ::stat(dir.File("test.ini").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// Anything that would break the file's lines is refused and the file stays as it was.
TEST_F(IniTest, RefusedWritesTable) {
  struct Case {
    const char* name;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  } cases[] = {
      {"LF in value", L"S", L"k", L"a\nb"},      {"CR in value", L"S", L"k", L"a\rb"},
      {"LF in key", L"S", L"k\n", L"v"},         {"= in key", L"S", L"a=b", L"v"},
      {"[ starts key", L"S", L"[x]", L"v"},     {"; starts key", L"S", L" ;k", L"v"},
      {"# starts key", L"S", L"#k", L"v"},       {"] in section", L"S]x", L"k", L"v"},
      {"LF in section", L"S\n[T", L"k", L"v"},   {"null section", nullptr, L"k", L"v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WritePrivateProfileStringW(c.section, c.key, c.value, file.c_str()), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Bytes(), kFixture);
  }
  EXPECT_FALSE(IniSetString(file, L"S", L"k", L"two\nlines"));
  const wchar_t lines[] = L"a=1\0[evil]\0";
  EXPECT_EQ(WritePrivateProfileSectionW(L"S", lines, file.c_str()), FALSE);
  EXPECT_EQ(Bytes(), kFixture);
}

// Writing into a folder that does not exist fails; nothing is created on the way.
TEST_F(IniTest, WriteIntoMissingFolderFails) {
  std::wstring f = FromUtf8(dir.File("no/such.ini"));
  EXPECT_EQ(WritePrivateProfileStringW(L"S", L"k", L"v", f.c_str()), FALSE);
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(IniSetString(f, L"S", L"k", L"v"));
}

// A folder the user may not write refuses with ERROR_ACCESS_DENIED.
TEST_F(IniTest, ReadOnlyFolderRefusesWrites) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  MakeDirs(dir.File("ro"));
  support::WriteFile(dir.File("ro/a.ini"), "[S]\nk=v\n");
  ::chmod(dir.File("ro").c_str(), 0500);
  std::wstring f = FromUtf8(dir.File("ro/a.ini"));
  EXPECT_EQ(WritePrivateProfileStringW(L"S", L"k", L"w", f.c_str()), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(IniGetString(f, L"S", L"k"), L"v");
  ::chmod(dir.File("ro").c_str(), 0700);
}

// WritePrivateProfileSectionW replaces the section's lines and keeps the other sections.
TEST_F(IniTest, WriteSectionReplacesLines) {
  std::wstring f = FromUtf8(dir.File("sec.ini"));
  support::WriteFile(dir.File("sec.ini"), "[A]\nold=1\n; note\nx=2\n\n[B]\ny=3\n");
  const wchar_t lines[] = L"n1=a\0n2 = b\0";
  EXPECT_EQ(WritePrivateProfileSectionW(L"a", lines, f.c_str()), TRUE);
  EXPECT_EQ(support::ReadFile(dir.File("sec.ini")), "[A]\nn1=a\nn2 = b\n\n[B]\ny=3\n");
  EXPECT_EQ(WritePrivateProfileSectionW(L"C", L"z=9\0", f.c_str()), TRUE);
  EXPECT_EQ(support::ReadFile(dir.File("sec.ini")), "[A]\nn1=a\nn2 = b\n\n[B]\ny=3\n\n[C]\nz=9\n");
  EXPECT_EQ(IniGetString(f, L"A", L"n2"), L"b");
}

// Threads writing different keys of one file lose none of them.
TEST_F(IniTest, ConcurrentWritersFromThreadsLoseNothing) {
  std::wstring f = FromUtf8(dir.File("shared.ini"));
  constexpr int kThreads = 4, kKeys = 25;
  std::vector<std::unique_ptr<Thread>> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.push_back(std::make_unique<Thread>("ini-writer"));
    threads.back()->Start([&f, t](StopSignal&) {
      for (int k = 0; k < kKeys; ++k) {
        IniSetString(f, L"S", L"k" + std::to_wstring(t) + L"_" + std::to_wstring(k), std::to_wstring(k));
      }
    });
  }
  for (auto& t : threads) ASSERT_TRUE(t->Join(30000));
  EXPECT_EQ(fstest::KeyNames(f, L"S").size(), static_cast<std::size_t>(kThreads * kKeys));
}

namespace {

struct ChildWrites {
  std::wstring file;
  int child;
};

int WriteKeysInChild(void* arg) {
  auto* job = static_cast<ChildWrites*>(arg);
  for (int k = 0; k < 20; ++k) {
    std::wstring key = L"c" + std::to_wstring(job->child) + L"_" + std::to_wstring(k);
    if (!IniSetString(job->file, L"S", key, L"v")) return 1;
  }
  return 0;
}

}  // namespace

// Processes writing different keys of one file lose none of them: the lock file serialises
// them, not only the in-process mutex.
TEST_F(IniTest, ConcurrentWritersFromProcessesLoseNothing) {
  std::wstring f = FromUtf8(dir.File("shared.ini"));
  std::vector<ChildWrites> jobs = {{f, 0}, {f, 1}, {f, 2}};
  std::vector<int> pids;
  for (ChildWrites& job : jobs) pids.push_back(fstest::StartChild(WriteKeysInChild, &job));
  for (int pid : pids) EXPECT_EQ(fstest::WaitChild(pid, 60000), 0);
  EXPECT_EQ(fstest::KeyNames(f, L"S").size(), 60u);
}

namespace {

timespec ModifiedOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mtim;
}

void SetModified(const std::string& path, timespec modified) {
  const timespec stamps[2] = {modified, modified};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), stamps, 0), 0);
}

// Sets the file's modification time to seconds before now.
void AgeFile(const std::string& path, int seconds) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  SetModified(path, {now.tv_sec - seconds, now.tv_nsec});
}

}  // namespace

// Reads see every change of a file, whether the profile functions wrote it or another
// program rewrote it in place, even with the same size right after a read.
TEST_F(IniTest, ReadsSeeChangesMadeBehindTheirBack) {
  const std::string path = dir.File("kept.ini");
  const std::wstring name = FromUtf8(path);
  auto read = [&] {
    wchar_t buffer[16];
    DWORD n = GetPrivateProfileStringW(L"S", L"k", L"none", buffer, 16, name.c_str());
    return std::wstring(buffer, n);
  };
  support::WriteFile(path, "[S]\nk=aaaa\n");
  EXPECT_EQ(read(), L"aaaa");
  const timespec tick = ModifiedOf(path);
  support::WriteFile(path, "[S]\nk=bbbb\n");
  SetModified(path, tick);  // as a coarse clock stamps a rewrite within one tick
  EXPECT_EQ(read(), L"bbbb") << "same size, same stamp, just changed";

  AgeFile(path, 60);
  EXPECT_EQ(read(), L"bbbb");
  EXPECT_EQ(read(), L"bbbb");
  support::WriteFile(path, "[S]\nk=cc\n");
  AgeFile(path, 60);
  EXPECT_EQ(read(), L"cc") << "other size";
  support::WriteFile(path, "[S]\nk=dd\n");
  AgeFile(path, 50);
  EXPECT_EQ(read(), L"dd") << "same size, other stamp";

  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"ee", name.c_str()));
  EXPECT_EQ(read(), L"ee");
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(read(), L"none");
}

// Names meet without case across scripts too: letters outside ASCII that fold to ASCII
// ones find their key, whichever side they stand on.
TEST_F(IniTest, NamesFoldBeyondAscii) {
  const std::string path = dir.File("fold.ini");
  support::WriteFile(path, "[S]\nstate=ascii\n[T]\n\xC5\xBFtate=long s\n");  // U+017F, folds to 's'
  const std::wstring name = FromUtf8(path);
  EXPECT_EQ(IniGetString(name, L"S", L"STATE"), L"ascii");
  EXPECT_EQ(IniGetString(name, L"S", L"\u017Ftate"), L"ascii");
  EXPECT_EQ(IniGetString(name, L"T", L"STATE"), L"long s");
  EXPECT_EQ(IniGetString(name, L"\u212A", L"x", L"none"), L"none");  // Kelvin sign: no section K
}
