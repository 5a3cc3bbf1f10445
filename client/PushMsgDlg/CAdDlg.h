#pragma once

#include <vector>

#include "PushMsgDlg/CPushMsgList.h"
#include "PushMsgDlg/IPushHost.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The push message pop-up on the form "AdDUI": one message at a time with its title and
// text, arrows to page, a link that opens the message's page and a close button. Closing
// goes through the main window (4951), which destroys the pop-up. A topmost tool window
// without owner. GUI thread only; the host outlives the pop-up.
class CAdDlg : public plat::ui::Dialog {
 public:
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 185;

  explicit CAdDlg(IPushHost& host);
  ~CAdDlg() override;
  CAdDlg(const CAdDlg&) = delete;
  CAdDlg& operator=(const CAdDlg&) = delete;

  // Creates the window (hidden); false without the skin or its form "AdDUI".
  bool Create();
  // Topmost and shown in the bottom-right corner of the work area.
  void ShowAtCorner();
  // Appends the messages and shows the texts and arrows again.
  void AddMessages(const std::vector<tagPushMsgInfo>& messages);
  const CPushMsgList& Messages() const { return list_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnCancel() override;

 private:
  void OnControlClick(plat::skin::CtrlBase* control);
  void OpenShown();
  void Refresh();
  void PostClose();
  void ForgetForm();

  IPushHost& host_;
  CPushMsgList list_;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* caption_ = nullptr;
  plat::skin::CtrlBase* title_ = nullptr;
  plat::skin::CtrlBase* text_ = nullptr;
  plat::skin::CtrlBase* open_ = nullptr;
  plat::skin::CtrlBase* prev_ = nullptr;
  plat::skin::CtrlBase* next_ = nullptr;
};
