/*
 * Draws the backup folder window and turns clicks into calls on the host. Adding a folder runs
 * through two pickers to the host, and the engine's answer comes back later as a message that
 * WindowProc hands to OnEngineReply. List commands arrive in HandleBkCommand; a removal is posted
 * back to the dialog and confirmed first. Boxes and pickers set busy_ while open, which holds off
 * further removal requests. Closing only hides the window, so its list and counters live on
 * between shows.
 */
#include "AutoBackupDlg/CAutoBackupDlg.h"

#include <QWidget>
#include <cwchar>
#include <iterator>

#include "AutoBackupDlg/IBackupDlgHost.h"
#include "DialogKit/DialogKit.h"
#include "Log/Log.h"
#include "Untils/Untils.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/Format.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowStyles.h"

using plat::ui::RECT;
using plat::ui::RGB;

namespace {

// Lies just inside the frame that OnPaint draws from 18, 86 to 570, 331.
constexpr RECT kListRect{19, 88, 569, 329};
constexpr plat::UINT kTextFlags = plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_END_ELLIPSIS;

void DrawTextIn(plat::ui::DC& dc, const std::wstring& text, RECT rect, plat::UINT flags) { dc.DrawText(text, &rect, flags); }

// The name after the last separator, the whole path without one.
std::wstring LastName(const std::wstring& path) {
  // "/home/docs" gives "docs".
  const std::size_t cut = path.find_last_of(L'/');
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace

CAutoBackupDlg::CAutoBackupDlg(IBackupDlgHost& host) : host_(host), list_(host) {}

CAutoBackupDlg::~CAutoBackupDlg() {
  // Withdrawn before the window goes, so the host no longer holds a handle to it.
  host_.PublishWindow(nullptr);
  DestroyWindow();
}

plat::BOOL CAutoBackupDlg::Create(plat::HWND parent) {
  parent_ = parent;
  if (!CreateEx(0, L"#32770", L"自动备份", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, {0, 0, kWidth, kHeight},
                parent))
    return plat::FALSE;
  // While shown the dialog keeps the input from its owner (and the owner's other windows):
  // disabling the owner would disable the dialog, which the window system counts as its
  // child, with it.
  if (Widget()->parentWidget() != nullptr) Widget()->setWindowModality(Qt::WindowModal);
  return plat::TRUE;
}

void CAutoBackupDlg::ShowCentred() {
  const plat::HWND self = GetSafeHwnd();
  if (self == nullptr) return;
  plat::ui::CenterWindow(self, plat::IsWindow(parent_) ? parent_ : nullptr);
  plat::ui::ShowWindow(self, plat::ui::SW_SHOWNORMAL);
  constexpr plat::UINT kFlags = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE |
                                plat::ui::SWP_SHOWWINDOW;
  // Topmost and back again lifts the window over the others without leaving it permanently above
  // them.
  plat::ui::SetWindowPos(self, plat::ui::HWND_TOPMOST, 0, 0, 0, 0, kFlags);
  plat::ui::SetWindowPos(self, plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
}

int CAutoBackupDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  // OnInitDialog loads the button images from this folder too.
  Untils::GetModuleDir(imageFolder_);
  imageFolder_ += L"/images/BkImage/";
  shadow_ = AttachShadow(GetSafeHwnd(), imageFolder_ + L"Shadow.png", 27, 23, 27, 31);
  return 0;
}

plat::BOOL CAutoBackupDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::ui::MoveWindow(GetSafeHwnd(), 0, 0, kWidth, kHeight, plat::FALSE);
  plat::ui::CenterWindow(GetSafeHwnd(), plat::IsWindow(parent_) ? parent_ : nullptr);
  plat::ui::LOGFONT font;
  font.lfHeight = -12;
  std::wcsncpy(font.lfFaceName, L"微软雅黑", std::size(font.lfFaceName) - 1);
  list_.Create(kListRect, GetSafeHwnd(), font);
  list_.Init(font);
  list_.SetCommand(&command_);
  // Published only after the list exists and has its command target, so replies sent to this
  // window find a list to update.
  host_.PublishWindow(GetSafeHwnd());
  struct Button {
    CDUIBitmapButton* button;
    int id;
    RECT rect;
    const wchar_t* images;
    const wchar_t* text;
  };
  const Button buttons[] = {
      {&addBtn_, kAddButton, {500, 48, 570, 74}, L"Common_Btn_LightBk", L"添加"},
      {&backgroundBtn_, kBackgroundButton, {498, 349, 570, 375}, L"TransPauseBtn", L"后台运行"},
      {&closeBtn_, kCloseButton, {548, 7, 576, 27}, L"Common_CloseBtnBk", L""},
  };
  for (const Button& b : buttons) {
    // OnButtonClick tells the buttons apart by this id.
    b.button->SetID(b.id);
    b.button->SetRect(b.rect.left, b.rect.top, b.rect.right, b.rect.bottom);
    b.button->LoadStateImages(imageFolder_, b.images);
    b.button->SetText(b.text);
    b.button->SetOwner(GetSafeHwnd());
    buttons_.Add(b.button);
  }
  addBtn_.m_clrNormal = addBtn_.m_clrHover = addBtn_.m_clrPressed = addBtn_.m_clrDisabled = RGB(255, 255, 255);
  return plat::TRUE;
}

void CAutoBackupDlg::OnPaint(plat::ui::DC& dc) {
  dc.SetBkMode(plat::ui::TRANSPARENT);
  dc.FillSolidRect({0, 0, kWidth, 35}, RGB(108, 0, 182));
  dc.FillSolidRect({0, 35, kWidth, kHeight}, RGB(253, 253, 253));
  dc.SelectFont(titleFont_);
  dc.SetTextColor(RGB(255, 255, 255));
  DrawTextIn(dc, L"自动备份", {10, 6, 260, 31}, kTextFlags);
  dc.SelectFont(boldFont_);
  dc.SetTextColor(RGB(91, 91, 91));
  DrawTextIn(dc, L"自动备份的文件夹", {19, 48, 124, 68}, plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER);
  dc.SelectFont(lightFont_);
  dc.SetTextColor(RGB(131, 131, 131));
  DrawTextIn(dc, plat::Format(L"(%d/10)", shownCount_), {120, 48, 162, 64}, kTextFlags);
  // Asked anew at each paint, so the reason disappears with the first repaint after the engine is
  // available.
  if (const std::wstring why = host_.UnavailableText(); !why.empty()) {
    dc.SetTextColor(RGB(255, 51, 0));
    DrawTextIn(dc, why, {170, 48, 490, 68}, kTextFlags);
  }
  dc.FrameRect({18, 86, 570, 331}, plat::ui::CreateSolidBrush(RGB(184, 184, 184)));
  dc.SelectPen(plat::ui::CreatePen(plat::ui::PS_SOLID, 1, RGB(226, 226, 226)));
  dc.MoveTo(0, 342);
  dc.LineTo(kWidth, 342);
  dc.FillSolidRect({0, 343, kWidth, kHeight}, RGB(248, 248, 248));
  // Gives the list the focus once, at the first paint after a show; HideView sets the flag again.
  if (refocus_) {
    refocus_ = false;
    plat::ui::SetFocus(list_.GetSafeHwnd());
  }
  buttons_.Draw(dc);
}

void CAutoBackupDlg::OnShowWindow(plat::BOOL show, plat::UINT status) {
  Dialog::OnShowWindow(show, status);
  // The missing folders are told a moment after showing, so their boxes do not open inside the
  // show itself.
  if (show) plat::SetTimer(GetSafeHwnd(), kNoticeTimer, kNoticeDelayMs);
}

void CAutoBackupDlg::OnTimer(plat::UINT_PTR id) {
  if (id != kNoticeTimer) {
    Dialog::OnTimer(id);
    return;
  }
  // The timer would repeat, and the boxes below keep handling messages, so it is stopped before
  // they open.
  plat::KillTimer(GetSafeHwnd(), id);
  ShowPendingMissing();
}

void CAutoBackupDlg::ShowPendingMissing() {
  // Taken out first: a reply handled while a box is open may add to missing_, which would upset a
  // loop over it. Such a name waits for the next show.
  const std::vector<std::wstring> names = std::move(missing_);
  missing_.clear();
  for (const std::wstring& name : names) {
    Notice(L"本地文件夹\"" + name + L"\"已不存在，不再自动备份。", L"取消自动备份", kBoxOk, kIconNotice);
  }
}

void CAutoBackupDlg::OnLButtonDown(plat::UINT, plat::POINT point) {
  // A press outside the buttons is passed on as a press on the caption, so the window can be
  // dragged by its drawn surface. The point is packed as y high, x low: (10, 20) becomes 20 *
  // 65536 + 10 = 1310730.
  if (buttons_.FirstHit(point.x, point.y) == nullptr) {
    plat::PostMessage(GetSafeHwnd(), plat::ui::WM_NCLBUTTONDOWN, plat::ui::HTCAPTION,
                      static_cast<plat::LPARAM>((point.y << 16) | (point.x & 0xFFFF)));
    return;
  }
  // With the capture, the release arrives even when the mouse has left the window, so a button
  // cannot stay pressed.
  plat::ui::SetCapture(GetSafeHwnd());
  buttons_.ButtonDown(point.x, point.y);
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CAutoBackupDlg::OnLButtonUp(plat::UINT, plat::POINT point) {
  plat::ui::ReleaseCapture();
  buttons_.ButtonUp(point.x, point.y);
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CAutoBackupDlg::OnMouseMove(plat::UINT, plat::POINT point) {
  plat::ui::TrackMouseLeave(GetSafeHwnd(), tracking_);
  buttons_.MouseMove(point.x, point.y);
}

void CAutoBackupDlg::OnMouseLeave() {
  // Cleared so that the next mouse move asks for a leave message again.
  tracking_ = false;
  buttons_.MouseLeft();
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CAutoBackupDlg::OnDestroy() {
  host_.PublishWindow(nullptr);
  // Animations and images are released before the base class finishes the window's destruction.
  list_.ReleaseAnimations();
  buttons_.ReleaseImages();
  Dialog::OnDestroy();
}

plat::LRESULT CAutoBackupDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (shadow_ && shadow_->GetSafeHwnd() != nullptr) shadow_->OnOwnerMessage(message, wParam);
  switch (message) {
    case plat::WM_ERASEBKGND:
      // OnPaint fills the whole client area, so erasing first would only add flicker.
      return plat::TRUE;
    case plat::WM_HELP:
      return 0;
    case plat::WM_ENABLE:
      // The list is enabled and disabled together with the dialog.
      if (list_.GetSafeHwnd() != nullptr) plat::ui::EnableWindow(list_.GetSafeHwnd(), static_cast<plat::BOOL>(wParam));
      return Dialog::WindowProc(message, wParam, lParam);
    case UM_DUI_CLICK:
      OnButtonClick(static_cast<int>(wParam));
      return 0;
    case WM_BACKUP_DELETE_REQUEST:
      if (auto path = plat::AdoptRecord<std::wstring>(wParam)) OnDeleteRequest(*path);
      return 0;
    default:
      break;
  }
  // The reply's record is adopted here and freed by its handler. The base class therefore gets 0
  // instead of a pointer that is no longer valid.
  if (message >= 4880 && message <= 4886) {
    OnEngineReply(message, static_cast<int>(wParam), plat::AdoptRecord<tagBackupDirNotify>(static_cast<plat::WPARAM>(lParam)));
    return Dialog::WindowProc(message, wParam, 0);
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

void CAutoBackupDlg::OnButtonClick(int id) {
  if (id == kAddButton) {
    OnAddBtn();
  } else if (id == kBackgroundButton || id == kCloseButton) {
    HideView();
  }
}

void CAutoBackupDlg::HideView() {
  refocus_ = true;
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
}

int CAutoBackupDlg::Notice(const std::wstring& text, const std::wstring& caption, plat::UINT buttons,
                           plat::UINT icon) {
  // The box handles messages while open, so the dialog may be destroyed before it returns. The
  // token tells, and no member may be touched once it has expired.
  const auto life = LifeToken();
  busy_ = true;
  const int answer = host_.ShowBox(list_.GetSafeHwnd(), text, caption, buttons, icon);
  if (life.expired()) return answer;
  busy_ = false;
  // The mouse may have moved while the box was open, so the row under it is looked up again.
  list_.RecheckHover();
  return answer;
}

void CAutoBackupDlg::OnAddBtn() {
  host_.RecordUsage(L"Term.Mgr.SetAutoBackupFolder");
  AddFolder();
}

void CAutoBackupDlg::AddFolder() {
  if (const std::wstring why = host_.UnavailableText(); !why.empty()) {
    Notice(why, L"自动备份", kBoxOk, kIconNotice);
    return;
  }
  // boundCounter_ also holds folders sent to the engine but not yet answered. With 9 rows and one
  // request pending it is 10, and an eleventh folder is refused; the maximum catches up with rows
  // that were listed another way.
  boundCounter_ = std::max(boundCounter_, list_.FolderCount());
  if (boundCounter_ >= kMaxFolders) {
    Notice(L"自动备份最多只支持设置10个文件夹", L"备份文件夹已达上限", kBoxOk, kIconNotice);
    return;
  }
  std::wstring folder = lastFolder_;
  busy_ = true;
  const bool chosen = host_.ChooseLocalFolder(list_.GetSafeHwnd(), folder);
  std::wstring cloudId;
  // The cloud picker opens only after a local folder was chosen; cancelling either one changes
  // nothing, lastFolder_ included.
  const bool picked = chosen && host_.PickCloudFolder(GetSafeHwnd(), cloudId);
  busy_ = false;
  list_.RecheckHover();
  if (!picked) return;
  if (!cloudId.empty()) {
    MGR_LOG(CLog::kInfo, L"CAutoBackupDlg::AddFolder", L"添加自动备份文件id：%s", cloudId);
    // Raised before the request, because OnAddResult lowers it when the engine refuses.
    ++boundCounter_;
    host_.AddAutoBackupDir(folder, cloudId);
  }
  lastFolder_ = folder;
}

// The slots are the numbers CBackupCommand passes; 4, closing the view, takes the default branch.
int CAutoBackupDlg::HandleBkCommand(const std::wstring& path, int slot) {
  switch (slot) {
    case 0:
      // The request is posted, so the question opens after the list's own call has returned. It is
      // dropped while a box or picker is open.
      if (!busy_ && plat::ui::IsWindowEnabled(GetSafeHwnd()))
        plat::PostOwnedMessage(GetSafeHwnd(), WM_BACKUP_DELETE_REQUEST, std::make_unique<std::wstring>(path));
      break;
    case 1:
      if (host_.ProcessorRunning()) host_.ResumeBackupDir(path);
      break;
    case 2:
      if (host_.ProcessorRunning()) host_.PauseBackupDir(path);
      break;
    case 3: {
      std::wstring remoteId;
      std::wstring parentId;
      // Without a known cloud location the dialog stays open and nothing is shown.
      if (!host_.GetCloudLocation(path, remoteId, parentId)) break;
      HideView();
      host_.ShowCloudFolder(parentId, remoteId);
      break;
    }
    default:
      OnCancel();
      break;
  }
  return 1;
}

void CAutoBackupDlg::OnDeleteRequest(const std::wstring& path) {
  const std::wstring name = LastName(path);
  plat::ui::InvalidateRect(list_.GetSafeHwnd(), nullptr, plat::FALSE);
  const int answer = Notice(L"确定不再备份文件夹\"" + name + L"\"吗?", L"取消自动备份", kBoxOkClose, kIconQuestion);
  // Any answer but 1 keeps the folder bound.
  if (answer != 1) return;
  MGR_LOG(CLog::kInfo, L"CAutoBackupDlg::OnDeleteRequest", L"【自动备份界面】手动点击删除任务开始");
  // Only asks the engine; the row stays until the reply reaches DelItem.
  if (host_.ProcessorRunning()) host_.CancelBackupDir(path);
}
