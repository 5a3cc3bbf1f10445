// The folder backup in the running client: the backup page opened from the main window, a
// local folder added through the folder chooser and the cloud-folder picker, backed up into
// the emulator's cloud with one file the service refuses, paused and resumed, a removal
// declined with the pointer gone off the dialog (the row lets its hover go), removed.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "harness/Journey.h"
#include "harness/ScreenPicture.h"

namespace journey {
namespace {

constexpr char kBackupTitle[] = "^自动备份$";
constexpr char kChooserTitle[] = "^选择要备份的本地文件夹$";
constexpr char kQuestionTitle[] = "^取消自动备份$";
constexpr int kPickerWidth = 474;
// Places in the backup dialog (585 x 382): the add button, the first row's middle and its
// buttons in the state column (left of the two, right of the two).
constexpr int kAddX = 535, kAddY = 61;
constexpr int kRowY = 147;
constexpr int kFirstButtonX = 19 + 335 + 120 + 8;
constexpr int kSecondButtonX = 19 + 335 + 150 + 8;
// The picker's OK button.
constexpr int kPickerOkX = 338, kPickerOkY = 273;

// The folder's files: names with CJK, blanks, '%' and '_'; the last one holds ':', which the
// service refuses in a name.
const std::map<std::string, std::string> kGoodFiles = {
    {kCjkFile, "草稿的内容\n"},
    {"图 片_1%.txt", std::string(300000, 'p')},
    {"子 目录_%/说明 一.txt", "说明\n"},
};
constexpr char kRefusedFile[] = "坏:名字.txt";

class BackupJourney : public Journey {
 protected:
  std::string folder_;

  void TearDown() override {
    if (HasFailure() && HasClient())
      std::cerr << "the backup module's log, last lines:\n" << Client().LogTail("AutoBackup.log", 300) << '\n';
    Journey::TearDown();
  }

  void MakeLocalFolder() {
    folder_ = Home() + "/" + kCjkFolder;
    for (const auto& [name, bytes] : kGoodFiles) {
      std::filesystem::create_directories(std::filesystem::path(folder_ + "/" + name).parent_path());
      std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    std::ofstream(folder_ + "/" + kRefusedFile) << "refused\n";
  }

  // The backup store's answer to a query ("" when there is none yet).
  std::string Backup(const std::string& sql) {
    const std::string db = FileInHome("autoBackup.db");
    if (db.empty()) return "";
    const auto out = Sqlite(db, sql);
    return out ? *out : std::string();
  }
  std::string State() { return Backup("SELECT BACKUP_STATE FROM T_BACKUP_DIR_MAP;"); }
  bool WaitForState(const std::string& state, std::chrono::milliseconds bound) {
    return WaitUntil([&] { return State() == state + "\n"; }, bound);
  }
  // Whether the first row draws its buttons, as it does while the pointer is over it (within
  // 30 s); the screenshot is named after step.
  bool RowButtonsShown(const WindowBox& box, const std::string& step, bool shown = true) {
    const Rect button = Rect{kFirstButtonX - 8, kRowY - 8, kFirstButtonX + 8, kRowY + 8}.Offset(box.x, box.y);
    return WaitUntil(
        [&] {
          const std::string shot = Shot(step);
          return !shot.empty() && (ScreenPicture(shot).Share(button, DarkerThan(190)) > 0.05) == shown;
        },
        30s);
  }
  void ClickIn(const WindowBox& box, int x, int y) {
    Screen().MoveTo(box.x + x, box.y + y);
    Screen().Click(box.x + x, box.y + y);
  }
  // Clicks a button of the first row once the row draws its buttons under the pointer: a
  // pause or resume clicked twice would undo itself, so the one click waits for a row that
  // is ready to take it.
  void ClickRowButton(const WindowBox& box, int x, const std::string& step) {
    Screen().MoveTo(box.x + x, box.y + kRowY);
    ASSERT_TRUE(RowButtonsShown(box, step)) << "the row drew no buttons under the pointer";
    Screen().Click(box.x + x, box.y + kRowY);
  }

  // The backup page, opened from the page of all functions, where its button stands.
  std::optional<WindowBox> OpenBackupPage(const WindowBox& main) {
    ClickElement(MainElement(main, "FunctionRadio"));
    return Screen().OpenWindow([&] { ClickElement(MainElement(main, "AutoBackupBtn")); }, kBackupTitle);
  }

  // Adds folder_ on the backup page: typed into the folder chooser, the cloud root picked.
  void BindFolder(const WindowBox& backup) {
    ASSERT_TRUE(TypeIntoFolderChooser(kChooserTitle, folder_, [&] { ClickIn(backup, kAddX, kAddY); }))
        << "the folder chooser did not take " << folder_;
    Shot("chooser");
    const auto before = Screen().VisibleWindowIds();
    Screen().Key({"Return"});
    const auto picker =
        Screen().WaitForNewWindow(before, [](const WindowBox& w) { return w.width == kPickerWidth; });
    ASSERT_TRUE(picker) << "the cloud-folder picker did not open";
    // The picker's own window (not the loading cover over it) bears the picker's title.
    const auto titled =
        Screen().WaitForWindow("^选择存放的云盘位置$", [](const WindowBox& w) { return w.width == kPickerWidth; }, 30s);
    EXPECT_TRUE(titled) << "no window titled as the picker";
    Shot("picker");
    // OK once the tree stands (the root is chosen at first).
    EXPECT_TRUE(WaitUntil(
        [&] {
          ClickIn(*picker, kPickerOkX, kPickerOkY);
          return WaitUntil([&] { return !Screen().VisibleWindowIds().empty() && !Screen().Visible(picker->id); }, 2s);
        },
        30s))
        << "the picker did not take OK";
  }
};

TEST_F(BackupJourney, FolderBackedUpPausedResumedAndRemoved) {
  MakeLocalFolder();
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  const auto backup = OpenBackupPage(*main);
  ASSERT_TRUE(backup) << "the backup page did not open";
  Shot("empty");
  EXPECT_EQ(Backup("SELECT COUNT(*) FROM T_BACKUP_DIR_MAP;"), "0\n") << "a folder is bound already";

  // The first file's bytes are held back a while, so that the folder is seen backing up.
  ASSERT_TRUE(Service().AddFault(support::EmulatorFault::Delay("/lumoraApp/transfer/upload/*", 30000)));
  BindFolder(*backup);
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_TRUE(WaitForState("1", 60s)) << "the folder is not backing up: " << State();
  Shot("backing-up");
  ClickRowButton(*backup, kFirstButtonX, "pause-shown");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForState("4", 30s)) << "pause did not reach the engine: " << State();
  // The pointer rests on the row: its buttons (now resume and remove) stay.
  EXPECT_TRUE(RowButtonsShown(*backup, "paused")) << "the row's buttons went with the click";
  ClickRowButton(*backup, kFirstButtonX, "resume-shown");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitForState("3", 120s)) << "the resumed backup did not end with its failure: " << State();

