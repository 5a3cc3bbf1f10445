/*
 * Builds and runs the proxy settings dialog on a private copy of the stored settings. OnInitDialog
 * places the edits and buttons, reads the record into setting_, fills the type list and posts
 * itself a selection change, so the edits are first filled on the path any later change takes:
 * WindowProc, then OnTypeChanged. Clicks on the drawn buttons come in as UM_DUI_CLICK and go to
 * OnButton. Only OnOK moves the edit texts into the copy and hands it to the store.
 */
#include "ProxyDlg/CProxyDlg.h"

#include <QLineEdit>

#include "Combo/ComboMessages.h"
#include "Untils/Untils.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/msg/Messaging.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"
#include "plat/ui/DC.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/Image.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;
constexpr int kBandHeight = 36;
constexpr int kCloseId = 1;
constexpr int kOkId = 2;
constexpr int kCancelId = 3;
constexpr COLORREF kFrameColor = RGB(211, 211, 211);
constexpr COLORREF kBandColor = RGB(106, 3, 183);
constexpr COLORREF kLabelColor = RGB(51, 51, 51);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr RECT kTypeListRect{67, 70, 207, 95};
constexpr RECT kAddressRect{67, 106, 216, 134};
constexpr RECT kPortRect{272, 106, 380, 134};
constexpr RECT kOkRect{232, 166, 306, 194};
constexpr RECT kCancelRect{318, 166, 389, 194};
constexpr plat::UINT kSingleLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
const wchar_t* const kTitle = L"网络设置";
// The position in this array is the proxy type: SetUpTypeList adds the names in order and then
// selects by type, so the order must stay that of kProxyNone to kProxyDesktop.
const wchar_t* const kTypeNames[kProxyTypeCount] = {L"不使用代理", L"使用HTTP代理", L"使用SOCK代理", L"使用IE代理"};

struct Label {
  const wchar_t* text;
  RECT rect;
};
constexpr Label kLabels[] = {
    {L"类型：", {20, 75, 70, 89}},
    {L"地址：", {20, 113, 70, 127}},
    {L"端口：", {226, 113, 276, 127}},
};

std::wstring ImageFolder() {
  std::wstring dir;
  Untils::GetModuleDir(dir);
  return dir + L"/images/BkImage/";
}

Image LoadImage(const std::wstring& folder, const wchar_t* name) {
  Image image;
  image.Load(plat::ToUtf8(folder + name));
  return image;
}

void PlaceButton(CDUIBitmapButton& button, int id, plat::HWND owner, const RECT& rect) {
  button.SetID(id);
  button.SetOwner(owner);
  button.SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace

CProxyDlg::CProxyDlg(IProxyStore& store)
    : store_(store), font_(L"微软雅黑", 20, FW_NORMAL), titleFont_(L"微软雅黑", -14, FW_NORMAL),
      labelFont_(L"微软雅黑", -13, FW_NORMAL) {}

// The window goes here, while this class's overrides and members still exist, so OnDestroy can
// still take down typeList_.
CProxyDlg::~CProxyDlg() { DestroyWindow(); }

bool CProxyDlg::Create(plat::HWND parent) {
  // A handle that is no longer a window becomes null, and the dialog then has no owner and is
  // centred on the screen.
  parent_ = plat::IsWindow(parent) ? parent : nullptr;
  return CreateEx(WS_EX_TOOLWINDOW, L"#32770", kTitle, WS_POPUP | WS_SYSMENU, RECT{0, 0, kWidth, kHeight}, parent_) !=
         plat::FALSE;
}

INT_PTR CProxyDlg::DoModal(plat::HWND parent) { return Create(parent) ? RunModal() : -1; }

plat::LRESULT CProxyDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == UM_DUI_CLICK) {
    OnButton(static_cast<int>(wParam));
    return 0;
  }
  if (message == UM_COMBO_SELCHANGE) {
    // lParam carries the address of the new type, not the type itself, so zero means there is
    // nothing to read.
    if (lParam != 0) OnTypeChanged(*reinterpret_cast<const int*>(lParam));
    return 0;
  }
  return CBaseDialog::WindowProc(message, wParam, lParam);
}

plat::BOOL CProxyDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow(GetSafeHwnd(), parent_);
  address_ = MakeEdit("ProxyAddressEdit", kAddressRect);
  port_ = MakeEdit("ProxyPortEdit", kPortRect);
  SetUpButtons();
  tagProxyRecord stored;
  // The result is not needed: when nothing answers, stored keeps its initial values and the dialog
  // starts from those.
  store_.Read(stored);
  setting_ = ProxySetting(stored);
  // Must follow the read, because it selects the type held in setting_.
  SetUpTypeList();
  // The message is handled after this function has returned and carries only an address, so the
  // type has to sit in a member; a local would be gone by then.
  postedType_ = setting_.Type();
  plat::PostMessage(GetSafeHwnd(), UM_COMBO_SELCHANGE, 0, reinterpret_cast<plat::LPARAM>(&postedType_));
  return plat::TRUE;
}

QLineEdit* CProxyDlg::MakeEdit(const char* name, const RECT& rect) {
  // The dialog's widget is the Qt parent and deletes the edit. The QPointer members then turn
  // null, which is why their users check them.
  auto* edit = new QLineEdit(Widget());
  edit->setObjectName(QString::fromLatin1(name));
  edit->setFont(font_.ToQFont());
  // RECT holds edges while Qt takes a size: {67, 106, 216, 134} becomes an edit at 67, 106 that is
  // 149 wide and 28 high.
  edit->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #BFBFBF; padding: 0 4px; background: white; }"
                                     "QLineEdit:focus { border-color: #9E55DE; }"
                                     "QLineEdit:disabled { background: #F2F2F2; }"));
  edit->show();
  return edit;
}

