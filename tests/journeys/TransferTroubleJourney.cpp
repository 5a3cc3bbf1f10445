// Transfers meeting the trouble of everyday use, as a user meets it: the tray menu's
// "暂停全部任务" with four uploads running; a cloud too full for the next file; local names
// the cloud refuses or that a header would cut; a file deeper than a path reaches; a drop
// that raises a question; a download folder the user may not write in, or whose place is
// gone; the service going away in the middle of a download and coming back, or when 刷新
// is asked for; the account signed in elsewhere, renewed in the same process; the download
// folder dialog, whose path field only shows the folder. Each is a suite of its own.
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Journey.h"
#include "ScreenPicture.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/DeepTree.h"
#include "support/TempHome.h"

namespace journey {
namespace {

constexpr auto kTroubleBound = 120s;
constexpr char kTransfersTitle[] = "^传输管理$";
constexpr char kNoAnswer[] = "网络异常";

// An element of a transfer as user.db holds it: its item's state and its failure text.
struct ElementRow {
  int itemState = -1;
  std::int64_t completed = 0;
  std::string failure;
};

class TroubleJourney : public Journey {
 protected:
  TroubleJourney() { rememberDemo_ = true; }

  // Signed in with the remembered account, the root listed: the main window.
  std::optional<WindowBox> SignedIn() {
    const auto main = StartAndSignIn("", Service().DemoPassword());
    if (!main || WaitForTiles(*main, 1).empty()) return std::nullopt;
    return main;
  }

  // A point of the file view below the root's items.
  std::pair<int, int> BlankOfView(const WindowBox& main) const {
    const auto view = FileView(main);
    return view ? std::pair{view->right - 80, view->bottom - 40} : std::pair{main.CenterX(), main.CenterY()};
  }

  // The transfer window, opened from the page's button (made a moment after the page: the
  // user clicks again until it shows).
  std::optional<WindowBox> OpenTransfers(const WindowBox& main) {
    const auto button = PageElement(main, "TransBtn");
    if (!button) return std::nullopt;
    if (const auto shown = Screen().WaitForWindow(kTransfersTitle, {}, 1s)) return shown;
    return Screen().OpenWindow([&] { Screen().Click(button->CenterX(), button->CenterY()); }, kTransfersTitle);
  }

  // The elements of every transfer by name, as user.db holds them now.
  std::map<std::string, ElementRow> Elements() {
    if (store_.empty()) store_ = FileInHome("user.db");
    const auto answer = Sqlite(store_,
                               "SELECT e.ELEMENT_NAME, i.TASK_STATE, e.COMPLETED_SIZE, e.FAIL_DESCRIPTION"
                               " FROM T_TASK_ELEMENT e"
                               " JOIN T_TASK_ITEM i ON i.TASK_ITEM_ID = e.TASK_ITEM_ID;");
    std::map<std::string, ElementRow> rows;  // the journeys' names hold no '|'
    std::istringstream lines(answer.value_or(""));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t first = line.find('|');
      const std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
      const std::size_t third = second == std::string::npos ? second : line.find('|', second + 1);
      if (third == std::string::npos) continue;
      rows[line.substr(0, first)] = {std::atoi(line.substr(first + 1, second - first - 1).c_str()),
                                     std::atoll(line.substr(second + 1, third - second - 1).c_str()),
                                     line.substr(third + 1)};
    }
    return rows;
  }
  // The element's row once its item failed (state 5); itemState -1 when it did not.
  ElementRow AwaitFailure(const std::string& name) {
    ElementRow row;
    WaitUntil([&] {
      const auto rows = Elements();
      const auto found = rows.find(name);
      if (found == rows.end() || found->second.itemState != 5) return false;
      row = found->second;
      return true;
    }, kTroubleBound);
    return row;
  }

