// The share page with both demo accounts: account 2 shares a folder and a file with account
// 1, whose share tab lists them under received shares with the unread badge; the folder
// opens, a file downloads byte for byte, a picture opens in the photo preview with the
// folder's pictures in its strip and is deleted from it (at the sharer's cloud and in the
// page), a video in the video player, a song in the music player, and "退出共享" leaves the
// file's share at the service and in the page. Account 1's folder shared from the file
// manager is listed in the sent tab; "取消共享" ends it at the service, and a cancel the
// service refuses keeps it listed and tells the user.
#include <QPainter>
#include <filesystem>

#include "FileViewJourney.h"
#include "SkinForm.h"
#include "plat/Folders.h"
#include "support/TempHome.h"

namespace journey {
namespace {

const std::string kSharedFolder = "共享 资料_50%";
const std::string kInnerFile = "笔记 1%_a.txt";
const std::string kSharedFile = "报告 2_%.txt";
const std::string kInnerPicture = "照片 3%_b.png";
const std::string kSecondPicture = "照片 5%_d.png";
const std::string kInnerVideo = "影片 4%_c.mp4";
const std::string kInnerSong = "音乐 6%_e.mp3";
constexpr Rgb kOrange{0xFF, 0x80, 0x00};
constexpr Rgb kBlue{0x20, 0x60, 0xF0};
// The preview's strip on the 1280 x 800 screen: the chosen picture's cell in the middle and
// the next one's beside it (dimmed: only its hue is kept).
constexpr Rect kChosenCell{607, 714, 673, 780};
constexpr Rect kNextCell{673, 714, 739, 780};
// The middle of the preview's delete button: the fourth slot (after the two turns and the
// download) of a received share's tool bar, which starts at (1280 - 120) / 2, 136 pixels
// above the bottom.
constexpr int kDeleteSlotX = 580 + 3 * 38 + 15;
constexpr int kDeleteSlotY = 800 - 136 + 15;
const std::string kSentFolder = "发出 旅程_9%";
constexpr auto kBound = 60s;
constexpr char kSharePath[] = "/lumoraApp/devapp/oxel_share.IShare";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether the screenshot shows in that place one of the share skin's pictures of that name
// ("ViewList" for "ViewList_n.png" and its hot and pressed forms), drawn over the backdrop.
bool ShowsPicture(const std::string& shot, const Rect& where, const std::string& name) {
  const QImage drawn = QImage(QString::fromStdString(shot))
                           .copy(where.left, where.top, where.right - where.left, where.bottom - where.top)
                           .convertToFormat(QImage::Format_RGB32);
  for (const char* state : {"_n", "_o", "_p"}) {
    QImage picture(drawn.size(), QImage::Format_RGB32);
    picture.fill(drawn.pixel(0, 0));
    const std::string file = plat::JoinPath(plat::ProgramDir(), "ShareSkin/images/" + name + state + ".png");
    QPainter(&picture).drawImage(0, 0, QImage(QString::fromStdString(file)));
    if (picture == drawn) return true;
  }
  return false;
}

class ShareTabsJourney : public FileViewJourney {
 protected:
  ShareTabsJourney() { sound_ = true; }  // the video and music players
  // The share page's element on the screen.
  std::optional<Rect> ShareElement(const std::string& name) const {
    const auto page = MainElement(Main(), "ShareHwndObj");
    const auto rect = FormElement("ShareSkin", "ShareDUI", name);
    if (!page || !rect) return std::nullopt;
    return rect->Offset(page->left, page->top);
  }
  Rect View() const override {
    if (!shareShown_) return FileViewJourney::View();
    const std::optional<Rect> view = ShareElement("SListViewHwndObj");
    return view ? *view : Rect{};
  }
  void OpenShareTab() {
    ClickElement(MainElement(Main(), "ShareRadio"));
    shareShown_ = true;
  }

