// Uploading and downloading as a user does on a desktop: files and a folder with CJK names
// dropped on the file view from a file manager, picked in the upload picker, and copied in a
// file manager and pasted into the view; a file downloaded with "下载", one opened by a
// double click and one by Enter. Each journey is a suite of its own.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Journey.h"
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
    ClickElement(PageElement(main, "UpLoadBtn"));
    return Screen().WaitForWindow(kPickerTitle);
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

class DropUploadJourney : public TransferJourney {};
class PickerUploadJourney : public TransferJourney {};
class UriListPasteJourney : public TransferJourney {};
class GnomeListPasteJourney : public TransferJourney {};
class DownloadJourney : public TransferJourney {};

// A file and a folder dragged from a file manager and dropped on the view go up whole into
// the folder shown; the uploaded folder, found by typing its first letter, opens on Enter and
// lists what went up in it: the view shows the cloud's own item, not a stand-in.
TEST_F(DropUploadJourney, FileAndFolderDroppedOnTheView) {
  const auto main = SignedIn();
  ASSERT_TRUE(main) << "not signed in";
  const LocalItems items = MakeLocal(kCjkFile, kCjkFolder, 1);
  const std::string before = ViewBefore(*main);
  const auto [x, y] = BlankOfView(*main);
  EXPECT_TRUE(Screen().DropFiles({items.file, items.folder}, x, y)) << "the view did not take the drop";
  Shot("dropped");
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

}  // namespace
}  // namespace journey
