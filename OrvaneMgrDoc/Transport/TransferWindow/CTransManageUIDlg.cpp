/*
 * Builds the transfer window and routes its messages. OnInitDialog creates the lists, loads their
 * pictures, starts the refresh, sets the engine up and then makes the buttons. List commands,
 * change notices and button clicks arrive as messages, and WindowProc passes each to its handler.
 * Mouse events go to controls_, which finds the button under the pointer. The two refresh workers
 * are ended by Stop, which both OnDestroy and the destructor call.
 */
#include "Transport/TransferWindow/CTransManageUIDlg.h"

#include <QIcon>
#include <QWidget>

#include "Transport/TransferWindow/ITransferTipWindows.h"
#include "Transport/TransferWindow/ITransferWindowEngine.h"
#include "Transport/TransferWindow/ITransferWindowHost.h"
#include "mfcctrl/DuiMessages.h"
#include "mfcctrl/ImageHelpers.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messages.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/NineGrid.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr plat::UINT kWmEraseBackground = 0x0014;
constexpr int kListTop = 65;
constexpr int kListBottom = 395;
const NineGrid kShadowMargins{27, 23, 27, 31, false};

std::wstring ImageFolder(const wchar_t* folder) {
  return plat::FromUtf8(plat::ProgramDir()) + L"/images/" + folder + L"/";
}

Image LoadImage(const std::wstring& folder, const wchar_t* name) {
  Image image;
  LoadImageToMemory(folder + name, &image);
  return image;
}

// The program's icon from its skin, which the program's other windows carry too.
void SetProgramIcon(QWidget* widget) {
  if (widget == nullptr) return;
  const std::string icon = plat::JoinPath(plat::ProgramDir(), "UISkin/images/AboutLogo.png");
  widget->setWindowIcon(QIcon(QString::fromStdString(icon)));
}

}  // namespace

// engine and tips may be null, which OnInitDialog allows for. host is also handed to both lists by
// address, so it has to outlive the window.
CTransManageUIDlg::CTransManageUIDlg(ITransferWindowEngine* engine, ITransferWindowHost& host,
                                     ITransferTipWindows* tips, plat::Clock& clock)
    : engine_(engine),
      host_(host),
      tips_(tips),
      clock_(clock),
      runningList_(&host),
      finishedList_(&host),
      titleFont_(L"微软雅黑", -14),
      labelFont_(L"微软雅黑", -12) {}

CTransManageUIDlg::~CTransManageUIDlg() {
  Stop();
  DestroyWindow();
}

bool CTransManageUIDlg::Create() {
  if (GetSafeHwnd() != nullptr) return false;
  return CreateEx(0, L"#32770", L"传输管理", WS_POPUP, RECT{0, 0, kWidth, kHeight}, nullptr) != plat::FALSE;
}

// May run twice, once from OnDestroy and once from the destructor. Both workers are asked to stop
// before either is joined, so they wind down side by side instead of one after the other.
void CTransManageUIDlg::Stop() {
  stop_ = true;
  runningRefresh_.RequestStop();
  finishedRefresh_.RequestStop();
  runningRefresh_.Join(plat::Thread::kDestroyWaitMs);
  finishedRefresh_.Join(plat::Thread::kDestroyWaitMs);
}

