// Uploading and downloading as a user does on a desktop: files and a folder with CJK names
// dropped on the file view from a file manager, picked in the upload picker, and copied in a
// file manager and pasted into the view; a file downloaded with "下载", one opened by a
// double click and one by Enter; a large upload paused and resumed, and one whose client
// was killed, going on from the bytes the service holds. Each journey is a suite of its own.
#include <json/json.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Journey.h"
#include "ScreenPicture.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace journey {
namespace {

constexpr auto kTransferBound = 120s;
constexpr char kPickerTitle[] = "^选择上传的内容$";

// A file and a folder in a local folder, as a user has them in a file manager: the folder
// holds a file, a sub-folder with a file and an empty sub-folder.
struct LocalItems {
  std::string file;    // full path
  std::string folder;  // full path
  std::map<std::string, std::string> files;  // path below the local folder -> bytes
  std::vector<std::string> folders;          // paths below the local folder
};

class TransferJourney : public Journey {
 protected:
  TransferJourney() { rememberDemo_ = true; }

  // Signed in with the remembered account, the root listed: the main window.
  std::optional<WindowBox> SignedIn() {
    const auto main = StartAndSignIn("", Service().DemoPassword());
    if (!main || WaitForTiles(*main, 1).empty()) return std::nullopt;
    return main;
  }

  LocalItems MakeLocal(const std::string& fileName, const std::string& folderName, unsigned seed) {
    LocalItems items;
    const std::string sub = folderName + "/子 目录_x%";
    const std::string empty = folderName + "/空 文件夹_%";
    items.folders = {folderName, sub, empty};
    items.files = {{fileName, SeededBytes(150000, seed)},
                   {folderName + "/海边 日落_01%.jpg", SeededBytes(300000, seed + 1)},
                   {sub + "/笔记 100%_a.txt", SeededBytes(4000, seed + 2)}};
    for (const std::string& folder : items.folders) std::filesystem::create_directories(local_.File(folder));
    for (const auto& [path, bytes] : items.files) support::WriteFile(local_.File(path), bytes);
    items.file = local_.File(fileName);
    items.folder = local_.File(folderName);
    return items;
  }

  // The items arrive in the cloud's root, byte for byte.
  void ExpectInCloud(const LocalItems& items) {
    std::vector<std::string> missing;
    WaitUntil(
        [&] {
          missing = DemoCloud().Missing(items.files, items.folders);
          return missing.empty();
        },
        kTransferBound);
    for (const std::string& path : missing) ADD_FAILURE() << "not in the cloud as it is on disk: " << path;
  }

  // True once the tool bar shows no transfer any more (within 60 s).
  bool WaitUntilTransfersShowDone(const WindowBox& main) {
    const auto status = PageElement(main, "TransInfoStatic");
    const auto tools = PageElement(main, "ToolForm");
    if (!status || !tools) return false;
    return WaitUntil([&] {
      const std::string png = Shot("probe");
      const auto blank = Desktop::PixelOf(png, status->left - 60, tools->CenterY());
      return blank && Desktop::ShareUnlike(png, status->left, status->top, status->right - status->left,
                                           status->bottom - status->top, *blank) < 0.01;
    });
  }

  // The view as it is, the pointer resting on its blank part; the screenshot's path.
  std::string ViewBefore(const WindowBox& main) {
    const auto [x, y] = BlankOfView(main);
    Screen().MoveTo(x, y);
    return Shot("before");
  }

  // The items went up whole, the transfers are over and the view lists what came: it differs
  // from before (the pointer resting where it rested then). The screenshot "uploaded".
  void ExpectUploaded(const WindowBox& main, const LocalItems& items, const std::string& before) {
    ExpectInCloud(items);
    EXPECT_TRUE(WaitUntilTransfersShowDone(main)) << "the tool bar still shows transfers";
    const auto [x, y] = BlankOfView(main);
    Screen().MoveTo(x, y);
    EXPECT_TRUE(WaitForViewChange(main, before)) << "the view does not show the new items";
    Shot("uploaded");
  }

