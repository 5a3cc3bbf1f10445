/*
 * Runs the window side of the sharing dialog: creation, set-up of the skin form and pop-up, and
 * routing of control, list, contact and member-load messages to their handlers. DoModal creates
 * the window, OnCreate attaches the form, and OnInitDialog builds the pop-up and then chooses
 * between managing and sharing. A clicked control is recognised by comparing it with the form's
 * named controls. SetItem has to come before DoModal, because OnInitDialog reads the item's name
 * and mode.
 */
#include "ShareDialogs/CShareFileDlg.h"

#include "Contacts/CAddress.h"
#include "ShareDialogs/CShareFriendDlg.h"
#include "ShareDialogs/CUserTreeCtrl.h"
#include "ShareDialogs/IShareHost.h"
#include "plat/msg/Messages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr plat::ui::RECT kShareFileRect{0, 0, 460, 410};

}  // namespace

CShareFileDlg::CShareFileDlg(const ShareDialogParts& parts, plat::HWND parent) : parts_(parts), parent_(parent) {}

// Destroys the window while this class's members still exist; by the time the base destructor
// runs, messages would no longer reach the overrides here.
CShareFileDlg::~CShareFileDlg() { DestroyWindow(); }

void CShareFileDlg::SetItem(const std::wstring& id, const std::wstring& name, bool folder, bool manage) {
  itemId_ = id;
  itemName_ = name;
  folder_ = folder;
  manage_ = manage;
}

plat::ui::INT_PTR CShareFileDlg::DoModal() {
  if (!CreateEx(0, L"#32770", L"", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kShareFileRect, parent_)) return -1;
  return RunModal();
}

plat::LRESULT CShareFileDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_CLICK:
      OnClick(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case WM_DUI_EDITCHANGE:
      // A change with a non-zero lParam or a null control is swallowed without a search.
      if (wParam != 0 && lParam == 0) OnEditChange(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case WM_DUI_LISTEVENT:
      if (wParam != 0) OnListClick(*reinterpret_cast<const DuiListEvent*>(wParam));
      return 0;
    case WM_CONTACT_CHECK: {
      // The sender gives up the record: lParam holds a raw pointer that the unique_ptr frees after
      // the handler, for ticks and unticks alike.
      const std::unique_ptr<tagContactItem> item(reinterpret_cast<tagContactItem*>(lParam));
      if (item) OnContactCheck(wParam != 0, *item);
      return 1;
    }
    case WM_MEMBER_COUNT:
      // wParam is the address of an int that receives the number of rows; null is ignored.
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = static_cast<int>(members_.size());
      return 1;
    case kWmShareInfoData:
      OnShareInfoData(static_cast<int>(wParam), reinterpret_cast<const std::vector<tagShrInfo>*>(lParam));
      return 0;
    case kWmShareInfoDone:
      OnShareInfoDone(static_cast<int>(wParam));
      return 0;
    case plat::WM_HELP:
      return plat::TRUE;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

int CShareFileDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  IShareHost* host = parts_.host;
  // A missing host or form fails the creation, which is how DoModal comes to return -1.
  if (host == nullptr || !form_.Attach(host->SkinObject(), formName_, GetSafeHwnd())) return -1;
  ShareForm::SetEditMenuTexts(form_.Find(L"MobileEditCtrl"));
  return 0;
}

plat::BOOL CShareFileDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  popup_ = std::make_unique<CShareFriendDlg>([this](const std::wstring& text) { Notice(text, L"提示"); });
  const DuiRect place = ShareForm::Rect(form_.Find(L"FriendListHwndObj"));
  // The pop-up takes the rectangle of the form's placeholder control, and that control is given
  // the window only once creation has succeeded.
  if (popup_->Create(GetSafeHwnd(), plat::ui::RECT{place.left, place.top, place.right, place.bottom}, GetSafeHwnd(), 0)) {
    if (CtrlBase* holder = form_.Find(L"FriendListHwndObj")) ShareForm::Select(holder)->SetPlaceholderWindow(popup_->GetSafeHwnd());
  }
  StartContacts();
  if (manage_) {
    ShareForm::SetText(form_.Find(L"OKBtn"), L"确定");
    ShareForm::SetText(form_.Find(L"TitleStatic"), L"成员管理");
    LoadMembers();
  } else {
    ShareForm::Show(form_.Find(L"LoadingAnimate"), false);
    ShareForm::SetText(form_.Find(L"TitleStatic"), L"共享 \"" + itemName_ + L"\"");
  }
  // Reads the title back from the control, so the window caption follows whichever branch set it.
  plat::ui::SetWindowText(GetSafeHwnd(), ShareForm::Text(form_.Find(L"TitleStatic")));
  UpdateCount();
  plat::ui::CenterWindow(GetSafeHwnd(), plat::IsWindow(parent_) ? parent_ : nullptr);
  return plat::TRUE;
}

