#include <gtest/gtest.h>

#include <string>

#include "QuorelSdk/SdkShare.h"
#include "ShareDialogFixture.h"
#include "ShareDialogs/CShareFileDlg.h"
#include "ShareDialogs/CShareFriendDlg.h"
#include "ShareDialogs/ContactHistory.h"
#include "ShareDialogs/ShareForm.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"

namespace sharetest {

namespace {

class ShareFileDlgTest : public ShareDialogTest {
 protected:
  // The members of the folder's share as the service lists them for the sharer.
  static std::vector<std::wstring> ServiceMembers(const std::wstring& folder) {
    tagGetShareInfoReq request;
    request.account = plat::FromUtf8(emulator_->DemoAccount());
    request.shareRscIDList.push_back(tagShareRscID{folder, L"2", L""});
    tagGetShareInfoRsp reply;
    std::vector<std::wstring> members;
    if (GetShareInfo(request, reply, nullptr, nullptr) != 0 || reply.shareInfoList.empty()) return members;
    for (const tagShareeInfo& sharee : reply.shareInfoList.front().shareeInfoList) members.push_back(sharee.sharee);
    return members;
  }
  std::wstring Second() const { return plat::FromUtf8(emulator_->DemoAccount2()); }
};

}  // namespace

// The contact pop-up opens from "ListBtn"; ticking the second demo account adds it as a
// member; OK invites it: the service lists it as a member, the item is recorded shared and
// the number starts the contact history.
TEST_F(ShareFileDlgTest, SharesWithAContactTickedInTheTree) {
  const std::wstring folder = MakeFolder("共享 给李四");
  ASSERT_FALSE(folder.empty());
  CShareFileDlg dialog(Parts(), nullptr);
  dialog.SetItem(folder, L"共享 给李四", true, false);
  bool popupShown = false;
  std::vector<std::wstring> members;
  const long long result = Run([&] { return dialog.DoModal(); }, [&] {
    ClickOn(dialog, L"ListBtn");
    popupShown = plat::ui::IsWindowVisible(dialog.Popup()->GetSafeHwnd()) != 0;
    CUserTreeCtrl& tree = dialog.Popup()->Tree();
    const plat::ui::RECT row = tree.RowRect(kRowContact, 1, Second());
    ClickAt(tree, plat::skin::DuiRect{row.left, row.top, row.left + 40, row.bottom});
    for (const tagContactItem& member : dialog.Members()) members.push_back(member.number);
    Screenshot(dialog, "share_file_dialog_contact_ticked.png");
    ClickOn(dialog, L"OKBtn");
  });
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(popupShown);
  EXPECT_EQ(members, (std::vector<std::wstring>{Second()}));
  EXPECT_EQ(ServiceMembers(folder), (std::vector<std::wstring>{Second()}));
  EXPECT_EQ(cache_.shared, (std::vector<std::pair<std::wstring, bool>>{{folder, true}}));
  EXPECT_EQ(host_.sharedChanges.size(), 1u);
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(history::Read(settings_, history::kContactSection, 1), Second());
}

// A number with a trailing comma gives the number and an empty invalid member; the own
// number is invalid too and says so; OK shows the invalid-member line and sends nothing
// until the invalid rows are removed.
TEST_F(ShareFileDlgTest, InvalidMembersBlockTheConfirmation) {
  const std::wstring folder = MakeFolder("无效成员");
  CShareFileDlg dialog(Parts(), nullptr);
  dialog.SetItem(folder, L"无效成员", true, false);
  int invalid = 0, afterRemoval = 0;
  bool errorShown = false, errorAfter = true;
  std::wstring ownText;
  Run([&] { return dialog.DoModal(); }, [&] {
    TypeInto(dialog, L"MobileEditCtrl", L"13900000001,");
    ClickOn(dialog, L"AddBtn");
    TypeInto(dialog, L"MobileEditCtrl", plat::FromUtf8(emulator_->DemoAccount()));
    ClickOn(dialog, L"AddBtn");
    invalid = dialog.InvalidCount();
    ownText = ShareForm::Text(ShareForm::InRow(Control(L"ShareListView"), 2, L"UserNameStaticEr"));
    ClickOn(dialog, L"OKBtn");
    errorShown = ShareForm::Visible(Control(L"ErrorStatic"));
    Screenshot(dialog, "share_file_dialog_invalid.png");
    ClickInRow(dialog, L"ShareListView", 2, L"CancelBtn");
    ClickInRow(dialog, L"ShareListView", 1, L"CancelBtn");
    afterRemoval = dialog.InvalidCount();
    errorAfter = ShareForm::Visible(Control(L"ErrorStatic"));
    ClickOn(dialog, L"CancelBtn");
  });
  EXPECT_EQ(invalid, 2);
  EXPECT_EQ(ownText, plat::FromUtf8(emulator_->DemoAccount()) + L"（不能共享给自己）");
  EXPECT_TRUE(errorShown);
  EXPECT_EQ(afterRemoval, 0);
  EXPECT_FALSE(errorAfter);
  EXPECT_TRUE(ServiceMembers(folder).empty());
}

// More than 200 typed numbers add nothing and show the notice.
TEST_F(ShareFileDlgTest, TooManyTypedNumbersAddNothing) {
  CShareFileDlg dialog(Parts(), nullptr);
  dialog.SetItem(MakeFolder("太多"), L"太多", true, false);
  std::wstring numbers;
  for (int i = 0; i < 201; ++i) numbers += (i ? L"," : L"") + std::to_wstring(i);
  std::size_t rows = 99;
  Run([&] { return dialog.DoModal(); }, [&] {
    TypeInto(dialog, L"MobileEditCtrl", numbers);
    ClickOn(dialog, L"AddBtn");
    rows = dialog.Members().size();
    ClickOn(dialog, L"CloseBtn");
  });
  EXPECT_EQ(rows, 0u);
  EXPECT_EQ(host_.boxes, (std::vector<std::wstring>{L"成员人数超过200，请重新输入"}));
}

// Manage mode loads the members from the service; emptying the list asks before the whole
// share is cancelled: a closed question keeps the dialog, OK cancels the share and records
// the item unshared.
TEST_F(ShareFileDlgTest, ManageModeLoadsMembersAndCancelsTheShare) {
  const std::wstring folder = MakeFolder("成员管理");
  {
    CShareFileDlg share(Parts(), nullptr);
    share.SetItem(folder, L"成员管理", true, false);
    Run([&] { return share.DoModal(); }, [&] {
      TypeInto(share, L"MobileEditCtrl", Second());
      ClickOn(share, L"AddBtn");
      ClickOn(share, L"OKBtn");
    });
  }
  ASSERT_EQ(ServiceMembers(folder).size(), 1u);
  CShareFileDlg dialog(Parts(), nullptr);
  dialog.SetItem(folder, L"成员管理", true, true);
  std::vector<std::wstring> loaded;
  bool openAfterClose = false;
  host_.answers = {2, 1};
  Run([&] { return dialog.DoModal(); }, [&] {
    support::PumpUntil([&] { return !dialog.Members().empty(); }, 20000);
    for (const tagContactItem& member : dialog.Members()) loaded.push_back(member.number);
    Screenshot(dialog, "share_file_dialog_manage.png");
    ClickInRow(dialog, L"ShareListView", 0, L"CancelBtn");
    ClickOn(dialog, L"OKBtn");
    openAfterClose = plat::IsWindow(dialog.GetSafeHwnd()) != 0;
    ClickOn(dialog, L"OKBtn");
  });
  EXPECT_EQ(loaded, (std::vector<std::wstring>{Second()}));
  EXPECT_TRUE(openAfterClose);
  EXPECT_TRUE(ServiceMembers(folder).empty());
  ASSERT_FALSE(cache_.shared.empty());
  EXPECT_EQ(cache_.shared.back(), (std::pair<std::wstring, bool>{folder, false}));
}

}  // namespace sharetest