  // A point of the file view below the root's items, where a click selects nothing.
  std::pair<int, int> BlankOfView(const WindowBox& main) const {
    const auto view = FileView(main);
    return view ? std::pair{view->right - 80, view->bottom - 40} : std::pair{main.CenterX(), main.CenterY()};
  }

  // The items, copied in a file manager that offers them as data of that target, are pasted
  // into the view with ctrl+v and go up whole.
  void PasteAndExpect(const WindowBox& main, const LocalItems& items, const std::string& target,
                      const std::string& data) {
    ASSERT_TRUE(Screen().OfferClipboard(target, data));
    const auto [x, y] = BlankOfView(main);
    Screen().Click(x, y);
    const std::string before = ViewBefore(main);
    Screen().Key({"ctrl+v"});
    ExpectUploaded(main, items, before);
  }

  // The upload picker, once "上传" brought it up.
  std::optional<WindowBox> OpenPicker(const WindowBox& main) {
    return Screen().OpenWindow([&] { ClickElement(PageElement(main, "UpLoadBtn")); }, kPickerTitle);
  }

  // Clicks into the picker's name field, types the text and presses Enter; when the picker
  // should close, Enter again while the field's completion list took the key. False when
  // the picker stayed.
  bool TypeIntoPicker(const WindowBox& picker, const std::string& text, bool closes) {
    Screen().Click(picker.x + picker.width / 2, picker.y + picker.height - kPickerNameFromBottom);
    Screen().Key({"ctrl+a", "BackSpace"});
    Screen().Type(text);
    Shot("picker-typed");
    for (int attempt = 0; attempt < 3; ++attempt) {
      Screen().Key({"Return"});
      if (!closes) return true;
      if (WaitUntil([&] { return Screen().Windows(kPickerTitle).empty(); }, 15s)) return true;
    }
    return false;
  }

  // The name field's middle lies this far above the picker's bottom edge.
  static constexpr int kPickerNameFromBottom = 60;
  support::TempDir local_;
};

// A large upload, held to a pace a user can follow by the client's upload speed limit, and
// the transfer window's "全部暂停" / "全部开始" button.
class LargeUploadJourney : public TransferJourney {
 protected:
  static constexpr std::int64_t kSize = 40 << 20;
  static constexpr char kTransferTitle[] = "^传输管理$";
  // The transfer window's tabs, "传输任务" and "传输完成", from its top left.
  static constexpr int kRunningTabX = 63;
  static constexpr int kFinishedTabX = 176;
  static constexpr int kTabY = 50;
  const std::string name_ = "大 文件_50%.bin";

  // The client's uploads go at most at kib KiB/s from its next start.
  void LimitUploads(int kib) {
    const std::wstring config = plat::FromUtf8(Home() + "/config/sdkconfig.ini");
    ASSERT_TRUE(plat::WritePrivateProfileStringW(L"SDK", L"UploadLimitSpeed", std::to_wstring(kib).c_str(),
                                                 config.c_str()));
  }