void CProxyDlg::SetUpButtons() {
  const std::wstring folder = ImageFolder();
  const plat::HWND self = GetSafeHwnd();
  PlaceButton(closeBtn_, kCloseId, self, RECT{kWidth - 32, 6, kWidth - 4, 26});
  closeBtn_.LoadStateImages(folder, L"Common_CloseBtnBk");
  PlaceButton(okBtn_, kOkId, self, kOkRect);
  okBtn_.LoadStateImages(folder, L"Common_Btn_LightBk");
  okBtn_.m_clrNormal = okBtn_.m_clrHover = okBtn_.m_clrPressed = kWhite;
  okBtn_.SetText(L"确定");
  PlaceButton(cancelBtn_, kCancelId, self, kCancelRect);
  cancelBtn_.LoadStateImages(folder, L"TransPauseBtn");
  cancelBtn_.SetText(L"取消");
  for (CDUIBase* button : {static_cast<CDUIBase*>(&closeBtn_), static_cast<CDUIBase*>(&okBtn_),
                           static_cast<CDUIBase*>(&cancelBtn_)}) {
    // m_controls is what DrawBackground paints and OnLButtonDown hit-tests; a button left out
    // would not be drawn there, and a press on it would move the window.
    m_controls.Add(button);
  }
}

void CProxyDlg::SetUpTypeList() {
  for (const wchar_t* name : kTypeNames) typeList_.AddString(name);
  const std::wstring folder = ImageFolder();
  typeList_.SetArrowImages(LoadImage(folder, L"ComboboxNormal.png"), LoadImage(folder, L"ComboboxDropDown.png"),
                           LoadImage(folder, L"ComboboxPullUp.png"));
  typeList_.Create(GetSafeHwnd(), kTypeListRect);
  typeList_.SetCurSel(setting_.Type());
}

void CProxyDlg::OnTypeChanged(int type) {
  setting_.SetType(type);
  // Selects the type as SetType left it, so an out-of-range value such as 7 shows as entry 0 in
  // the list.
  typeList_.SetCurSel(setting_.Type());
  const bool takesAddress = ProxyTypeTakesAddress(setting_.Type());
  // Edit texts reach setting_ only in OnOK, so changing the type replaces what was typed with the
  // entry held for the new type.
  const ProxyInfo entry = takesAddress ? setting_.Entry(setting_.Type()) : ProxyInfo{};
  for (QLineEdit* edit : {address_.data(), port_.data()}) {
    if (edit == nullptr) continue;
    edit->setText(QString::fromStdWString(edit == address_ ? entry.strProxy : entry.strPort));
    edit->setEnabled(takesAddress);
  }
}

void CProxyDlg::OnOK() {
  // An edit that no longer exists counts as empty, which Commit treats like a field the user left
  // blank.
  const std::wstring address = address_ ? address_->text().toStdWString() : std::wstring();
  const std::wstring port = port_ ? port_->text().toStdWString() : std::wstring();
  // Commit may change the type, so it has to run before the record is stored: HTTP with an empty
  // port is stored as type 0. The base call comes last because it ends the dialog.
  setting_.Commit(address, port);
  store_.Store(setting_.Record());
  CBaseDialog::OnOK();
}

void CProxyDlg::OnButton(int id) {
  if (id == kOkId) OnOK();
  if (id == kCloseId || id == kCancelId) OnCancel();
}

// Paints back to front: the white fill, the frame, the band over the top 36 rows, then the texts,
// and the buttons last so that nothing covers them.
void CProxyDlg::DrawBackground(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillRect(client, CreateSolidBrush(kWhite));
  dc.FrameRect(client, CreateSolidBrush(kFrameColor));
  dc.FillRect(RECT{0, 0, client.right, kBandHeight}, CreateSolidBrush(kBandColor));
  dc.SetBkMode(TRANSPARENT);
  dc.SelectFont(titleFont_);
  dc.SetTextColor(kWhite);
  RECT title{10, 10, 610, 24};
  dc.DrawText(kTitle, &title, kSingleLine);
  DrawLabels(dc);
  m_controls.Draw(dc);
}

void CProxyDlg::DrawLabels(DC& dc) const {
  dc.SelectFont(labelFont_);
  dc.SetTextColor(kLabelColor);
  for (const Label& label : kLabels) {
    // DrawText takes a pointer to a rectangle it may change, so it gets a copy of the constant
    // one.
    RECT rect = label.rect;
    dc.DrawText(label.text, &rect, kSingleLine);
  }
}

// A press beside the drawn buttons moves the window, as on a caption.
void CProxyDlg::OnLButtonDown(plat::UINT flags, plat::POINT point) {
  if (m_controls.FirstHit(point.x, point.y) == nullptr) {
    // The system takes this message as a press on a caption and runs its own window move.
    plat::PostMessage(GetSafeHwnd(), WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(HTCAPTION), 0);
    return;
  }
  CBaseDialog::OnLButtonDown(flags, point);
}

void CProxyDlg::OnDestroy() {
  typeList_.DestroyWindow();
  CBaseDialog::OnDestroy();
}
