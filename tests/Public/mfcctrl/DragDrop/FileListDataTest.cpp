#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "Untils/Clipboard.h"
#include "mfcctrl/DragDrop/FileListData.h"

namespace {

// The three formats as the file managers read them: URIs percent-encoded, the GNOME mark
// first then one URI a line, the KDE cut flag.
TEST(FileListData, WritesTheDesktopFormats) {
  const std::vector<std::wstring> paths = {L"/tmp/a b/.OrvaneMgr_basefile_1.dat", L"/tmp/文件.txt"};
  struct Case {
    int copy;
    const char* gnome;
    const char* kde;
  } cases[] = {
      {1, "copy\nfile:///tmp/a%20b/.OrvaneMgr_basefile_1.dat\nfile:///tmp/%E6%96%87%E4%BB%B6.txt", "0"},
      {0, "cut\nfile:///tmp/a%20b/.OrvaneMgr_basefile_1.dat\nfile:///tmp/%E6%96%87%E4%BB%B6.txt", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    std::unique_ptr<QMimeData> data(FileListData::Make(paths, c.copy));
    EXPECT_EQ(data->data(FileListData::kUriList).trimmed(),
              "file:///tmp/a%20b/.OrvaneMgr_basefile_1.dat\r\nfile:///tmp/%E6%96%87%E4%BB%B6.txt");
    EXPECT_EQ(data->data(FileListData::kGnomeCopied), c.gnome);
    EXPECT_EQ(data->data(FileListData::kKdeCut), c.kde);
    EXPECT_EQ(FileListData::LocalFiles(data.get()), paths);
  }
}

// What is put on the clipboard reads back through the views' clipboard reader with the same
// first file and mark; emptying leaves no file list.
TEST(FileListData, ClipboardRoundTrip) {
  const std::vector<std::wstring> paths = {L"/tmp/x y.dat", L"/tmp/z"};
  for (int copy : {1, 0}) {
    SCOPED_TRACE(copy);
    ASSERT_EQ(FileListData::PutOnClipboard(paths, copy), 0);
    EXPECT_EQ(FileListData::ClipboardFiles(), paths);
    EXPECT_EQ(Untils::GetClipboardInfo(nullptr), paths[0]);
    EXPECT_EQ(Untils::GetPreferredDropEffect(nullptr), copy);
  }
  ASSERT_EQ(FileListData::EmptyClipboard(), 0);
  EXPECT_TRUE(FileListData::ClipboardFiles().empty());
  EXPECT_EQ(Untils::CheckClipboard(nullptr), 0);
}

// Web addresses and files of other schemes are not local files.
TEST(FileListData, LocalFilesOnly) {
  QMimeData data;
  data.setUrls({QUrl("https://example.org/a"), QUrl::fromLocalFile("/tmp/b"), QUrl("sftp://h/c")});
  EXPECT_EQ(FileListData::LocalFiles(&data), std::vector<std::wstring>{L"/tmp/b"});
  EXPECT_TRUE(FileListData::LocalFiles(nullptr).empty());
}

}  // namespace
