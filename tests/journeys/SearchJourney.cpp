// Searching by the search box and the side bar's categories, over files of every kind with
// CJK names: each lists the files it should, and nothing else.
#include "FileViewJourney.h"

namespace journey {
namespace {

const std::string kSorted = "分类 测试_%";

struct KindFile {
  const char* name;
  const char* radio;      // the side bar's category
  const char* beginning;  // typed to find it in the list
};
const KindFile kFiles[] = {
    {"海边 日落_2024%.jpg", "PicRadioBox", "海边"}, {"旅行 视频_1%.mp4", "videoRadioBox", "旅行"},
    {"歌曲 一_50%.mp3", "MusicRadioBox", "歌曲"},   {"报告 草稿_100%.txt", "DocRadioBox", "报告"},
    {"压缩 包_9%.zip", "OtherRadioBox", "压缩"},
};
// What each category lists besides the file above: the demo cloud's own files.
const std::pair<const char*, int> kListed[] = {
    {"PicRadioBox", 2},    // sunset.jpg
    {"videoRadioBox", 1},  //
    {"MusicRadioBox", 1},  //
    {"DocRadioBox", 5},    // hello.txt, readme.txt, plan.md, playlist.txt
    {"OtherRadioBox", 1},  //
};

class SearchJourney : public FileViewJourney {
 protected:
  // Categories and searches list what the client knows of the cloud; it learns the whole
  // tree some seconds after the sign-in, and a category or search shown before then lists
  // the files by itself once it has. Asks once and waits until count rows show.
  bool AskOnceUntilListed(const std::function<void()>& ask, int count, const std::string& step) {
    ask();
    listed_ = WaitForRows(step, count, 120s);
    return !listed_.empty();
  }
  // The last listing shows a sideways scroll bar: its thumb along the view's bottom. Its
  // columns fit in the view, so it needs none.
  bool SidewaysBar() const {
    constexpr Rgb kThumb{0xC8, 0xC8, 0xC8};
    constexpr int kBarHeight = 13;
    const Rect view = View();
    return ScreenPicture(listed_).Block({view.left, view.bottom - kBarHeight, view.right, view.bottom},
                                        Near(kThumb, 16), 4)
        .has_value();
  }

  std::string listed_;  // the screenshot of the last listing

  void SetUp() override {
    FileViewJourney::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_FALSE(DemoCloud().MakeFolder(kSorted).empty());
    ASSERT_FALSE(DemoCloud().MakeFolder(kSorted + "/报告 归档").empty());
    for (const KindFile& file : kFiles) {
      ASSERT_FALSE(DemoCloud().PutFile(kSorted + "/" + file.name, std::string(file.name) + "\n").empty());
    }
  }
};

// Each category of the side bar lists the files of its kind in the detail list, among them
// the CJK-named one put there for it, without a sideways scroll bar; the first, chosen right
// after the sign-in, fills in by itself once the client has learned the cloud.
TEST_F(SearchJourney, EachCategoryListsTheFilesOfItsKind) {
  OpenFiles();
  SwitchView();
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    const KindFile& file = kFiles[i];
    SCOPED_TRACE(file.radio);
    const auto enter = [&] { ClickElement(PageElement(Main(), file.radio)); };
    EXPECT_TRUE(AskOnceUntilListed(enter, kListed[i].second, std::string(file.radio) + "-listed"))
        << "the category does not list its " << kListed[i].second << " files";
    EXPECT_FALSE(SidewaysBar()) << "a sideways scroll bar under columns that fit";
    EXPECT_TRUE(SelectByName(file.beginning, std::string(file.radio) + "-found")) << file.name << " is not listed";
  }
}

// Typing in the search box and pressing Enter lists what holds the word, by itself once the
// client has learned the cloud; the results are no folder of the view, so an item dragged
// onto a folder among them stays where it is.
TEST_F(SearchJourney, SearchListsWhatHoldsTheWord) {
  OpenFiles();
  SwitchView();
  ClickElement(PageElement(Main(), "SearchEditCtrl"));
  Screen().Type("报告");
  const auto search = [&] {
    ClickElement(PageElement(Main(), "SearchEditCtrl"));
    Screen().Key({"End", "Return"});
  };
  ASSERT_TRUE(AskOnceUntilListed(search, 2, "results")) << "the search does not list the file and the folder";
  EXPECT_FALSE(SidewaysBar()) << "a sideways scroll bar under columns that fit";
  const std::optional<Rect> folder = SelectByName("报告 归", "folder-result");
  ASSERT_TRUE(folder);
  const std::optional<Rect> file = SelectByName("报告 草", "file-result");
  ASSERT_TRUE(file);
  ASSERT_NE(folder->top, file->top);

  Screen().Drag(file->left + 40, file->CenterY(), folder->left + 60, folder->CenterY(), [&] {
    for (int wiggle = 0; wiggle < 10; ++wiggle) Screen().MoveTo(folder->left + 60 + wiggle % 2 * 3, folder->CenterY());
    Shot("dragged-onto-a-result");
  });
  Shot("dropped");
  EXPECT_FALSE(
      DemoCloud().WaitForFile(kSorted + "/报告 归档/" + kFiles[3].name, std::string(kFiles[3].name) + "\n", 10s))
      << "moved into a folder of the search results";
  EXPECT_EQ(DemoCloud().Tree().count(kSorted + "/" + kFiles[3].name), 1u);
}

// "打开所在位置" on a hit two folders deep brings the file manager to the hit's folder (the
// address bar shows both folders below the root) with the hit selected.
TEST_F(SearchJourney, LocateOpensTheFolderOfADeepHit) {
  const std::string folder = kSorted + "/报告 归档";
  ASSERT_FALSE(DemoCloud().PutFile(folder + "/深处 备忘_5%.txt", "深处\n").empty());
  ASSERT_FALSE(DemoCloud().PutFile(folder + "/旁边 文件.txt", "旁边\n").empty());
  OpenFiles();
  SwitchView();
  ClickElement(PageElement(Main(), "SearchEditCtrl"));
  Screen().Type("深处");
  const auto search = [&] {
    ClickElement(PageElement(Main(), "SearchEditCtrl"));
    Screen().Key({"End", "Return"});
  };
  ASSERT_TRUE(AskOnceUntilListed(search, 1, "deep-result")) << "the search does not list the deep file";
  const std::optional<Rect> hit = SelectByName("深处", "deep-selected");
  ASSERT_TRUE(hit);
  ASSERT_TRUE(ChooseFromContextMenu(hit->left + 60, hit->CenterY(), "DocOneMenu-Open", "打开所在位置", {"粘贴"},
                                    "locate-menu"));
  EXPECT_FALSE(WaitForSegments("located", 3).empty()) << "the file manager is not in the hit's folder";
  EXPECT_FALSE(WaitForRows("located-rows", 2).empty()) << "the folder's two files are not listed";
  const std::optional<Rect> located = WaitForSelection("located-selected");
  ASSERT_TRUE(located) << "nothing is selected in the hit's folder";
  const std::optional<Rect> typed = SelectByName("深处", "typed-selected");
  ASSERT_TRUE(typed);
  EXPECT_EQ(located->top, typed->top) << "the selected item is not the hit";
}

}  // namespace
}  // namespace journey