  // The object ids of an account's shares, read through the emulator's hook: signing in
  // as the client's account would end the client's session.
  std::string Shares(const std::string& account, bool sent) {
    return Service().GetHook("shares", "account=" + account + (sent ? "&sent=1" : ""));
  }
  bool Invite(const std::string& path, const std::string& sharee) {
    return Client().RunBeside("qs-share", {Service().DemoAccount2(), Service().DemoPassword2(), "invite", path, sharee})
               .exitCode == 0;
  }
  // Answers the page's question, brought up by open (again while it does not come) or by
  // itself, with its confirming button: Enter once the box has the focus.
  bool Confirm(const std::string& caption, const std::string& step, const std::function<void()>& open = {}) {
    const std::string title = "^" + caption + "$";
    const std::optional<WindowBox> box =
        open ? Screen().OpenWindow(open, title, {}, 30s) : Screen().WaitForWindow(title, {}, 30s);
    if (!box || !WaitUntil([&] { return Screen().FocusedWindow() == box->id; }, 30s)) return false;
    Shot(step);
    Screen().Key({"Return"});
    return WaitUntil([&] { return Screen().Windows("^" + caption + "$").empty(); }, 30s);
  }
  void ClickShare(const std::string& name) { ClickElement(ShareElement(name)); }

  bool shareShown_ = false;
  support::TempDir local_;
};

}  // namespace

TEST_F(ShareTabsJourney, ReceivedSharesOpenDownloadAndLeave) {
  Cloud friendCloud(Service(), Service().DemoAccount2());
  const std::string inner = SeededBytes(120000, 11);
  const std::string folderId = friendCloud.MakeFolder(kSharedFolder);
  ASSERT_FALSE(folderId.empty());
  // The folder lists newest first: each file a minute older than the one before, so the
  // order holds however long the puts take.
  const auto put = [&](const std::string& name, const std::string& bytes, const char* updated) {
    return friendCloud.PutFile(kSharedFolder + "/" + name, bytes, updated);
  };
  ASSERT_FALSE(put(kInnerFile, inner, "20261201120500").empty());
  ASSERT_FALSE(put(kInnerPicture, PngBytes(600, 300, kOrange), "20261201120400").empty());
  ASSERT_FALSE(put(kSecondPicture, PngBytes(600, 300, kBlue), "20261201120300").empty());
  const std::string videoId = put(kInnerVideo, FileBytes(MEDIA_DATA_DIR "/clip.mp4"), "20261201120200");
  ASSERT_FALSE(videoId.empty());
  const std::string songId = put(kInnerSong, FileBytes(MEDIA_DATA_DIR "/tone.mp3"), "20261201120100");
  ASSERT_FALSE(songId.empty());
  const std::string sharedFile = SeededBytes(5000, 12);
  const std::string fileId = friendCloud.PutFile(kSharedFile, sharedFile);
  ASSERT_FALSE(fileId.empty());
  ASSERT_TRUE(Invite(kSharedFolder, Service().DemoAccount()));
  ASSERT_TRUE(Invite(kSharedFile, Service().DemoAccount()));

  OpenFiles();
  const std::string downloads = local_.File("共享 下载 %_1");
  std::filesystem::create_directories(downloads);
  ASSERT_TRUE(SetDownloadFolder(downloads));
  OpenShareTab();
  ASSERT_FALSE(WaitForRows("received", 2).empty()) << "the received shares were not listed";
  const std::optional<Rect> badge = ShareElement("NewRecNumStatic");
  ASSERT_TRUE(badge);
  EXPECT_FALSE(ShotWhen("received-badge", [&](const ScreenPicture& picture) {
                 return picture.Share(*badge, Near({0xE5, 0x48, 0x4D}, 30)) > 0.2;
               }).empty())
      << "no new-share badge";

  // The folder opens on Enter and lists its file, which downloads byte for byte from the
  // context menu.
  ASSERT_TRUE(OpenItem("共享", "open-folder", true)) << "the shared folder was not found";
  ASSERT_FALSE(WaitForRows("folder", 5).empty()) << "the shared folder did not list its files";
  const std::optional<Rect> innerMark = SelectByName("笔记", "inner-selected");
  ASSERT_TRUE(innerMark);
  ASSERT_TRUE(ChooseFromContextMenu(innerMark->left + 60, innerMark->CenterY(), "ShareRecMenu", "下载",
                                    {"转存", "退出共享", "粘贴", "上传", "从云端导入", "新建文件夹", "刷新"},
                                    "inner-menu", "ShareSkin"));
  EXPECT_TRUE(WaitForLocalFile(downloads + "/" + kInnerFile, inner, kBound)) << "the download did not arrive";

  // The folder's picture opens in the photo preview over the screen, its strip showing the
  // folder's two pictures as small ones; Esc closes it.
  const std::vector<std::string> before = Screen().VisibleWindowIds();
  ASSERT_TRUE(OpenItem("照片", "open-picture", true));
  ASSERT_TRUE(Screen().WaitForNewWindow(before, [](const WindowBox& w) { return w.width >= 1280; }, kBound))
      << "no photo preview for the shared picture";
  EXPECT_FALSE(ShotWhen("shared-picture", [](const ScreenPicture& picture) {
                 return picture.Share(Rect{340, 197, 940, 497}, Near(kOrange, 40)) > 0.8;
               }).empty())
      << "the shared picture is not shown";
  const auto bluish = [](const Rgb& c) { return c.b > c.r + 60 && c.b > c.g + 30; };
  EXPECT_FALSE(ShotWhen("shared-strip", [&](const ScreenPicture& picture) {
                 return picture.Share(kChosenCell, Near(kOrange, 40)) > 0.3 && picture.Share(kNextCell, bluish) > 0.3;
               }).empty())
      << "the strip does not show the folder's pictures";
  // Its delete button (the fourth slot of a received share's tool bar) deletes the picture
  // at the service after the question; the preview goes on with the next one, and the
  // folder's listing loses it.
  ASSERT_TRUE(Screen().OpenWindow([&] { Screen().Click(kDeleteSlotX, kDeleteSlotY); }, "^删除$", {}, kBound))
      << "deleting asked nothing";
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitUntil([&] { return friendCloud.Tree().count(kSharedFolder + "/" + kInnerPicture) == 0; }, kBound))
      << "the shared picture was not deleted at the service";
  EXPECT_FALSE(ShotWhen("picture-deleted", [](const ScreenPicture& picture) {
                 return picture.Share(Rect{340, 197, 940, 497}, Near(kBlue, 40)) > 0.8;
               }).empty())
      << "the preview did not go on with the next picture";
  Screen().Key({"Escape"});
  EXPECT_TRUE(WaitUntil([&] { return Screen().Windows("^图片预览$").empty(); })) << "Esc did not close the preview";
  EXPECT_FALSE(WaitForRows("picture-gone", 4).empty()) << "the deleted picture is still listed";