plat::LRESULT CTransManageUIDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // The shadow gets each message first, including those the switch answers without reaching the
  // base class.
  shadow_.OnOwnerMessage(message, wParam);
  switch (message) {
    case WM_TASKVIEW_COMMAND:
      // Undoes the casts of CTaskViewCommand::Command step by step, so that a negative code
      // survives: -1 comes back as -1.
      return OnRunningCommand(static_cast<int>(static_cast<plat::LPARAM>(wParam)), lParam);
    case WM_TASKVIEW2_COMMAND:
      return OnFinishedCommand(static_cast<int>(static_cast<plat::LPARAM>(wParam)), lParam);
    case WM_TRANS_RUNNING_CHANGED:
      OnRunningChanged();
      return 0;
    case WM_TRANS_FINISHED_CHANGED:
      OnFinishedChanged();
      return 0;
    case WM_TRANS_WORKER_DONE:
      return 0;  // only wakes the wait for the worker
    case UM_DUI_CLICK:
      OnButton(static_cast<int>(wParam));
      return 0;
    // By the message's convention 1 says the background is dealt with, so it is not erased before
    // painting.
    case kWmEraseBackground:
    case plat::WM_HELP:
      return 1;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

int CTransManageUIDlg::OnCreate(CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  shadow_.Create(GetSafeHwnd(), ImageFolder(L"BkImage") + L"Shadow.png", kShadowMargins);
  return 0;
}

plat::BOOL CTransManageUIDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  MoveWindow(GetSafeHwnd(), 0, 0, kWidth, kHeight, plat::FALSE);
  CenterWindow(GetSafeHwnd(), nullptr);
  SetWindowText(GetSafeHwnd(), title_);
  SetProgramIcon(Widget());
  CreateLists();
  LoadListImages();
  StartRefresh();
  const plat::HWND tip = tips_ != nullptr ? tips_->CreateTrayTip() : nullptr;
  if (engine_ != nullptr) {
    engine_->Init();
    if (plat::IsWindow(tip)) engine_->SetTrayTipWindow(tip);
  }
  CreateButtons();
  ShowSelectedTab();
  return plat::TRUE;
}

void CTransManageUIDlg::CreateLists() {
  // A command needs the dialog's handle, which does not exist at construction. The members are set
  // before their addresses go to the lists.
  runningCommand_ = CTaskViewCommand(GetSafeHwnd());
  finishedCommand_ = CTaskViewCommand2(GetSafeHwnd());
  const RECT rect{0, kListTop, kWidth, kListBottom};
  const Font listFont(L"微软雅黑", 18, FW_NORMAL);
  runningList_.SetListFont(listFont);
  finishedList_.SetListFont(listFont);
  runningList_.SetCommand(&runningCommand_);
  finishedList_.SetCommand(&finishedCommand_);
  runningList_.Create(GetSafeHwnd(), kRunningListId, rect);
  finishedList_.Create(GetSafeHwnd(), kFinishedListId, rect);
}

void CTransManageUIDlg::LoadListImages() {
  const std::wstring trans = ImageFolder(L"TransImg");
  const std::wstring bk = ImageFolder(L"BkImage");
  const Image pause = LoadImage(trans, L"Pause.png");
  const Image upload = LoadImage(trans, L"Upload.png");
  const Image download = LoadImage(trans, L"Download.png");
  // The order has to match CTaskViewControl::ImageIndex, since the list picks pictures by index:
  // kStart is 1, so Start.png comes second.
  runningList_.SetImages({pause, LoadImage(trans, L"Start.png"), LoadImage(trans, L"Delete.png"), upload, download,
                          LoadImage(bk, L"ToLocal_n.png"), LoadImage(bk, L"expand.png")});
  // Ordered differently from the running list: in CTaskViewControl2 kUpload is 0 and kPause is 2.
  finishedList_.SetImages({upload, download, pause, LoadImage(trans, L"Complete.png")});
  tabImages_[0] = LoadImage(bk, L"tab_check.png");
  tabImages_[1] = LoadImage(bk, L"tab_uncheck.png");
  tabImages_[2] = LoadImage(bk, L"Uncheck_1.png");
  checkImages_[0] = LoadImage(bk, L"TransShutDownCheckBox.png");
  checkImages_[1] = LoadImage(bk, L"TransShutDownUnCheckBox.png");
}