  // The transfer window, shot once its running list shows its rows.
  void ShotOfTransfers(const WindowBox& main, const std::string& step) {
    const auto transfers = OpenTransfers(main);
    ASSERT_TRUE(transfers) << "no transfer window";
    const Rect list{transfers->x + 10, transfers->y + 75, transfers->x + transfers->width - 10,
                    transfers->y + transfers->height - 45};
    EXPECT_TRUE(WaitUntil([&] { return ScreenPicture(Shot(step)).Share(list, DarkerThan(110)) > 0.002; }))
        << "the transfer window lists nothing";
  }
  // Whether the service was asked for a path that holds part, or got a body that holds it.
  bool Asked(const std::string& part) {
    for (const support::JournalEntry& entry : Service().Journal()) {
      if (entry.path.find(part) != std::string::npos || entry.body.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // The first file of that name under the client's home; "" when there is none.
  std::string FindInHome(const std::string& name) const {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(Home(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().filename() == name) return it->path().string();
    }
    return {};
  }

  std::string store_;
  support::TempDir local_;
};

// ---- The tray menu's pause-all and start-all

class TrayPauseAllJourney : public TroubleJourney {
 protected:
  static constexpr int kMenuRows = 14;  // "打开Tessaly管家" and the module's rows, separators too
  static constexpr int kStartPauseRow = 1;

  // The client's uploads go at most at kib KiB/s from its next start.
  void LimitUploads(int kib) {
    const std::wstring config = plat::FromUtf8(Home() + "/config/sdkconfig.ini");
    ASSERT_TRUE(plat::WritePrivateProfileStringW(L"SDK", L"UploadLimitSpeed", std::to_wstring(kib).c_str(),
                                                 config.c_str()));
  }

  // The floating window's right click opens the tray menu; its box.
  std::optional<WindowBox> OpenTrayMenu() {
    const auto floating = Screen().WaitForWindow(kFloatTitle);
    if (!floating) return std::nullopt;
    const int x = floating->CenterX();
    const int y = floating->CenterY();
    return Screen().OpenNewWindow([&] { Screen().RightClick(x, y); },
                                  [&](const WindowBox& w) { return w.height > 100 && w.Touches(x, y); });
  }
  // The start-or-pause row of the menu: its text part.
  static Rect StartPauseRow(const WindowBox& menu) {
    const int rowHeight = menu.height / kMenuRows;
    const int top = menu.y + kStartPauseRow * rowHeight + (menu.height - kMenuRows * rowHeight) / 2;
    return {menu.x + 8, top + 2, menu.x + menu.width - 8, top + rowHeight - 2};
  }
  // The share of the row's pixels drawn dark as an enabled entry's text is.
  static double DarkShare(const std::string& shot, const Rect& row) {
    return ScreenPicture(shot).Share(row, DarkerThan(110));
  }
  // The items of the uploads, by state: how many are in each.
  std::map<int, int> States(const std::vector<std::string>& names) {
    std::map<int, int> count;
    const auto rows = Elements();
    for (const std::string& name : names) {
      const auto found = rows.find(name);
      ++count[found == rows.end() ? -1 : found->second.itemState];
    }
    return count;
  }
};

// Four uploads run: the tray menu's first entry reads "暂停全部任务" and can be clicked; it
// pauses all four, after which the entry is drawn otherwise ("开始全部任务") and starts them
// again; all four arrive whole.
TEST_F(TrayPauseAllJourney, FourRunningUploadsPausedAndStartedFromTheMenu) {
  LimitUploads(48);
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  std::vector<std::string> names;
  std::vector<std::string> paths;
  std::map<std::string, std::string> bytes;
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "上传 " + std::to_string(i) + "_50%.bin";
    names.push_back(name);
    bytes[name] = SeededBytes(1 << 20, 60 + i);
    support::WriteFile(local_.File(name), bytes[name]);
    paths.push_back(local_.File(name));
  }
  const auto [x, y] = BlankOfView(*main);
  ASSERT_TRUE(Screen().DropFiles(paths, x, y)) << "the view did not take the drop";
  ASSERT_TRUE(WaitUntil([&] {
    std::map<int, int> states = States(names);
    return states[0] + states[1] == 4 && states[1] > 0;
  })) << "the four uploads did not run";

  auto menu = OpenTrayMenu();
  ASSERT_TRUE(menu) << "no tray menu";
  const std::string running = Shot("menu-running");
  const Rect row = StartPauseRow(*menu);
  const double runningDark = DarkShare(running, row);
  EXPECT_GT(runningDark, 0.01) << "暂停全部任务 is greyed with four uploads running";
  Screen().Click(row.CenterX(), row.CenterY());
  EXPECT_TRUE(WaitUntil([&] { return States(names)[2] == 4; })) << "the uploads were not paused";
  Shot("paused");

  // The manager takes no start for 2 s after a pause-all: a user who opens the menu at once
  // and finds the start refused opens it again.
  bool started = false;
  for (int attempt = 0; attempt < 4 && !started; ++attempt) {
    menu = OpenTrayMenu();
    ASSERT_TRUE(menu) << "no tray menu the second time";
    const std::string paused = Shot("menu-paused");
    EXPECT_TRUE(Desktop::ChangedBox(running, paused, row.left, row.top, row.right - row.left, row.bottom - row.top))
        << "the entry still reads 暂停全部任务 with everything paused";
    EXPECT_GT(DarkShare(paused, StartPauseRow(*menu)), 0.01) << "开始全部任务 is greyed";
    Screen().Click(row.CenterX(), row.CenterY());
    started = WaitUntil([&] { return States(names)[2] == 0; }, 15s);
  }
  EXPECT_TRUE(started) << "开始全部任务 did not start the uploads";
  for (const std::string& name : names) {
    EXPECT_TRUE(DemoCloud().WaitForFile(name, bytes[name], kTroubleBound)) << name << " did not arrive whole";
  }
  Shot("done");
}

// ---- A full cloud

class FullCloudJourney : public TroubleJourney {};

// The cloud has room for less than the next file: its upload fails saying the cloud is
// full ("云盘空间不足"), and the transfer window shows it.
TEST_F(FullCloudJourney, UploadPastTheSpaceLeftSaysTheCloudIsFull) {
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  // Room for 1 MiB more than the demo cloud holds; the file is 2 MiB.
  const std::string account = Service().DemoAccount();
  const std::string space = Service().Hook("disk-quota", "account=" + account + "&bytes=" + std::to_string(1LL << 40));
  const std::size_t used = space.find("\"used\": ");
  ASSERT_NE(used, std::string::npos) << space;
  const long long held = std::atoll(space.c_str() + used + 8);
  ASSERT_NE(Service().Hook("disk-quota", "account=" + account + "&bytes=" + std::to_string(held + (1 << 20))), "-");
  const std::string name = "视频 素材_100%.bin";
  support::WriteFile(local_.File(name), SeededBytes(2 << 20, 71));
  const auto [x, y] = BlankOfView(*main);
  ASSERT_TRUE(Screen().DropFiles({local_.File(name)}, x, y)) << "the view did not take the drop";
  EXPECT_EQ(AwaitFailure(name).failure, "云盘空间不足");
  ShotOfTransfers(*main, "cloud-full");
  EXPECT_TRUE(DemoCloud().Tree().count(name) == 0) << "a file that did not fit was listed";
}

// ---- Names

class CloudNamesJourney : public TroubleJourney {};

// A screenshot's name with ":" and a name with "\" fail before they are sent, saying which
// character the cloud refuses, and the transfer window shows the whole name; a name ending
// in a blank arrives whole.
TEST_F(CloudNamesJourney, RefusedNamesSaySoAndOthersArriveWhole) {
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const std::string colon = "截图 2025-01-01 10:00:00.png";
  const std::string backslash = "back\\slash 100%.txt";
  const std::string blank = "报告 草稿_2 ";
  const std::string blankBytes = SeededBytes(90000, 72);
  support::WriteFile(local_.File(colon), SeededBytes(5000, 73));
  support::WriteFile(local_.File(backslash), "back");
  support::WriteFile(local_.File(blank), blankBytes);
  const auto [x, y] = BlankOfView(*main);
  ASSERT_TRUE(Screen().DropFiles({local_.File(colon), local_.File(backslash), local_.File(blank)}, x, y))
      << "the view did not take the drop";
  EXPECT_EQ(AwaitFailure(colon).failure, "名称不能含“:”");
  EXPECT_EQ(AwaitFailure(backslash).failure, "名称不能含“\\”");
  EXPECT_TRUE(DemoCloud().WaitForFile(blank, blankBytes, kTroubleBound)) << "the name ending in a blank did not arrive";
  ShotOfTransfers(*main, "refused-names");
  EXPECT_FALSE(Asked("10:00:00")) << "a refused name was sent";
}

// ---- Uploads whose files need a word

class UploadTroubleJourney : public TroubleJourney {};

// A file 17 folders of 248-byte CJK names deep, whose path passes 4,096 bytes, dropped on
// the view: it is there, and its transfer fails saying that its path is too long, not that
// it was removed.
TEST_F(UploadTroubleJourney, FileBeyondThePathLimitSaysItsPathIsTooLong) {
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  std::string folder;
  while (folder.size() + 3 <= 246) folder += "深";
  const support::DeepTree tree(local_.Path(), 17, folder, "深处 文件_3%.txt", "deep bytes");
  ASSERT_TRUE(tree.Made());
  const auto [x, y] = BlankOfView(*main);
  ASSERT_TRUE(Screen().DropFiles({tree.FilePath()}, x, y)) << "the view did not take the drop";
  EXPECT_TRUE(WaitUntil([&] { return Client().ModuleLogTail(400).find("本地文件路径过长") != std::string::npos; }))
      << "no word of the path's length";
  ShotOfTransfers(*main, "path-too-long");
  EXPECT_EQ(Client().ModuleLogTail(400).find("本地文件不存在"), std::string::npos) << "the file was said to be gone";
}

// A drop whose files raise a question (one of them is gone by the drop) is answered first:
// the file manager that dragged them hears at once that the drop is done, and only then
// the question comes; agreed, the other file goes up.
TEST_F(UploadTroubleJourney, DropIsAnsweredBeforeItsQuestion) {
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const std::string kept = "留下 文件_4%.txt";
  support::WriteFile(local_.File(kept), "kept bytes");
  const std::string gone = local_.File("已删除 文件_5%.txt");
  const auto [x, y] = BlankOfView(*main);
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(Screen().DropFiles({gone, local_.File(kept)}, x, y))
      << "the drop was not answered while its question waited";
  EXPECT_LT(std::chrono::steady_clock::now() - before, 40s);
  const auto question = WaitForMessageBox("Tessaly管家");
  ASSERT_TRUE(question) << "no question about the gone file";
  Shot("question-after-the-drop");
  AnswerMessageBox(*question, true);
  EXPECT_TRUE(DemoCloud().WaitForFile(kept, "kept bytes", kTroubleBound)) << "the other file did not go up";
}

// ---- Downloads that cannot be written or fetched

class DownloadTroubleJourney : public TroubleJourney {
 protected:
  // Signed in, the folder made in the cloud with a file: the main window.
  std::optional<WindowBox> SignedInWith(const std::string& file, const std::string& bytes) {
    if (DemoCloud().PutFile(file, bytes).empty()) return std::nullopt;
    return SignedIn();
  }
  // Downloads the root's only file with "下载" after finding it by typing its first letter.
  void Download(const WindowBox& main, const std::string& firstLetter) {
    const auto [x, y] = BlankOfView(main);
    Screen().Click(x, y);
    Screen().MoveTo(0, 0);
    const std::string unselected = Shot("root");
    Screen().Type(firstLetter);
    ASSERT_TRUE(WaitForViewChange(main, unselected)) << "typing found nothing";
    ClickElement(PageElement(main, "DownLoadBtn"));
  }
};

// The download folder stops taking writes while a download runs (its permissions changed
// under it): the download fails saying so.
TEST_F(DownloadTroubleJourney, FolderMadeReadOnlySaysSo) {
  Client().ObeyPermissions();
  const std::string name = "只读 测试_1%.txt";
  const auto main = SignedInWith(name, SeededBytes(40000, 74));
  ASSERT_TRUE(main) << "not signed in";
  const std::string folder = local_.File("只读 目录");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(SetDownloadFolder(folder));
  ASSERT_TRUE(Service().AddFault(support::EmulatorFault::Delay("/lumoraApp/transfer/download/*", 4000)));
  Download(*main, "只");
  ASSERT_TRUE(WaitUntil([&] { return Asked("/transfer/download/"); })) << "the download did not start";
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(AwaitFailure(name).failure, "无权写入下载目录");
  ShotOfTransfers(*main, "read-only-folder");
  EXPECT_FALSE(std::filesystem::exists(folder + "/" + name));
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// A stored download folder that is there but may not be written stays the setting: the
// download fails saying so, and nothing lands in the default folder.
TEST_F(DownloadTroubleJourney, StoredReadOnlyFolderStaysAndSaysSo) {
  Client().ObeyPermissions();
  const std::string name = "只读 设置_6%.txt";
  const auto main = SignedInWith(name, SeededBytes(30000, 77));
  ASSERT_TRUE(main) << "not signed in";
  const std::string folder = local_.File("只读 目录_2");
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ASSERT_TRUE(SetDownloadFolder(folder));
  Download(*main, "只");
  EXPECT_EQ(AwaitFailure(name).failure, "无权写入下载目录");
  ShotOfTransfers(*main, "stored-read-only-folder");
  EXPECT_EQ(Sqlite(FileInHome("user.db"), "SELECT CONFIG_VALUE FROM T_CONFIG WHERE CONFIG_NAME = 'Cache';"),
            folder + "\n")
      << "the setting was replaced";
  EXPECT_TRUE(FindInHome(name).empty()) << "the file went elsewhere";
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// A stored download folder whose place is gone (a mount left behind only a folder of
// others) is replaced by the default folder, and the user is told which and why before the
// file arrives there.
TEST_F(DownloadTroubleJourney, GoneFolderIsReplacedAndSaysWhere) {
  Client().ObeyPermissions();
  const std::string name = "挂载 消失_7%.txt";
  const std::string bytes = SeededBytes(30000, 78);
  const auto main = SignedInWith(name, bytes);
  ASSERT_TRUE(main) << "not signed in";
  const std::string mount = local_.File("已卸载 盘");
  std::filesystem::create_directories(mount);
  std::filesystem::permissions(mount, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ASSERT_TRUE(SetDownloadFolder(mount + "/下载 目录_3"));
  Download(*main, "挂");
  const auto notice = WaitForMessageBox("Tessaly管家");
  ASSERT_TRUE(notice) << "no word that the folder is gone";
  Shot("gone-folder-said");
  AnswerMessageBox(*notice, true, true);
  std::string arrived;
  EXPECT_TRUE(WaitUntil([&] {
    arrived = FindInHome(name);
    return !arrived.empty() && FileBytes(arrived) == bytes;
  }, kTroubleBound)) << "the file did not arrive in the default folder";
  EXPECT_NE(arrived.find("Tessaly下载"), std::string::npos) << arrived;
  std::filesystem::permissions(mount, std::filesystem::perms::owner_all);
}

// Downloads while the service is gone or no longer takes the session: a suite apart from
// the folders' troubles, each suite within its time under load.
class ServiceTroubleJourney : public DownloadTroubleJourney {};

// 刷新 while the service is gone says that the service cannot be reached; the list keeps
// what it showed.
TEST_F(ServiceTroubleJourney, RefreshWithTheServiceGoneSaysSo) {
  const auto main = SignedInWith("刷新 测试_8%.txt", "refresh");
  ASSERT_TRUE(main) << "not signed in";
  StopService();
  ClickElement(PageElement(*main, "UpdateBtn"));
  const auto box = WaitForMessageBox("Tessaly管家");
  ASSERT_TRUE(box) << "刷新 said nothing";
  Shot("refresh-service-gone");
  AnswerMessageBox(*box, true, true);
  EXPECT_FALSE(FirstRowTiles(*main).empty()) << "the list lost what it showed";
  EXPECT_TRUE(WaitUntil([&] { return Client().ModuleLogTail(2000).find("[Refresh] listing failed") != std::string::npos; },
                        30s))
      << "the box was not the refresh's";
}

// The service goes away while a download runs: the download fails saying the service
// cannot be reached; once the service is back, it is taken up again by itself and the
// file arrives whole.
TEST_F(ServiceTroubleJourney, GoneServiceSaysSoAndTheDownloadGoesOnWhenItIsBack) {
  const std::string name = "断网 测试_2%.bin";
  const std::string bytes = SeededBytes(8 << 20, 75);
  const std::wstring config = plat::FromUtf8(Home() + "/config/sdkconfig.ini");
  ASSERT_TRUE(plat::WritePrivateProfileStringW(L"SDK", L"DownLoadLimitSpeed", L"256", config.c_str()));
  const auto main = SignedInWith(name, bytes);
  ASSERT_TRUE(main) << "not signed in";
  const std::string folder = local_.File("下载 目录_%");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(SetDownloadFolder(folder));
  Download(*main, "断");
  ASSERT_TRUE(WaitUntil([&] {
    const auto rows = Elements();
    return rows.count(name) != 0 && rows.at(name).completed > 0;
  })) << "the download did not start";
  StopService();
  EXPECT_EQ(AwaitFailure(name).failure, kNoAnswer);
  ShotOfTransfers(*main, "service-gone");
  ASSERT_TRUE(StartServiceAgain()) << "the service did not come back";
  EXPECT_TRUE(WaitForLocalFile(folder + "/" + name, bytes, kTroubleBound)) << "the download was not taken up again";
  Shot("service-back");
}

// The account signs in on another computer while a download runs, and the service no
// longer takes the client's token. A download asked for then is refused; the client tries
// to renew the token, is refused too, and says so: the page's notice and the log-in window,
// which comes up with "登录已超时，请重新登录" and the account. Signed in again there, in the
// same process, the refused download goes on by itself; both files arrive whole and no
// empty temporary file stays in the download folder.
TEST_F(ServiceTroubleJourney, SignInElsewhereIsSaidAndRenewedWithoutARestart) {
  const std::string running = "续传 登录_1%.bin";
  const std::string runningBytes = SeededBytes(4 << 20, 77);
  const std::string refused = "失效 登录_2%.txt";
  const std::string refusedBytes = SeededBytes(40000, 78);
  const std::wstring config = plat::FromUtf8(Home() + "/config/sdkconfig.ini");
  ASSERT_TRUE(plat::WritePrivateProfileStringW(L"SDK", L"DownLoadLimitSpeed", L"256", config.c_str()));
  ASSERT_FALSE(DemoCloud().PutFile(refused, refusedBytes).empty());
  const auto main = SignedInWith(running, runningBytes);
  ASSERT_TRUE(main) << "not signed in";
  const std::string folder = local_.File("登录 失效_下载%");
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(SetDownloadFolder(folder));
  Download(*main, "续");
  ASSERT_TRUE(WaitUntil([&] {
    const auto rows = Elements();
    return rows.count(running) != 0 && rows.at(running).completed > 0;
  })) << "the download did not start";
  const pid_t client = Client().Pid();

  ASSERT_EQ(Service().Hook("aas-retire-token", "account=" + Service().DemoAccount()), "");
  Download(*main, "失");
  const auto login = WaitForLogInWindow();
  ASSERT_TRUE(login) << "nobody said the sign-in is no longer valid";
  EXPECT_TRUE(WaitUntil([&] { return Client().LogTail("MgrUI.log", 400).find("result -10005 after") != std::string::npos; }))
      << "the log-in window did not take the reason";
  const auto warning = LogInElement(*login, "WarningTextStatic");
  ASSERT_TRUE(warning);
  const ColourTest red = [](const Rgb& c) { return c.r > 150 && c.g < 100 && c.b < 100; };
  EXPECT_TRUE(WaitUntil([&] { return ScreenPicture(Shot("told")).Share(*warning, red) > 0.01; }))
      << "the log-in window shows no warning";
  EXPECT_EQ(AwaitFailure(refused).failure, "登录已失效");
  const auto leftTemps = [&] {
    std::vector<std::string> temps;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".~$vrx_tmp") && std::filesystem::file_size(entry.path()) == 0) temps.push_back(name);
    }
    return temps;
  };
  EXPECT_TRUE(leftTemps().empty()) << "an empty temporary file stayed";

  ClickElement(LogInElement(*login, "NormalLoginPwdEdit"));
  Screen().Key({"ctrl+a", "BackSpace"});
  Screen().Type(Service().DemoPassword());
  Shot("signing-in-again");
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitUntilNoWindow(kLogInWidth)) << "the log-in window stayed";
  EXPECT_TRUE(WaitForLocalFile(folder + "/" + refused, refusedBytes, kTroubleBound))
      << "the refused download did not go on";
  EXPECT_TRUE(WaitForLocalFile(folder + "/" + running, runningBytes, kTroubleBound)) << "the running download broke";
  EXPECT_TRUE(OpenTransfers(*main)) << "no transfer window";
  Shot("renewed");
  EXPECT_EQ(Client().Pid(), client);
  EXPECT_EQ(Client().HowItEnded(), "") << "the client restarted";
  EXPECT_TRUE(leftTemps().empty());
}

// ---- The download folder dialog

class DownloadFolderDialogJourney : public TroubleJourney {};

// The first download of an account asks for the folder: typing into the path field changes
// nothing there; "更改目录" opens the chooser titled "选择下载目录" at the nearest folder
// that exists, whose "选择" takes it at once; the file arrives in the chosen folder.
TEST_F(DownloadFolderDialogJourney, PathFieldOnlyShowsAndTheChooserPicks) {
  const std::string name = "对话框 测试_3%.txt";
  const std::string bytes = SeededBytes(30000, 76);
  ASSERT_FALSE(DemoCloud().PutFile(name, bytes).empty());
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const auto [x, y] = BlankOfView(*main);
  Screen().Click(x, y);
  Screen().MoveTo(0, 0);
  const std::string unselected = Shot("root");
  Screen().Type("对");
  ASSERT_TRUE(WaitForViewChange(*main, unselected)) << "typing found nothing";
  ClickElement(PageElement(*main, "DownLoadBtn"));
  const auto dialog = Screen().WaitForWindow("^Tessaly下载$");
  ASSERT_TRUE(dialog) << "no download folder dialog";
  const auto field = FormElement("DocSkin", "DownloadPathDUI", "DownloadFilePathEdit");
  ASSERT_TRUE(field);
  const Rect box = field->Offset(dialog->x, dialog->y);
  const std::string before = Shot("dialog");
  Screen().Click(box.CenterX(), box.CenterY());
  Screen().Key({"End", "BackSpace", "BackSpace"});
  Screen().Type("/tmp/typed");
  const std::string typed = Shot("dialog-typed");
  EXPECT_FALSE(Desktop::ChangedBox(before, typed, box.left + 4, box.top + 4, box.right - box.left - 8,
                                   box.bottom - box.top - 8))
      << "the path field took typing";

  const auto change = FormElement("DocSkin", "DownloadPathDUI", "ChangePathBtn");
  ASSERT_TRUE(change);
  Screen().Click(change->Offset(dialog->x, dialog->y).CenterX(), change->Offset(dialog->x, dialog->y).CenterY());
  const auto chooser = Screen().WaitForWindow("^选择下载目录$");
  ASSERT_TRUE(chooser) << "no folder chooser titled 选择下载目录";
  Shot("chooser");
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitUntil([&] { return Screen().Windows("^选择下载目录$").empty(); }, 15s))
      << "选择 did not take the folder";
  const auto ok = FormElement("DocSkin", "DownloadPathDUI", "OkBtn");
  ASSERT_TRUE(ok);
  const std::string chosen = Shot("dialog-chosen");
  Screen().Click(ok->Offset(dialog->x, dialog->y).CenterX(), ok->Offset(dialog->x, dialog->y).CenterY());
  std::string arrived;
  WaitUntil([&] {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(Home(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().filename() == name) arrived = it->path().string();
    }
    return !arrived.empty() && FileBytes(arrived) == bytes;
  }, kTroubleBound);
  EXPECT_FALSE(arrived.empty()) << "the download did not arrive in the chosen folder";
}

}  // namespace
}  // namespace journey