  // The transfer window, opened from the page's button (made a moment after the page: the
  // user clicks again until it shows).
  std::optional<WindowBox> OpenTransfers(const WindowBox& main) {
    const auto button = PageElement(main, "TransBtn");
    if (!button) return std::nullopt;
    return Screen().OpenWindow([&] { Screen().Click(button->CenterX(), button->CenterY()); }, kTransferTitle);
  }
  // "全部暂停", which reads "全部开始" while everything is paused.
  void ClickPauseOrStartAll(const WindowBox& transfers) {
    Screen().Click(transfers.x + transfers.width - 46, transfers.y + transfers.height - 16);
  }
  // "全部开始" until the upload leaves its pause: the manager refuses a start for 2 s after
  // "全部暂停", so a user who clicked too soon clicks again.
  bool StartAll(const WindowBox& transfers) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      ClickPauseOrStartAll(transfers);
      if (WaitUntil([&] { return Row().first != 2; }, 15s)) return true;
    }
    return false;
  }

  // The upload's rows in user.db: its item's state and the bytes its element counts as sent;
  // state -1 while there is none.
  std::pair<int, std::int64_t> Row() {
    if (store_.empty()) store_ = FileInHome("user.db");
    const auto answer = Sqlite(store_,
                               "SELECT i.TASK_STATE, e.COMPLETED_SIZE FROM T_TASK_ELEMENT e JOIN T_TASK_ITEM i"
                               " ON i.TASK_ITEM_ID = e.TASK_ITEM_ID WHERE e.ELEMENT_NAME = '" + name_ + "';");
    std::istringstream row(answer.value_or(""));
    int state = -1;
    char bar = 0;
    std::int64_t completed = 0;
    return row >> state >> bar >> completed ? std::pair{state, completed} : std::pair{-1, std::int64_t{0}};
  }
  // Waits until the row counts more than bytes as sent.
  bool AwaitSentPast(std::int64_t bytes) {
    return WaitUntil([&] { return Row().second > bytes; }, 120s);
  }

  struct SentPart {
    std::int64_t start = 0;
    std::int64_t bytes = 0;
    bool cut = false;
  };
  // What the service took of the file's data requests, oldest first (a body cut off too).
  std::vector<SentPart> SentParts() {
    Json::Value log;
    std::istringstream(Service().Hook("upload-log", "")) >> log;
    std::vector<SentPart> parts;
    for (const Json::Value& entry : log) {
      if (entry["name"].asString() == name_) {
        parts.push_back({entry["start"].asInt64(), entry["bytes"].asInt64(), entry["cut"].asBool()});
      }
    }
    return parts;
  }
  // The bytes the service kept of the body cut off by the pause or the kill (-1: none came).
  std::int64_t AwaitCut() {
    std::vector<SentPart> parts;
    WaitUntil([&] {
      parts = SentParts();
      return !parts.empty();
    });
    return parts.size() == 1 && parts[0].cut ? parts[0].bytes : -1;
  }

  // Starts the transfers again and follows the row until the file is in the cloud: the
  // progress never goes back below the bytes the service held, and the service took only
  // the rest, byte for byte.
  void ExpectGoesOnFrom(const WindowBox& transfers, std::int64_t held) {
    EXPECT_TRUE(StartAll(transfers)) << "the upload did not start again";
    std::int64_t lowest = kSize;
    bool shot = false;
    const bool arrived = WaitUntil(
        [&] {
          const auto [state, completed] = Row();
          if (state == 1) lowest = std::min(lowest, completed);
          if (!shot && state == 1 && completed > held) shot = !Shot("resumed").empty();
          return state == 4;
        },
        120s);
    EXPECT_TRUE(arrived) << "the upload did not end done";
    EXPECT_GE(lowest, held) << "the progress went back below the bytes the service held";
    EXPECT_TRUE(DemoCloud().WaitForFile(name_, bytes_, kTransferBound)) << "the file did not arrive whole";
    const std::vector<SentPart> parts = SentParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].start, held) << "the resume starts where the service's bytes end";
    EXPECT_EQ(parts[1].bytes, kSize - held) << "only the rest went again";
    Shot("done");
  }

  // Drops the large file on the view of the signed-in main window.
  void DropLargeFile(const WindowBox& main) {
    bytes_ = SeededBytes(kSize, 9);
    support::WriteFile(local_.File(name_), bytes_);
    const auto [x, y] = BlankOfView(main);
    EXPECT_TRUE(Screen().DropFiles({local_.File(name_)}, x, y)) << "the view did not take the drop";
  }

  // While the upload runs with its speed known, its status texts show whole where there is
  // room: the tool bar's reaches left of its place in the form, beside the buttons, and the
  // floating window's spans the window's width below its arrow.
  void ExpectStatusTextsUseTheirRoom(const WindowBox& main) {
    const auto status = PageElement(main, "TransInfoStatic");
    const auto more = PageElement(main, "MoreBtn");
    const auto floating = Screen().WaitForWindow(kFloatTitle);
    ASSERT_TRUE(status && more && floating);
    const ColourTest ink = DarkerThan(170);
    std::optional<Rect> bar;
    std::optional<Rect> window;
    EXPECT_TRUE(WaitUntil(
        [&] {
          const ScreenPicture picture(Shot("status-texts"));
          bar = picture.Bounds({more->right, status->top, status->right, status->bottom}, ink);
          window = picture.Bounds({floating->x + 2, floating->y + 60, floating->x + floating->width - 2,
                                   floating->y + floating->height - 2},
                                  ink);
          return bar && bar->left < status->left - 20 && window && window->right - window->left > 70;
        },
        60s))
        << "a status text is cut short with room beside it: the tool bar's from x " << (bar ? bar->left : -1)
        << " (its place begins at " << status->left << "), the floating window's "
        << (window ? window->right - window->left : -1) << " pixels wide";
  }

  std::string bytes_;
  std::string store_;
};

