#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <string>

#include "ShareDialogFixture.h"
#include "ShareDialogs/CRecipientCtrl.h"
#include "ShareDialogs/CShareFriendDlg.h"
#include "ShareDialogs/CShareLinkDlg.h"
#include "ShareDialogs/ContactHistory.h"
#include "ShareDialogs/ShareForm.h"
#include "plat/Text.h"
#include "QuorelSdk/SdkShare.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"
#include "support/WideNames.h"

namespace sharetest {

namespace {

class ShareLinkDlgTest : public ShareDialogTest {
 protected:
  // The notice records of the emulator.
  static std::string Notices() { return emulator_->GetHook("notify"); }
};

}  // namespace

// A new link is made with its extraction code; copying gives the address, two blanks and
// "提取密码：" with the code; removing the code and copying again gives the address alone.
TEST_F(ShareLinkDlgTest, MakesALinkAndCopiesItWithItsCode) {
  const std::wstring folder = MakeFolder("链接 分享");
  CShareLinkDlg dialog(Parts(), nullptr);
  dialog.m_strItemId = folder;
  dialog.m_strFileName = L"链接 分享";
  dialog.m_bIsFolder = true;
  std::wstring url, code, copied, copiedBare, copyCaption;
  bool copiedShown = false;
  const long long result = Run([&] { return dialog.DoModal(); }, [&] {
    support::PumpUntil([&] { return !dialog.m_strLinkUrl.empty(); }, 20000);
    url = ShareForm::Text(Control(L"LinkStatic"));
    code = ShareForm::Text(Control(L"ExtractPaswordEditCtrl"));
    copyCaption = ShareForm::Text(Control(L"CopyButton"));
    ClickOn(dialog, L"CopyButton");
    copied = host_.clipboard;
    copiedShown = ShareForm::Visible(Control(L"CopySuccessStatic"));
    Screenshot(dialog, "share_link_dialog.png");
    ClickOn(dialog, L"CreateExtractPaswordButtonButton");
    support::PumpUntil([&] { return dialog.m_strExtractCode.empty(); }, 20000);
    ClickOn(dialog, L"CopyButton");
    copiedBare = host_.clipboard;
    ClickOn(dialog, L"LinkStatic");
    ClickOn(dialog, L"CloseBtn");
  });
  EXPECT_EQ(result, 2);
  ASSERT_FALSE(url.empty());
  EXPECT_EQ(code.size(), 4u);
  EXPECT_EQ(copyCaption, L"复制链接及密码");
  EXPECT_EQ(copied, url + L"  提取密码：" + code);
  EXPECT_TRUE(copiedShown);
  EXPECT_EQ(copiedBare, url + L"  ");
  EXPECT_EQ(host_.opened, (std::vector<std::wstring>{url}));
}

// An existing link shows its code; deleting it after the question ends with IDOK.
TEST_F(ShareLinkDlgTest, DeletesAnExistingLink) {
  const std::wstring folder = MakeFolder("旧链接");
  tagGetOutLinkParam param;
  param.account = host_.account;
  param.caIDLst = {folder};
  param.encrypt = 1;
  tagGetOutLinkRet made;
  ASSERT_EQ(GetOutLink(param, made, nullptr, nullptr), 0);
  ASSERT_EQ(made.getOutLinkResSet.size(), 1u);
  CShareLinkDlg dialog(Parts(), nullptr);
  dialog.m_strFileName = L"旧链接";
  dialog.m_strLinkId = made.getOutLinkResSet[0].linkID;
  dialog.m_strLinkUrl = made.getOutLinkResSet[0].linkUrl;
  dialog.m_strExtractCode = made.getOutLinkResSet[0].passwd;
  std::wstring toggle;
  bool deleteShown = false;
  const long long result = Run([&] { return dialog.DoModal(); }, [&] {
    toggle = ShareForm::Text(Control(L"CreateExtractPaswordButtonButton"));
    deleteShown = ShareForm::Visible(Control(L"DeleteLinkButton"));
    ClickOn(dialog, L"DeleteLinkButton");
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(toggle, L"取消提取密码");
  EXPECT_TRUE(deleteShown);
  tagDelOutLinkParam again;
  again.account = host_.account;
  again.linkIDs = {dialog.m_strLinkId};
  tagDelOutLinkRet gone;
  EXPECT_NE(DelOutLink(again, gone, nullptr, nullptr), 0);
}

// The notice tab: a typed number and a typed address become entries, a contact ticked in the
// pop-up a third; the own number is refused until removed; "发送" sends the SMS and the
// e-mail, the emulator records every recipient, the histories are written and the dialog ends.
TEST_F(ShareLinkDlgTest, SendsTheLinkBySmsAndEmail) {
  const std::wstring folder = MakeFolder("通知");
  CShareLinkDlg dialog(Parts(), nullptr);
  dialog.m_strItemId = folder;
  dialog.m_strFileName = L"通知";
  dialog.m_bIsFolder = true;
  std::wstring ownError;
  std::size_t entries = 0;
  const long long result = Run([&] { return dialog.DoModal(); }, [&] {
    support::PumpUntil([&] { return !dialog.m_strLinkUrl.empty(); }, 20000);
    ClickOn(dialog, L"MailTab");
    TypeInto(dialog, L"SenderEdit", L"13900000002,");
    TypeInto(dialog, L"SenderEdit", L"friend@mail.example;");
    ClickOn(dialog, L"ContactBtn");
    CUserTreeCtrl& tree = dialog.Popup()->Tree();
    const plat::ui::RECT row = tree.RowRect(kRowContact, 1, plat::FromUtf8(emulator_->DemoAccount2()));
    ClickAt(tree, plat::skin::DuiRect{row.left, row.top, row.left + 40, row.bottom});
    TypeInto(dialog, L"SenderEdit", plat::FromUtf8(emulator_->DemoAccount()) + L",");
    ownError = ShareForm::Text(Control(L"ErrorStatic"));
    Screenshot(dialog, "share_link_dialog_notice.png");
    ClickOn(dialog, L"SendBtn");
    const tagRecipientEntry& own = dialog.Recipients().Entries().back();
    ClickAt(dialog, ShareForm::Rect(own.closeButton));
    entries = dialog.Recipients().Entries().size();
    ClickOn(dialog, L"SendBtn");
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(ownError, L"不能分享给自己");
  EXPECT_EQ(entries, 3u);
  const std::string notices = Notices();
  EXPECT_NE(notices.find("kind=\"sms\""), std::string::npos) << notices;
  EXPECT_NE(notices.find(">13900000002<"), std::string::npos) << notices;
  EXPECT_NE(notices.find(">" + emulator_->DemoAccount2() + "<"), std::string::npos) << notices;
  EXPECT_NE(notices.find("kind=\"email\""), std::string::npos) << notices;
  EXPECT_NE(notices.find(">friend@mail.example<"), std::string::npos) << notices;
  EXPECT_EQ(history::Read(settings_, history::kShareLinkSection, 1), plat::FromUtf8(emulator_->DemoAccount2()));
  EXPECT_EQ(history::Read(settings_, history::kContactSection, 1), plat::FromUtf8(emulator_->DemoAccount2()));
}

// The recipient field shows its hint while the box holds no recipient, none once it holds
// one and the hint again when the last one is removed; its context menu says "复制",
// "粘贴", "删除", "剪切".
TEST_F(ShareLinkDlgTest, RecipientFieldHintFollowsTheBox) {
  CShareLinkDlg dialog(Parts(), nullptr);
  dialog.m_strFileName = L"提示";
  dialog.m_strLinkId = L"0";
  dialog.m_strLinkUrl = L"https://share.example/l/0";
  QString empty, holding, emptied;
  QStringList captions;
  Run([&] { return dialog.DoModal(); }, [&] {
    ClickOn(dialog, L"MailTab");
    const plat::skin::DuiRect r = ShareForm::Rect(Control(L"SenderEdit"));
    auto* field = qobject_cast<QLineEdit*>(dialog.Widget()->childAt(QPoint(r.left + 5, (r.top + r.bottom) / 2)));
    ASSERT_NE(field, nullptr);
    empty = field->placeholderText();
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(field, &request);
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) captions << action->text();
      menu->close();
    }
    TypeInto(dialog, L"SenderEdit", L"a@b.cn;");
    holding = field->placeholderText();
    QTest::keyClick(field, Qt::Key_Backspace);
    support::PumpPosted();
    emptied = field->placeholderText();
    ClickOn(dialog, L"CloseBtn");
  });
  const QString hint = QString::fromWCharArray(CRecipientCtrl::kPlaceholder);
  EXPECT_EQ(empty, hint);
  EXPECT_TRUE(holding.isEmpty()) << holding.toStdString();
  EXPECT_EQ(emptied, hint);
  EXPECT_EQ(captions, (QStringList{"复制", "粘贴", "删除", "剪切"}));
}

// A send the service refuses keeps the dialog open with the text of the code from the
// log-in table (not the content table of share requests).
TEST_F(ShareLinkDlgTest, RefusedSendShowsTheNoticeTextOfItsCode) {
  constexpr int kRefused = 200050501;
  ASSERT_TRUE(emulator_->AddFault(
      support::EmulatorFault::Code("/lumoraApp/devapp/oxel_message.IMessage", kRefused).Root("sendNotifySMS")));
  CShareLinkDlg dialog(Parts(), nullptr);
  dialog.m_strFileName = L"通知 失败";
  dialog.m_strLinkId = L"0";
  dialog.m_strLinkUrl = L"https://share.example/l/0";
  std::wstring error;
  bool shown = false;
  const long long result = Run([&] { return dialog.DoModal(); }, [&] {
    ClickOn(dialog, L"MailTab");
    TypeInto(dialog, L"SenderEdit", L"13900000002,");
    ClickOn(dialog, L"SendBtn");
    error = ShareForm::Text(Control(L"ErrorStatic"));
    shown = ShareForm::Visible(Control(L"ErrorStatic"));
    ClickOn(dialog, L"CloseBtn");
  });
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(shown);
  EXPECT_EQ(error, L"notice code " + std::to_wstring(kRefused));
}

// The recipient box grows by a row when the entries leave no room for the field (the
// controls below move down 24 pixels) and shrinks back when Backspace in the empty field
// takes the last entry; an invalid address shows the address line.
TEST_F(ShareLinkDlgTest, RecipientBoxGrowsAndShrinks) {
  CShareLinkDlg dialog(Parts(), nullptr);
  dialog.m_strFileName = L"盒子";
  dialog.m_strLinkId = L"0";
  dialog.m_strLinkUrl = L"https://share.example/l/0";
  int sendTop = 0, grownTop = 0, shrunkTop = 0;
  std::wstring invalidError;
  Run([&] { return dialog.DoModal(); }, [&] {
    ClickOn(dialog, L"MailTab");
    sendTop = ShareForm::Layout(Control(L"SendBtn")).top;
    TypeInto(dialog, L"SenderEdit", L"a@b.cn;");
    TypeInto(dialog, L"SenderEdit", L"Someone Long <someone.with.a.long.name@mail.example>;");
    TypeInto(dialog, L"SenderEdit", L"not-an-address,");
    grownTop = ShareForm::Layout(Control(L"SendBtn")).top;
    invalidError = ShareForm::Text(Control(L"ErrorStatic"));
    Screenshot(dialog, "share_link_dialog_recipients_grown.png");
    TypeInto(dialog, L"SenderEdit", L"");
    QTest::keyClick(dialog.Widget()->focusWidget(), Qt::Key_Backspace);
    support::PumpPosted();
    QTest::keyClick(dialog.Widget()->focusWidget(), Qt::Key_Backspace);
    support::PumpPosted();
    shrunkTop = ShareForm::Layout(Control(L"SendBtn")).top;
    ClickOn(dialog, L"CloseBtn");
  });
  EXPECT_EQ(grownTop, sendTop + 24);
  EXPECT_EQ(invalidError, L"请输入正确的手机号或邮箱地址");
  EXPECT_EQ(shrunkTop, sendTop);
}

// A folder named with emoji, plane-2 CJK and combining marks gets its link and its name
// whole in the notice preview; a pasted list is told from typing by its UTF-16 length (13
// units, 7 characters) and split into two entries; an address with emoji and plane-2 CJK
// reaches the service byte for byte.
TEST_F(ShareLinkDlgTest, WideNamesAndRecipients) {
  const std::wstring name = support::WideNames()[3].name;
  const std::wstring address = L"\U0001F600\U00020000@mail.example";
  CShareLinkDlg dialog(Parts(), nullptr);
  dialog.m_strItemId = MakeFolder(plat::ToUtf8(name));
  dialog.m_strFileName = name;
  dialog.m_bIsFolder = true;
  std::wstring preview;
  std::vector<std::wstring> pasted;
  const long long result = Run([&] { return dialog.DoModal(); }, [&] {
    support::PumpUntil([&] { return !dialog.m_strLinkUrl.empty(); }, 20000);
    ClickOn(dialog, L"MailTab");
    preview = ShareForm::Text(Control(L"ContentEdit"));
    PasteInto(dialog, L"SenderEdit", L"\U0001F600\U0001F600\U0001F600,\U0001F600\U0001F600\U0001F600");
    for (const tagRecipientEntry& entry : dialog.Recipients().Entries()) pasted.push_back(entry.address);
    Screenshot(dialog, "dbg1.png");
    for (std::size_t i = 0; i < pasted.size(); ++i) {
      QTest::keyClick(dialog.Widget()->focusWidget(), Qt::Key_Backspace);
      support::PumpPosted();
    }
    Screenshot(dialog, "dbg2.png");
    fprintf(stderr, "after backspace: %zu edit=%s\n", dialog.Recipients().Entries().size(), plat::ToUtf8(ShareForm::Text(Control(L"SenderEdit"))).c_str());
    TypeInto(dialog, L"SenderEdit", address + L";");
    for (const tagRecipientEntry& entry : dialog.Recipients().Entries()) fprintf(stderr, "entry %s label=%s\n", plat::ToUtf8(entry.address).c_str(), plat::ToUtf8(entry.text).c_str());
    Screenshot(dialog, "share_link_dialog_wide_names.png");
    ClickOn(dialog, L"SendBtn");
  });
  EXPECT_EQ(result, 2);
  EXPECT_NE(preview.find(L"“" + name + L"”"), std::wstring::npos) << plat::ToUtf8(preview);
  EXPECT_EQ(pasted, (std::vector<std::wstring>{L"\U0001F600\U0001F600\U0001F600", L"\U0001F600\U0001F600\U0001F600"}));
  const std::string notices = Notices();
  EXPECT_NE(notices.find(">" + plat::ToUtf8(address) + "<"), std::string::npos) << notices;
}

}  // namespace sharetest
