#include <gtest/gtest.h>

#include <string>

#include "Cache/Db/LoadConfiger.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

class LoadConfigerTest : public ::testing::Test {
 protected:
  LoadConfiger Load(const std::string& content) {
    support::WriteFile(dir.File("icons.ini"), content);
    return LoadConfiger(plat::FromUtf8(dir.File("icons.ini")));
  }
  support::TempDir dir;
};

const char kIcons[] =
    "[PIC_CONFIG]\n.png=png.png\n"
    "[SIDEBARVIDEO_CONFIG]\n.mp4=video\n.avi=video\n"
    "[SIDEBARMUSIC_CONFIG]\n.mp3=music\n.ogg=music\n"
    "[SIDEBARPIC_CONFIG]\n.jpg=pic\n.=dot\n"
    "[SIDEBARDOC_CONFIG]\n.doc=doc\n.ogg=doc\n.TXT=doc\nREADME\n";

// A name's category comes from its last extension, in lower case; the ini keys match exactly.
TEST_F(LoadConfigerTest, CategoryOfANameFollowsItsLastExtension) {
  const LoadConfiger styles = Load(kIcons);
  const std::pair<const wchar_t*, int> cases[] = {
      {L"Holiday.MP4", 3},     {L"mp4", 0},          {L"song.mp3", 2},  {L"a.b.jpg", 1},
      {L"report.doc", 4},      {L"both.ogg", 4},     {L"ends.", 1},     {L"", 0},
      {L"notes.txt", 0},       {L"x.png", 0},        {L"archive.mp4.zip", 0}, {L"README", 0},
      {L"视频.Avi", 3},
  };
  for (const auto& [name, style] : cases) EXPECT_EQ(styles.GetFileStyle(name), style) << name;
}

// Reading stops at the first missing section: without the video section nothing is read;
// without the picture section the video and music categories stay.
TEST_F(LoadConfigerTest, AMissingSectionEndsTheReading) {
  const LoadConfiger noVideo = Load("[SIDEBARMUSIC_CONFIG]\n.mp3=m\n[SIDEBARDOC_CONFIG]\n.doc=d\n");
  EXPECT_EQ(noVideo.GetFileStyle(L"a.mp3"), 0);
  EXPECT_EQ(noVideo.GetFileStyle(L"a.doc"), 0);

  const LoadConfiger noPictures = Load("[SIDEBARVIDEO_CONFIG]\n.mp4=v\n[SIDEBARMUSIC_CONFIG]\n.mp3=m\n"
                                       "[SIDEBARDOC_CONFIG]\n.doc=d\n");
  EXPECT_EQ(noPictures.GetFileStyle(L"a.mp4"), 3);
  EXPECT_EQ(noPictures.GetFileStyle(L"a.mp3"), 2);
  EXPECT_EQ(noPictures.GetFileStyle(L"a.doc"), 0);

  const LoadConfiger missing(plat::FromUtf8(dir.File("none.ini")));
  EXPECT_EQ(missing.GetFileStyle(L"a.mp4"), 0);
}

// The icons.ini the program ships puts the common kinds of files in their side-bar
// categories; other files have none (the side bar's "其他").
TEST(ShippedIconsIniTest, CommonKindsHaveTheirCategories) {
  const LoadConfiger styles(plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), "icons.ini")));
  const std::pair<const wchar_t*, int> cases[] = {
      {L"海边 日落_2024%.JPG", 1}, {L"截图.png", 1},  {L"旅行 视频.mp4", 3}, {L"电影.mkv", 3}, {L"歌曲 一.mp3", 2},
      {L"录音.flac", 2},          {L"报告 草稿_100%.txt", 4}, {L"合同.pdf", 4}, {L"表格.xlsx", 4}, {L"压缩包.zip", 0},
      {L"安装程序.deb", 0},       {L"无扩展名", 0},
  };
  for (const auto& [name, style] : cases) EXPECT_EQ(styles.GetFileStyle(name), style) << plat::ToUtf8(name);
}

}  // namespace