  // The folder's video plays in the video player, fetched from the service.
  ASSERT_TRUE(OpenItem("影片", "open-video", true));
  const auto video = Screen().WaitForWindow("^影片 4%_c\\.mp4$", {}, kBound);
  EXPECT_TRUE(video) << "no video player for the shared video";
  EXPECT_TRUE(WaitUntil([&] { return Requested("/media/" + videoId); }, kBound)) << "the video was not fetched";
  Shot("shared-video");
  if (video) Screen().Click(video->x + video->width - 23, video->y + 17);  // its close button
  EXPECT_TRUE(WaitUntil([&] { return Screen().Windows("^影片 4%_c\\.mp4$").empty(); })) << "the player did not close";

  // The folder's song plays in the music player, fetched from the service; its close button
  // (the top-right corner) stops it.
  ASSERT_TRUE(OpenItem("音乐", "open-song", true));
  const auto song = Screen().WaitForWindow("^音乐 6%_e\\.mp3$", {}, kBound);
  EXPECT_TRUE(song) << "no music player for the shared song";
  EXPECT_TRUE(WaitUntil([&] { return Requested("/media/" + songId); }, kBound)) << "the song was not fetched";
  Shot("shared-song");
  if (song) Screen().Click(song->x + song->width - 9, song->y + 10);
  EXPECT_TRUE(WaitUntil([&] { return Screen().Windows("^音乐 6%_e\\.mp3$").empty(); })) << "the music player stayed";

  // Back at the root, the shared file downloads with "下载" and is then left: gone at the
  // service and in the page.
  ClickShare("HomePageBtn");
  ASSERT_FALSE(WaitForRows("root-again", 2).empty());
  ASSERT_TRUE(SelectByName("报告", "file-selected"));
  ClickShare("DownLoadBtn");
  EXPECT_TRUE(WaitForLocalFile(downloads + "/" + kSharedFile, sharedFile, kBound)) << "the shared file did not arrive";
  ASSERT_TRUE(SelectByName("报告", "file-selected-again"));
  ASSERT_TRUE(Confirm("退出共享", "leave-question", [&] { ClickShare("ExitShareBtn"); }));
  EXPECT_TRUE(WaitUntil([&] {
    return !Has(Shares(Service().DemoAccount(), false), fileId);
  }, kBound)) << "the service still lists the left share";
  EXPECT_FALSE(WaitForRows("after-leave", 1).empty()) << "the left share is still listed";
  EXPECT_TRUE(Has(Shares(Service().DemoAccount(), false), folderId));
}

// The sent tab: a suite apart from the received shares, each suite within its time under
// load.
class SentShareTabJourney : public ShareTabsJourney {};

