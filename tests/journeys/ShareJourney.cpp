// Sharing a folder with the second demo account picked from the contact tree, making a
// share link with its extraction code and copying it, and sending the link by SMS and
// e-mail, from the file view's right-click menu; the emulator holds each outcome.
#include <regex>

#include "FileViewJourney.h"
#include "SkinForm.h"

namespace journey {
namespace {

const std::string kShared = "共享 旅程";
// Names that a UTF-16 count and a character count measure differently.
const std::string kWideFolder = "宽\U0001F4C1 相册 \U00020000 e\u0301";
const std::string kWideFile = "阔\U0001F600 \U0002A6A5 e\u0301te\u0301.txt";
// Two addresses pasted at once: 9 characters but 11 UTF-16 units, told from typing as a
// paste only by the units.
const std::string kWideAddress1 = "\U0001F600@ab";
const std::string kWideAddress2 = "\U00020000@cd";
const std::vector<std::string> kHiddenForOneItem = {"打开所在位置", "粘贴"};
constexpr auto kDialogBound = 30s;

class ShareJourney : public FileViewJourney {
 protected:
  void SetUp() override {
    FileViewJourney::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_FALSE(DemoCloud().MakeFolder(kShared).empty());
  }

  // Right-clicks the item whose name begins so and picks the entry; the dialog that comes up.
  std::optional<WindowBox> OpenDialog(const std::string& beginning, const std::string& entry, const std::string& title,
                                      const std::string& step) {
    const std::optional<Rect> mark = SelectByName(beginning, step + "-selected");
    if (!mark) return std::nullopt;
    const std::vector<std::string> before = Screen().VisibleWindowIds();
    if (!ChooseFromContextMenu(mark->left + 60, mark->CenterY(), "DocOneMenu-Open", entry, kHiddenForOneItem,
                               step + "-menu")) {
      return std::nullopt;
    }
    return Screen().WaitForNewWindow(before, [&](const WindowBox& w) { return w.title == title; }, kDialogBound);
  }

  void ClickIn(const WindowBox& dialog, const std::string& form, const std::string& element) {
    const std::optional<Rect> rect = FormElement("DocSkin", form, element);
    ASSERT_TRUE(rect) << element;
    Screen().Click(dialog.x + rect->CenterX(), dialog.y + rect->CenterY());
  }

  // In the folder-sharing dialog: opens the contact pop-up and ticks the second demo account
  // among the demo account's contacts. Without a contact history the tree starts with the
  // group "家人", whose first contact, the second row (25 pixels high each, inside the
  // pop-up's frame of one pixel), is the second demo account. False when no contact showed.
  bool TickSecondAccount(const WindowBox& dialog) {
    ClickIn(dialog, "DocShareDUI", "ListBtn");
    const std::optional<Rect> tree = FormElement("DocSkin", "DocShareDUI", "FriendListHwndObj");
    if (!tree) return false;
    const int rowY = dialog.y + tree->top + 1 + 25 + 12;
    const int rowX = dialog.x + tree->left + 1 + 100;
    const Rect name{rowX - 55, rowY - 8, rowX + 40, rowY + 8};
    if (ShotWhen("contacts-loaded", [&](const ScreenPicture& picture) {
          return picture.Share(name, [](const Rgb& c) { return c.r < 120 && c.g < 120 && c.b < 120; }) > 0.02;
        }).empty()) {
      return false;
    }
    Screen().Click(rowX, rowY);
    Shot("contact-ticked");
    return true;
  }

  // The second demo account's received shares as qs-share lists them.
  std::string ReceivedShares() {
    const support::ProgramRun run = Client().RunBeside(
        "qs-share", {Service().DemoAccount2(), Service().DemoPassword2(), "shares", "received"});
    return run.output;
  }

  // Clicks "复制链接及密码" until the clipboard holds the link made for the dialog and its
  // code; false when no link came.
  bool CopyLink(const WindowBox& dialog, std::string* copied) {
    const std::regex expected("https?://\\S+/l/[0-9a-f]+  提取密码：[0-9a-f]{4}");
    return WaitUntil([&] {
      ClickIn(dialog, "ShareLinkDUI", "CopyButton");
      *copied = Screen().Clipboard("UTF8_STRING");
      return std::regex_match(*copied, expected);
    }, 60s);
  }
};

}  // namespace

// Right-click the folder, "分享", open the contact pop-up, tick the second demo account among
// the demo account's contacts in the tree, "共享": the emulator holds the share and the
// second account's received shares list the folder.
TEST_F(ShareJourney, SharesAFolderWithAContactFromTheTree) {
  OpenFiles();
  const std::optional<WindowBox> dialog = OpenDialog("共享", "分享", "共享 \"" + kShared + "\"", "share");
  ASSERT_TRUE(dialog) << "no folder-sharing dialog";
  ASSERT_TRUE(TickSecondAccount(*dialog)) << "the contact tree showed no contacts";
  ClickIn(*dialog, "DocShareDUI", "OKBtn");
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows("^共享 ").empty(); }, kDialogBound)) << "the dialog stayed";
  std::string received;
  EXPECT_TRUE(WaitUntil([&] { return (received = ReceivedShares()).find(kShared) != std::string::npos; }, 60s))
      << "account 2 received no share:\n" << received;
}