void CTransManageUIDlg::CreateButtons() {
  const int w = kWidth;
  const int h = kHeight;
  // Slot and id go together: Button and SetButtonText look a button up at its id minus 1, so each
  // has to be set up in the slot one below its id.
  SetUpButton(buttons_[0], kClose, {w - 37, 7, w - 9, 27}, L"Common_CloseBtnBk", L"");
  SetUpButton(buttons_[1], kMinimise, {w - 64, 7, w - 44, 27}, L"common_min", L"");
  SetUpButton(buttons_[2], kShutDownOption, {13, h - 24, 137, h - 9}, nullptr, L"");
  SetUpButton(buttons_[3], kClearRecords, {w - 107, h - 29, w - 10, h - 3}, L"TransPauseBtn", L"清除传输记录");
  SetUpButton(buttons_[4], kPauseOrStartAll, {w - 82, h - 29, w - 10, h - 3}, L"TransPauseBtn", L"全部暂停");
  SetUpButton(buttons_[5], kRunningTab, {4, 37, 130, 65}, nullptr, L"");
  SetUpButton(buttons_[6], kFinishedTab, {117, 37, 243, 65}, nullptr, L"");
  // The clear and pause-all buttons both end at kWidth - 10 and cover each other, so this one
  // starts hidden.
  buttons_[kClearRecords - 1].SetVisible(plat::FALSE);
  buttons_[kClearRecords - 1].SetEnabled(plat::FALSE);
  buttons_[kPauseOrStartAll - 1].SetEnabled(plat::FALSE);
}

void CTransManageUIDlg::SetUpButton(CDUIBitmapButton& button, ButtonId id, const RECT& rect, const wchar_t* images,
                                    const std::wstring& text) {
  button.SetID(id);
  button.SetOwner(GetSafeHwnd());
  button.SetRect(rect.left, rect.top, rect.right, rect.bottom);
  if (images != nullptr) button.LoadStateImages(ImageFolder(L"BkImage"), images);
  SetButtonText(id, text);
  controls_.Add(&button);
}

void CTransManageUIDlg::OnDestroy() {
  // Comes first, so that the workers are told to end before the pictures and the window go.
  Stop();
  controls_.ReleaseImages();
  Dialog::OnDestroy();
}

const CDUIBitmapButton& CTransManageUIDlg::Button(ButtonId id) const { return buttons_[id - 1]; }

const std::wstring& CTransManageUIDlg::ButtonText(ButtonId id) const { return buttonTexts_[id]; }

// The text is kept here for ButtonText as well as in the button, so a change made elsewhere would
// let the two differ. The indexes differ by one: id 4 uses buttonTexts_[4] and buttons_[3].
void CTransManageUIDlg::SetButtonText(ButtonId id, const std::wstring& text) {
  buttonTexts_[id] = text;
  buttons_[id - 1].SetText(text);
}

void CTransManageUIDlg::Repaint() { InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE); }

void CTransManageUIDlg::OnSize(plat::UINT type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  // Back from the minimised state the shown list takes the focus again.
  if (type == 0 && runningList_.GetSafeHwnd() != nullptr) {
    SetFocus(runningTab_ ? runningList_.GetSafeHwnd() : finishedList_.GetSafeHwnd());
  }
}

void CTransManageUIDlg::OnLButtonDown(plat::UINT flags, plat::POINT point) {
  if (controls_.FirstHit(point.x, point.y) == nullptr) {
    // A press beside the buttons is passed on as a press on the caption, which lets the user drag
    // the window by its free area.
    plat::PostMessage(GetSafeHwnd(), WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(HTCAPTION), 0);
    return;
  }
  // With the capture the release reaches this window even if the pointer has left it, so the
  // pressed button still gets its ButtonUp.
  SetCapture(GetSafeHwnd());
  controls_.ButtonDown(point.x, point.y);
  Dialog::OnLButtonDown(flags, point);
}

void CTransManageUIDlg::OnLButtonUp(plat::UINT flags, plat::POINT point) {
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  controls_.ButtonUp(point.x, point.y);
  Dialog::OnLButtonUp(flags, point);
}

void CTransManageUIDlg::OnMouseMove(plat::UINT flags, plat::POINT point) {
  TrackMouseLeave(GetSafeHwnd(), tracking_);
  controls_.MouseMove(point.x, point.y);
  Dialog::OnMouseMove(flags, point);
}

void CTransManageUIDlg::OnMouseLeave() {
  // The leave notice is used up; clearing the flag lets the next mouse move ask for a new one.
  tracking_ = false;
  controls_.MouseLeft();
}