class PausedUploadJourney : public LargeUploadJourney {};
class KilledUploadJourney : public LargeUploadJourney {};

class DropUploadJourney : public TransferJourney {
 protected:
  // A file and a folder dragged from a file manager and dropped on the view go up whole into
  // the folder shown; the uploaded folder, found by typing its first letter, opens on Enter and
  // lists what went up in it: the view shows the cloud's own item, not a stand-in. Once the
  // drop is done the drag label ("复制到 我的文件夹", its guide picture right of and below the
  // pointer) is gone from the screen, also where no compositing manager repaints for the
  // client while it starts the uploads.
  void FileAndFolderDroppedOnTheView() {
    const auto main = SignedIn();
    ASSERT_TRUE(main) << "not signed in";
    const LocalItems items = MakeLocal(kCjkFile, kCjkFolder, 1);
    const std::string before = ViewBefore(*main);
    const auto [x, y] = BlankOfView(*main);
    EXPECT_TRUE(Screen().DropFiles({items.file, items.folder}, x, y)) << "the view did not take the drop";
    const ScreenPicture dropped(Shot("dropped"));
    EXPECT_EQ(dropped.Share({x + 20, y + 16, x + 50, y + 44}, Near({0x6C, 0x00, 0xB6}, 30)), 0.0)
        << "the drag label's guide picture is still drawn after the drop";
    ExpectUploaded(*main, items, before);

    Screen().Click(x, y);
    Screen().MoveTo(0, 0);
    const std::string unselected = Shot("unselected");
    Screen().Type("旅");
    ASSERT_TRUE(WaitForViewChange(*main, unselected)) << "typing found nothing";
    Screen().Key({"Return"});
    EXPECT_EQ(WaitForTiles(*main, 4, true).size(), 4u) << "the uploaded folder does not list its three items";
    Shot("uploaded-folder");
  }
};
class DropUploadJourneyWithoutCompositor : public DropUploadJourney {
 protected:
  DropUploadJourneyWithoutCompositor() { compositor_ = false; }
};
class PickerUploadJourney : public TransferJourney {};
class UriListPasteJourney : public TransferJourney {};
class GnomeListPasteJourney : public TransferJourney {};
class DownloadJourney : public TransferJourney {};

TEST_F(DropUploadJourney, FileAndFolderDroppedOnTheView) { FileAndFolderDroppedOnTheView(); }
TEST_F(DropUploadJourneyWithoutCompositor, FileAndFolderDroppedOnTheView) { FileAndFolderDroppedOnTheView(); }

