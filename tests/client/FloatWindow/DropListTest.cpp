/*
 * Checks the two steps that dropped data goes through before use. ParseUriList splits a uri-list
 * body into decoded local paths and refused entries by text alone, so its cases need no files.
 * PassesDropCheck looks at what a path names, so its cases are built in a temporary folder, apart
 * from two that exist on the system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "FloatWindow/DropList.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

struct UriCase {
  const char* what;
  std::string body;
  std::vector<std::wstring> paths;
  std::vector<std::wstring> refused;
};

}  // namespace

// Each entry of a uri-list becomes a decoded local path or a refused entry, in list order.
TEST(DropListTest, UriListEntriesBecomeLocalPathsOrRefusals) {
  // The fragment has to be cut before decoding: "a%23b#part" first loses "#part", then %23 becomes
  // "#", giving "a#b". Decoded first, it would be "a#b#part", and a cut at the first "#" would
  // leave "a".
  const UriCase cases[] = {
      {"plain file, CRLF", "file:///home/u/a.txt\r\n", {L"/home/u/a.txt"}, {}},
      {"percent-encoded Chinese and blank", "file:///home/u/%E6%96%87%E4%BB%B6%20x.txt", {L"/home/u/文件 x.txt"}, {}},
      {"localhost authority", "file://localhost/tmp/a\n", {L"/tmp/a"}, {}},
      {"scheme in capitals", "FILE:///tmp/A", {L"/tmp/A"}, {}},
      {"no authority", "file:/tmp/a", {L"/tmp/a"}, {}},
      {"folder with trailing slash", "file:///tmp/dir/", {L"/tmp/dir"}, {}},
      {"the root", "file:///", {L"/"}, {}},
      {"comments and empty lines", "# from a file manager\r\n\r\nfile:///a\n\n", {L"/a"}, {}},
      {"encoded hash kept, fragment dropped", "file:///tmp/a%23b#part", {L"/tmp/a#b"}, {}},
      {"web address", "https://example.com/x", {}, {L"https://example.com/x"}},
      {"file on another host", "file://server/tmp/a", {}, {L"file://server/tmp/a"}},
      {"encoded NUL", "file:///tmp/a%00b", {}, {L"file:///tmp/a%00b"}},
      {"escape cut short", "file:///tmp/a%4", {}, {L"file:///tmp/a%4"}},
      {"escape not hex", "file:///tmp/a%zz", {}, {L"file:///tmp/a%zz"}},
      {"name not UTF-8", "file:///tmp/%FF", {}, {L"file:///tmp/%FF"}},
      {"relative path", "file:tmp/a", {}, {L"file:tmp/a"}},
      {"no path at all", "file://", {}, {L"file://"}},
      {"mixed list keeps order",
       "file:///a\r\nsmb://srv/share\r\nfile:///b\r\ntrash:///x\r\n",
       {L"/a", L"/b"},
       {L"smb://srv/share", L"trash:///x"}},
  };
  for (const UriCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DropList list = ParseUriList(c.body);
    EXPECT_EQ(list.paths, c.paths);
    EXPECT_EQ(list.refused, c.refused);
  }
}

// The window's own check passes plain files and folders only; hidden entries, the virtual
// download folder, links, special files, missing paths and the tops of file systems fail.
TEST(DropListTest, OnlyPlainVisibleFilesAndFoldersPassTheCheck) {
  support::TempDir dir;
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // when its path is returned.
  const auto make = [&dir](const std::string& name) {
    std::ofstream(dir.File(name)) << "x";
    return dir.File(name);
  };
  const auto folder = [&dir](const std::string& name) {
    ::mkdir(dir.File(name).c_str(), 0700);
    return dir.File(name);
  };
  const std::string file = make("a.txt");
  // The link points to a.txt, which passes by itself, so the refusal is due to the link and not to
  // its target.
  ASSERT_EQ(::symlink(file.c_str(), dir.File("link").c_str()), 0);
  // Nothing opens the other end of this pipe, so a check that opened it for plain reading would
  // block.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  // The entries are made while this table is initialised, before the loop runs; "gone" is never
  // created.
  const struct {
    std::string path;
    bool passes;
  } cases[] = {
      {file, true},
      {make("文件 x.txt"), true},
      {folder("photos"), true},
      {make(".hidden"), false},
      {folder(".cache"), false},
      {folder("$$VDShellExDownload"), false},
      {dir.File("link"), false},
      {dir.File("pipe"), false},
      {dir.File("gone"), false},
      {"/", false},
      {"/proc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PassesDropCheck(plat::FromUtf8(c.path)), c.passes);
  }
}