void CShareFileDlg::OnDestroy() {
  plat::KillTimer(GetSafeHwnd(), 1);
  // The records go together with the form because each stands for a row of one of its lists.
  members_.clear();
  search_.clear();
  form_.Forget();
  Dialog::OnDestroy();
}

void CShareFileDlg::OnClick(CtrlBase* control) {
  if (control == nullptr) return;
  if (control == form_.Find(L"AddBtn")) {
    AddTyped();
  } else if (control == form_.Find(L"OKBtn")) {
    Confirm();
  } else if (control == form_.Find(L"CloseBtn") || control == form_.Find(L"CancelBtn")) {
    OnCancel();
  } else if (control == form_.Find(L"ListBtn")) {
    TogglePopup();
  } else if (control == form_.Find(L"MobileEditCtrl")) {
    Search();
  } else {
    // A click on any other control counts as clicking away: it closes the pop-up and the search
    // list.
    if (popup_ && plat::ui::IsWindowVisible(popup_->GetSafeHwnd())) plat::ui::ShowWindow(popup_->GetSafeHwnd(), plat::ui::SW_HIDE);
    HideSearch();
  }
}

void CShareFileDlg::OnEditChange(CtrlBase* edit) {
  if (edit != form_.Find(L"MobileEditCtrl")) return;
  if (SearchText().empty()) return HideSearch();
  Search();
}

// Gives the entry being typed, which is the text after the last comma: "138,wang" gives "wang",
// "138," gives an empty string, and text without a comma is returned whole.
std::wstring CShareFileDlg::SearchText() const {
  const std::wstring text = ShareForm::Text(form_.Find(L"MobileEditCtrl"));
  const std::size_t comma = text.rfind(L',');
  return comma == std::wstring::npos ? text : text.substr(comma + 1);
}

plat::BOOL CShareFileDlg::PreTranslateMessage(plat::MSG* msg) {
  if (msg->message == plat::WM_KEYDOWN && msg->wParam == plat::ui::VK_RETURN) {
    CtrlBase* list = form_.Find(L"SearchListView");
    const bool picked = ShareForm::Visible(form_.Find(L"SearchUIForm")) && list != nullptr &&
                        ShareForm::Select(list)->ListHighlight() >= 0;
    // AddTyped is skipped only when the visible search list has a highlighted row and the field
    // holds a comma; with a highlight but no comma it still runs. Enter is consumed in either
    // case.
    if (!(picked && ShareForm::Text(form_.Find(L"MobileEditCtrl")).find(L',') != std::wstring::npos)) AddTyped();
    HideSearch();
    return plat::TRUE;
  }
  if (msg->message == plat::WM_KEYDOWN && (msg->wParam == plat::ui::VK_UP || msg->wParam == plat::ui::VK_DOWN)) {
    // The arrow key is not consumed here and still goes on to the base class.
    MoveSelection(msg->wParam == plat::ui::VK_DOWN);
  }
  if ((msg->message == plat::WM_LBUTTONDOWN || msg->message == plat::WM_LBUTTONUP) && ClickOutside(msg)) return plat::TRUE;
  return Dialog::PreTranslateMessage(msg);
}

void CShareFileDlg::Notice(const std::wstring& text, const wchar_t* caption) {
  if (parts_.host != nullptr) parts_.host->MessageBox(GetSafeHwnd(), text, caption, 1, 0x20);
}