// Right-click the folder, "外链分享": a link with an extraction code is made; "复制链接及密码"
// puts "URL, two blanks, 提取密码：code" on the clipboard. On the second tab a number and an
// address are typed and "发送" sends the link: the emulator records an SMS and an e-mail.
TEST_F(ShareJourney, MakesACopiesAndSendsAShareLink) {
  OpenFiles();
  const std::optional<WindowBox> dialog = OpenDialog("共享", "外链分享", "分享 " + kShared, "link");
  ASSERT_TRUE(dialog) << "no share-link dialog";
  std::string copied;
  EXPECT_TRUE(CopyLink(*dialog, &copied)) << "copied: " << copied;
  Shot("link-copied");

  ClickIn(*dialog, "ShareLinkDUI", "MailTab");
  ClickIn(*dialog, "ShareLinkDUI", "SenderEdit");
  Screen().Type("13900001234,");
  Screen().Type("friend@mail.example;");
  Shot("recipients");
  // The two entries leave no room for the field in their row: it wraps, and the box grows
  // by a row, moving "发送" 24 pixels down.
  const std::optional<Rect> send = FormElement("DocSkin", "ShareLinkDUI", "SendBtn");
  ASSERT_TRUE(send);
  Screen().Click(dialog->x + send->CenterX(), dialog->y + send->CenterY() + 24);
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows("^分享 ").empty(); }, kDialogBound)) << "the dialog stayed";
  const std::string notices = Service().GetHook("notify");
  EXPECT_NE(notices.find("kind=\"sms\""), std::string::npos) << notices;
  EXPECT_NE(notices.find(">13900001234<"), std::string::npos) << notices;
  EXPECT_NE(notices.find("kind=\"email\""), std::string::npos) << notices;
  EXPECT_NE(notices.find(">friend@mail.example<"), std::string::npos) << notices;
}

// A folder and a file named with emoji, plane-2 CJK and combining marks: the folder's
// sharing dialog is titled with its whole name, and the second account's received shares
// list it byte for byte; the file's share-link dialog is titled so too, its notice preview
// shows the name, and its link goes to two addresses of emoji and plane-2 CJK pasted at once,
// which the emulator records byte for byte.
TEST_F(ShareJourney, SharesWideNamesWhole) {
  ASSERT_FALSE(DemoCloud().MakeFolder(kWideFolder).empty());
  ASSERT_FALSE(DemoCloud().PutFile(kWideFile, "宽\n").empty());
  OpenFiles();
  const std::optional<WindowBox> share = OpenDialog("宽", "分享", "共享 \"" + kWideFolder + "\"", "wide-share");
  ASSERT_TRUE(share) << "no folder-sharing dialog titled with the whole name";
  ASSERT_TRUE(TickSecondAccount(*share)) << "the contact tree showed no contacts";
  ClickIn(*share, "DocShareDUI", "OKBtn");
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows("^共享 ").empty(); }, kDialogBound)) << "the dialog stayed";
  std::string received;
  EXPECT_TRUE(WaitUntil([&] { return (received = ReceivedShares()).find(kWideFolder) != std::string::npos; }, 60s))
      << "account 2 received no share of that name:\n" << received;

  const std::optional<WindowBox> link = OpenDialog("阔", "外链分享", "分享 " + kWideFile, "wide-link");
  ASSERT_TRUE(link) << "no share-link dialog titled with the whole name";
  std::string copied;
  ASSERT_TRUE(CopyLink(*link, &copied)) << "copied: " << copied;
  ClickIn(*link, "ShareLinkDUI", "MailTab");
  ASSERT_TRUE(Screen().OfferClipboard("UTF8_STRING", kWideAddress1 + ";" + kWideAddress2));
  ClickIn(*link, "ShareLinkDUI", "SenderEdit");
  Screen().Key({"ctrl+v"});
  Shot("wide-notice");
  ClickIn(*link, "ShareLinkDUI", "SendBtn");
  ASSERT_TRUE(WaitUntil([&] { return Screen().Windows("^分享 ").empty(); }, kDialogBound)) << "the dialog stayed";
  const std::string notices = Service().GetHook("notify");
  EXPECT_NE(notices.find(">" + kWideAddress1 + "<"), std::string::npos) << notices;
  EXPECT_NE(notices.find(">" + kWideAddress2 + "<"), std::string::npos) << notices;
}

}  // namespace journey
