// Making, renaming, deleting and moving items with CJK names, by the tool bar, the
// right-click menu and a drag, as a user edits the cloud; the emulator holds each change.
#include "FileViewJourney.h"

namespace journey {
namespace {

const std::string kWork = "编辑 工作区_50%";
const std::string kTarget = "目标 文件夹";
const std::string kOriginal = "原名 文件_1%.txt";
const std::string kRenamed = "新名 文件_2%.txt";
const std::string kDoomed = "删除 我_%.txt";
const std::string kOriginalBytes = "原来的内容\n";
// Entries of the menu of one ordinary item that the client hides in a folder with nothing
// on the clipboard.
const std::vector<std::string> kHiddenForOneItem = {"打开所在位置", "粘贴"};
constexpr auto kCloudBound = 60s;
// The name tip's window (the skin form "FileNameTipDUI").
constexpr int kNameTipWidth = 268;
constexpr int kNameTipHeight = 50;

std::string In(const std::string& name) { return kWork + "/" + name; }

class EditJourney : public FileViewJourney {
 protected:
  void SetUp() override {
    FileViewJourney::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_FALSE(DemoCloud().MakeFolder(kWork).empty());
    ASSERT_FALSE(DemoCloud().MakeFolder(In(kTarget)).empty());
    ASSERT_FALSE(DemoCloud().PutFile(In(kOriginal), kOriginalBytes).empty());
    ASSERT_FALSE(DemoCloud().PutFile(In(kDoomed), "删除\n").empty());
  }

  // Selects the item by its name's beginning and picks the entry of its right-click menu.
  bool ChooseForItem(const std::string& beginning, const std::string& entry, const std::string& step) {
    const std::optional<Rect> mark = SelectByName(beginning, step + "-selected");
    return mark && ChooseFromContextMenu(mark->left + 60, mark->CenterY(), "DocOneMenu-Open", entry, kHiddenForOneItem,
                                         step + "-menu");
  }
};

// In the detail list of a CJK folder: a new folder by the tool bar keeps its offered name
// "新建文件夹"; a file renamed to ".." shows the name tip and keeps its name; a file renamed
// from its menu; a file deleted from its menu after the question; the renamed file dragged
// onto a folder, with the move-to label showing.
TEST_F(EditJourney, NewFolderRenameDeleteAndMove) {
  OpenFiles();
  ASSERT_TRUE(OpenItem("编辑", "work-folder"));
  ASSERT_FALSE(WaitForSegments("work-folder-path", 2).empty());
  SwitchView();
  ASSERT_TRUE(WaitForListing("detail-list"));

  ClickElement(PageElement(Main(), "NewFolderBtn"));
  Shot("new-folder-named");
  Screen().Key({"Return"});
  EXPECT_TRUE(DemoCloud().WaitForFolder(In("新建文件夹"), kCloudBound)) << "no new folder in the cloud";

  ASSERT_TRUE(ChooseForItem("原名", "重命名", "rename-dots"));
  const std::vector<std::string> beforeDots = Screen().VisibleWindowIds();
  Screen().Key({"ctrl+a"});
  Screen().Type("..");
  Screen().Key({"Return"});
  EXPECT_TRUE(Screen().WaitForNewWindow(
      beforeDots, [](const WindowBox& w) { return w.width == kNameTipWidth && w.height == kNameTipHeight; }, 30s))
      << "no name tip for \"..\"";
  Shot("rename-dots-tip");
  Screen().Key({"Escape"});
  EXPECT_TRUE(DemoCloud().WaitForFile(In(kOriginal), kOriginalBytes, kCloudBound)) << "the file lost its name";

  ASSERT_TRUE(ChooseForItem("原名", "重命名", "rename"));
  Shot("rename-box");
  Screen().Key({"ctrl+a"});
  Screen().Type(kRenamed);
  Screen().Key({"Return"});
  EXPECT_TRUE(DemoCloud().WaitForFile(In(kRenamed), kOriginalBytes, kCloudBound)) << "the file was not renamed";
  EXPECT_TRUE(DemoCloud().WaitUntilGone(In(kOriginal), kCloudBound));

  const std::vector<std::string> beforeQuestion = Screen().VisibleWindowIds();
  ASSERT_TRUE(ChooseForItem("删除", "删除", "delete"));
  ASSERT_TRUE(Screen().WaitForNewWindow(
      beforeQuestion, [](const WindowBox& w) { return w.title == "Tessaly管家"; }, 30s))
      << "no question before deleting";
  Shot("delete-question");
  Screen().Key({"Return"});
  EXPECT_TRUE(DemoCloud().WaitUntilGone(In(kDoomed), kCloudBound)) << "the file was not deleted";

  const std::optional<Rect> target = SelectByName("目标", "target-row");
  ASSERT_TRUE(target);
  const std::optional<Rect> moved = SelectByName("新名", "moved-row");
  ASSERT_TRUE(moved);
  const std::vector<std::string> beforeDrag = Screen().VisibleWindowIds();
  bool labelShown = false;
  const int x = target->left + 60;
  Screen().Drag(moved->left + 40, moved->CenterY(), x, target->CenterY(), [&] {
    // The drag starts when the client has seen the press move; moves over the folder from
    // then on bring the label.
    int wiggle = 0;
    labelShown = WaitUntil(
        [&] {
          Screen().MoveTo(x + (++wiggle % 2) * 3, target->CenterY());
          return Screen()
              .WaitForNewWindow(
                  beforeDrag, [](const WindowBox& w) { return w.height > 10; }, 1s)
              .has_value();
        },
        30s);
    Shot("move-label");
  });
  EXPECT_TRUE(labelShown) << "no move-to label during the drag";
  EXPECT_TRUE(DemoCloud().WaitForFile(In(kTarget + "/" + kRenamed), kOriginalBytes, kCloudBound)) << "not moved";
  EXPECT_TRUE(DemoCloud().WaitUntilGone(In(kRenamed), kCloudBound));
  Shot("end");
}

}  // namespace
}  // namespace journey