TEST_F(SentShareTabJourney, SentShareCancelledAndARefusedCancelReported) {
  const std::string sentId = DemoCloud().MakeFolder(kSentFolder);
  ASSERT_FALSE(sentId.empty());
  const std::string contacts = R"({"groups": [{"groupId": "1", "groupName": "朋友"}], "items": [
      {"contactId": 1, "name": "李四", "groups": [1], "mobile": [")" + Service().DemoAccount2() + R"("]}]})";
  ASSERT_EQ(Service().Hook("contacts", "account=" + Service().DemoAccount(), contacts), "ok");
  OpenFiles();

  // Shared from the file manager: right-click, "分享", the contact ticked, "共享".
  const std::optional<Rect> mark = SelectByName("发出", "sent-folder-selected");
  ASSERT_TRUE(mark);
  const std::vector<std::string> before = Screen().VisibleWindowIds();
  ASSERT_TRUE(ChooseFromContextMenu(mark->left + 60, mark->CenterY(), "DocOneMenu-Open", "分享",
                                    {"打开所在位置", "粘贴"}, "share-menu"));
  const std::optional<WindowBox> dialog = Screen().WaitForNewWindow(
      before, [&](const WindowBox& w) { return w.title == "共享 \"" + kSentFolder + "\""; }, 30s);
  ASSERT_TRUE(dialog) << "no folder-sharing dialog";
  const auto inDialog = [&](const std::string& element) {
    const std::optional<Rect> rect = FormElement("DocSkin", "DocShareDUI", element);
    return rect ? std::optional<Rect>(rect->Offset(dialog->x, dialog->y)) : std::nullopt;
  };
  ClickElement(inDialog("ListBtn"));
  const std::optional<Rect> tree = inDialog("FriendListHwndObj");
  ASSERT_TRUE(tree);
  const int rowY = tree->top + 1 + 25 + 12;
  const int rowX = tree->left + 1 + 100;
  ASSERT_FALSE(ShotWhen("contacts", [&](const ScreenPicture& picture) {
                 return picture.Share({rowX - 55, rowY - 8, rowX + 40, rowY + 8},
                                      [](const Rgb& c) { return c.r < 120 && c.g < 120 && c.b < 120; }) > 0.02;
               }).empty());
  Screen().Click(rowX, rowY);
  ClickElement(inDialog("OKBtn"));
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows("^共享 ").empty(); }, 30s));
  ASSERT_TRUE(WaitUntil([&] { return Has(Shares(Service().DemoAccount(), true), sentId); },
                        kBound));

  // The sent tab lists it.
  OpenShareTab();
  ClickShare("SentRadioBox");
  ASSERT_FALSE(WaitForRows("sent", 1).empty()) << "the sent share was not listed";
  // The view-style button shows the list's picture while the tab paints its list.
  const std::optional<Rect> viewButton = ShareElement("ViewChangeBtn");
  ASSERT_TRUE(viewButton);
  EXPECT_TRUE(ShowsPicture(Shot("sent-view-button"), *viewButton, "ViewList"));

  // A cancel the service refuses keeps it listed and says so.
  support::EmulatorFault refuse = support::EmulatorFault::Code(kSharePath, 200000500).Root("cancelShare");
  ASSERT_TRUE(Service().AddFault(refuse));
  ASSERT_TRUE(SelectByName("发出", "sent-selected"));
  ASSERT_TRUE(Confirm("取消共享", "cancel-question", [&] { ClickShare("CancelShareBtn"); }));
  ASSERT_TRUE(Confirm("Tessaly管家提示", "cancel-refused")) << "the refused cancel was not reported";
  EXPECT_FALSE(WaitForRows("still-listed", 1).empty());
  EXPECT_TRUE(Has(Shares(Service().DemoAccount(), true), sentId));

  // Without the fault the cancel ends the share at the service and in the page.
  ASSERT_TRUE(Service().Reset());
  ASSERT_TRUE(SelectByName("发出", "sent-selected-again"));
  ASSERT_TRUE(Confirm("取消共享", "cancel-again", [&] { ClickShare("CancelShareBtn"); }));
  EXPECT_TRUE(WaitUntil([&] { return !Has(Shares(Service().DemoAccount(), true), sentId); },
                        kBound)) << "the service still lists the cancelled share";
  EXPECT_FALSE(WaitForRows("cancelled", 0).empty()) << "the cancelled share is still listed";
}

}  // namespace journey