// In the upload picker the user types the file's path; then opens the folder's parent by its
// path and picks the folder by typing its name.
TEST_F(PickerUploadJourney, FileAndFolderPickedByTyping) {
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const LocalItems items = MakeLocal(kCjkFile, kCjkFolder, 2);
  const std::string before = ViewBefore(*main);

  auto picker = OpenPicker(*main);
  ASSERT_TRUE(picker) << "no upload picker";
  Shot("picker");
  ASSERT_TRUE(TypeIntoPicker(*picker, items.file, true)) << "the picker did not take the typed path";
  EXPECT_TRUE(DemoCloud().WaitForFile(kCjkFile, items.files.at(kCjkFile), kTransferBound));

  picker = OpenPicker(*main);
  ASSERT_TRUE(picker) << "no upload picker the second time";
  ASSERT_TRUE(TypeIntoPicker(*picker, std::filesystem::path(items.folder).parent_path().string(), false));
  Shot("picker-parent");
  ASSERT_TRUE(TypeIntoPicker(*picker, kCjkFolder, true)) << "the picker did not take the folder";
  ExpectUploaded(*main, items, before);
}

// Files and folders copied in a file manager are pasted into the view with ctrl+v, from a
// clipboard offering text/uri-list.
TEST_F(UriListPasteJourney, CopiedFilesPasted) {
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const LocalItems items = MakeLocal(kCjkFile, kCjkFolder, 3);
  PasteAndExpect(*main, items, "text/uri-list",
                 Desktop::FileUri(items.file) + "\r\n" + Desktop::FileUri(items.folder) + "\r\n");
}

// The same from a file manager that offers only the GNOME list.
TEST_F(GnomeListPasteJourney, CopiedFilesPasted) {
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const LocalItems items = MakeLocal("会议 纪要_75%.txt", "项目 资料_2025%秋", 4);
  PasteAndExpect(*main, items, "x-special/gnome-copied-files",
                 "copy\n" + Desktop::FileUri(items.file) + "\n" + Desktop::FileUri(items.folder));
}

// In a folder of three files, the first is selected and downloaded with "下载"; the second
// is opened by a double click, the third selected and opened by Enter: all arrive whole in
// the download folder, and only the opened ones are handed to the desktop's opener.
TEST_F(DownloadJourney, DownloadedAndOpenedFilesArrive) {
  const std::string folder = "下载 测试_2024%";
  const std::string first = kCjkFile;  // sorts first
  const std::string second = "笔记 摘要_50%.md";
  const std::string third = "资料 汇总_75%.csv";  // sorts last
  const std::string firstBytes = SeededBytes(200000, 5);
  const std::string secondBytes = SeededBytes(70000, 6);
  const std::string thirdBytes = SeededBytes(90000, 7);
  ASSERT_FALSE(DemoCloud().MakeFolder(folder).empty());
  ASSERT_FALSE(DemoCloud().PutFile(folder + "/" + first, firstBytes).empty());
  ASSERT_FALSE(DemoCloud().PutFile(folder + "/" + second, secondBytes).empty());
  ASSERT_FALSE(DemoCloud().PutFile(folder + "/" + third, thirdBytes).empty());

  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const std::string downloads = local_.File("下载 目录 %_1");
  std::filesystem::create_directories(downloads);
  ASSERT_TRUE(SetDownloadFolder(downloads));

  // The folder found by typing its first letter, entered by a double click on it: three
  // files and the upload tile.
  const auto [x, y] = BlankOfView(*main);
  Screen().Click(x, y);
  Screen().MoveTo(0, 0);
  const std::string unselected = Shot("root");
  Screen().Type("下");
  const auto found = WaitForViewChange(*main, unselected);
  ASSERT_TRUE(found) << "typing found nothing";
  Screen().DoubleClick(found->CenterX(), found->CenterY());
  const std::vector<Rect> tiles = WaitForTiles(*main, 4, true);
  ASSERT_EQ(tiles.size(), 4u) << "the folder was not entered";
  Shot("folder");

  Screen().Click(tiles[0].CenterX(), tiles[0].CenterY());
  ClickElement(PageElement(*main, "DownLoadBtn"));
  EXPECT_TRUE(WaitForLocalFile(downloads + "/" + first, firstBytes, kTransferBound)) << "the download did not arrive";
  Shot("downloaded");

  Screen().DoubleClick(tiles[1].CenterX(), tiles[1].CenterY());
  const std::string opened = downloads + "/" + second;
  EXPECT_TRUE(WaitForLocalFile(opened, secondBytes, kTransferBound)) << "the opened file did not arrive";
  EXPECT_TRUE(WaitUntil([&] { return !Client().OpenedByDesktop().empty(); }, kTransferBound)) << "nothing was opened";

  Screen().Click(tiles[2].CenterX(), tiles[2].CenterY());
  Screen().Key({"Return"});
  const std::string entered = downloads + "/" + third;
  EXPECT_TRUE(WaitForLocalFile(entered, thirdBytes, kTransferBound)) << "Enter did not download the file";
  EXPECT_TRUE(WaitUntil([&] { return Client().OpenedByDesktop().size() == 2; }, kTransferBound))
      << "Enter did not open the file";
  EXPECT_TRUE(WaitUntilTransfersShowDone(*main));
  Shot("opened");
  EXPECT_EQ(Client().OpenedByDesktop(), (std::vector<std::string>{opened, entered}));
}