  for (const auto& [name, bytes] : kGoodFiles)
    EXPECT_TRUE(DemoCloud().WaitForFile(std::string(kCjkFolder) + "/" + name, bytes, 60s)) << name;
  EXPECT_EQ(DemoCloud().Tree().count(std::string(kCjkFolder) + "/" + kRefusedFile), 0u);
  Shot("done-with-failure");
  // The failed file under its folder's row.
  ClickIn(*backup, 19 + 300, kRowY);
  Shot("failed-file");

  // A remove declined after the pointer went off the dialog: the row lets its hover and
  // buttons go, though the list heard of no leave while the question was open.
  ASSERT_TRUE(Screen().OpenWindow([&] { ClickIn(*backup, kSecondButtonX, kRowY); }, kQuestionTitle))
      << "removing asked nothing";
  Screen().MoveTo(backup->x > 40 ? backup->x - 20 : backup->x + backup->width + 20, backup->y + 20);
  Screen().Key({"Escape"});
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows(kQuestionTitle).empty(); }, 30s)) << "Esc kept the question";
  EXPECT_TRUE(RowButtonsShown(*backup, "declined", false)) << "the row kept its hover after the question";
  EXPECT_EQ(Backup("SELECT COUNT(*) FROM T_BACKUP_DIR_MAP;"), "1\n");

  ASSERT_TRUE(Screen().OpenWindow([&] { ClickIn(*backup, kSecondButtonX, kRowY); }, kQuestionTitle))
      << "removing asked nothing";
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitUntil([&] { return Backup("SELECT COUNT(*) FROM T_BACKUP_DIR_MAP;") == "0\n"; }, 60s))
      << "the folder stayed bound";
  Shot("removed");
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/" + kCjkFile)) << "the local folder was touched";
}

// What a backup put into the cloud counts in the main window's space figure once backing up
// stops, without a new sign-in.
TEST_F(BackupJourney, BackedUpFilesCountInTheSpaceFigure) {
  constexpr int kBackedUpMiB = 40;
  folder_ = Home() + "/空间 备份_%";
  const std::string name = "大 文件_1%.bin";
  const std::string bytes = SeededBytes(std::size_t{kBackedUpMiB} << 20, 11);
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  // Figures in whole megabytes of the demo's 10G.
  const auto figure = [](int megabytes) { return std::to_string(megabytes) + "M/10G"; };
  const auto shown = [&](const std::string& step, const std::vector<int>& megabytes) {
    std::vector<std::string> texts;
    for (int m : megabytes) texts.push_back(figure(m));
    return ShownText(Shot(step), *main, "MainFrameDUI", "CapacityStatic", texts);
  };
  std::string before;
  ASSERT_TRUE(WaitUntil([&] { return !(before = shown("before", {0, 1, 2, 3})).empty(); }, 60s))
      << "the main window shows no figure of a few megabytes";
  const int usedBefore = std::stoi(before);

  const auto backup = OpenBackupPage(*main);
  ASSERT_TRUE(backup) << "the backup page did not open";
  BindFolder(*backup);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(DemoCloud().WaitForFile(std::string("空间 备份_%/") + name, bytes, 180s)) << "the file did not go up";
  // The page goes aside so that the main window's figure shows.
  Screen().Key({"Escape"});
  ClickElement(MainElement(*main, "MyFileRadio"));
  // The service counts whole megabytes, rounded up.
  std::string after;
  EXPECT_TRUE(WaitUntil(
      [&] {
        after = shown("after", {usedBefore, usedBefore + kBackedUpMiB, usedBefore + kBackedUpMiB + 1});
        return !after.empty() && after != before;
      },
      60s))
      << "the main window's figure did not count the backed-up file: " << after;
}

}  // namespace
}  // namespace journey