// A large upload paused past half in the transfer window and started again goes on from the
// bytes the service holds: its progress does not fall back, the service takes only the rest.
TEST_F(PausedUploadJourney, PausedPastHalfGoesOnFromTheBytesHeld) {
  LimitUploads(2048);
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const auto transfers = OpenTransfers(*main);
  ASSERT_TRUE(transfers) << "no transfer window";
  DropLargeFile(*main);
  ASSERT_TRUE(AwaitSentPast(kSize / 2)) << "the upload did not pass half";
  ClickPauseOrStartAll(*transfers);
  ASSERT_TRUE(WaitUntil([&] { return Row().first == 2; }, 60s)) << "the pause did not reach the upload";
  const std::int64_t held = AwaitCut();
  ASSERT_GT(held, kSize / 4) << "the service kept nothing of the paused body";
  Shot("paused");
  ExpectGoesOnFrom(*transfers, held);
}

// A large upload whose client was killed (SIGKILL) a quarter in comes back paused when the
// client starts again; started, it goes on from the bytes the service holds.
TEST_F(KilledUploadJourney, KilledPastAQuarterGoesOnFromTheBytesHeld) {
  LimitUploads(2048);
  auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  // A small upload done before: the restarted client lists it among the finished transfers
  // with the time it finished.
  const std::string small = "小 文件_1%.txt";
  const std::string smallBytes = SeededBytes(3000, 4);
  support::WriteFile(local_.File(small), smallBytes);
  const auto [x, y] = BlankOfView(*main);
  EXPECT_TRUE(Screen().DropFiles({local_.File(small)}, x, y)) << "the view did not take the drop";
  EXPECT_TRUE(DemoCloud().WaitForFile(small, smallBytes, kTransferBound)) << "the small file did not arrive";
  DropLargeFile(*main);
  ASSERT_TRUE(AwaitSentPast(kSize / 8)) << "the upload did not start";
  ExpectStatusTextsUseTheirRoom(*main);
  ASSERT_TRUE(AwaitSentPast(kSize / 4)) << "the upload did not pass a quarter";
  Shot("before-kill");
  ASSERT_EQ(::kill(Client().Pid(), SIGKILL), 0);
  ASSERT_TRUE(Client().WaitForExit(30s));
  const std::int64_t held = AwaitCut();
  ASSERT_GT(held, kSize / 8) << "the service kept nothing of the body cut off";

  main = SignedIn();
  ASSERT_TRUE(main) << "not signed in again";
  const auto transfers = OpenTransfers(*main);
  ASSERT_TRUE(transfers) << "no transfer window";
  ASSERT_TRUE(WaitUntil([&] { return Row().first == 2; }, 60s)) << "the upload did not come back paused";
  Shot("restarted");
  Screen().Click(transfers->x + kFinishedTabX, transfers->y + kTabY);
  Shot("finished-tab");
  Screen().Click(transfers->x + kRunningTabX, transfers->y + kTabY);
  ExpectGoesOnFrom(*transfers, held);
}

}  // namespace
}  // namespace journey
