/*
 * Runs the wizard's window: it binds the skin's named controls, switches pages, and turns clicks
 * and engine notices into actions. Both arrive as messages in WindowProc, which passes them to
 * OnDuiClick and OnInstallNotice. The dialog's own questions take the notice route too, through
 * SendNotice, so a worker thread can ask and wait for the answer. The control map is filled in
 * OnCreate and emptied in OnDestroy; outside that span lookups give null, which the helpers that
 * set text or visibility tolerate. When visible_ is false, ShowMessage answers for the user.
 */
#include "Wizard/COrvanemgrInstallDlg.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <utility>

#include "Contract/SetupContract.h"
#include "Frame/Display.h"
#include "Frame/RunningClient.h"
#include "Wizard/CUIMessageBox.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Process.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr wchar_t kFormName[] = L"MainDui";
constexpr plat::UINT kWmHelp = 0x0053;
constexpr plat::UINT kSizeRestored = 0;
constexpr plat::ui::RECT kTemplateRect{0, 0, 560, 380};
constexpr wchar_t kLicenceAddress[] = L"https://account.orvane.example/wqa/reg/serviceitem/";
constexpr char kExperienceFile[] = "WarningText.txt";
constexpr char kIconPicture[] = "images/Logo.png";

// A file of the installer's skin, beside the installer.
std::string SkinFile(const char* name) {
  return plat::JoinPath(plat::JoinPath(plat::ProgramDir(), setupcontract::kSkinFolder), name);
}

// OnCreate looks up just these names, so a control missing here comes back as null from Control
// even when the skin has it.
constexpr const wchar_t* kControlNames[] = {
    L"CloseBtn", L"MinBtn", L"InstallForm", L"QuickInstallBtn", L"SelfDefindStatic", L"DetailStatic_Software",
    L"ReadedCheckBox_Software", L"DetailForm", L"ComeBackBtn", L"AgreementForm", L"AgreeScrollContainer",
    L"AgreementScrollBar", L"AgreementStatic", L"InstallingForm", L"VersionStatic", L"InstallInfoStatic",
    L"InstallProgressStatic", L"InstallProgressBar", L"SetDirForm", L"ChangeDirBtn", L"InstallBtn", L"LastStepBtn",
    L"CancelBtn", L"DirEditCtrl", L"InstallFinishForm", L"ExperienceBtn", L"FinishStatic", L"DetailStatic_User",
    L"ReadedCheckBox_User"};

// Indexed by the Page enum: entry 2, "InstallingForm", is PAGE_INSTALLING. Reordering either one
// alone makes ShowPage show the wrong form.
constexpr const wchar_t* kPageForms[] = {L"InstallForm", L"DetailForm", L"InstallingForm", L"SetDirForm",
                                         L"InstallFinishForm"};

// Points the control object at the element named by its id, so the call chained after it acts on
// that element. The argument must not be null.
IDUIControlBase* Select(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

COrvanemgrInstallDlg::COrvanemgrInstallDlg(Skin* skin, CInterface& engine, CommandLine options)
    : skin_(skin), engine_(engine), options_(std::move(options)) {}

COrvanemgrInstallDlg::~COrvanemgrInstallDlg() {
  // The install thread's function uses this object and sends to its window, so it is joined before
  // the window goes.
  installThread_.Join(plat::Thread::kDestroyWaitMs);
  DestroyWindow();
}

plat::ui::INT_PTR COrvanemgrInstallDlg::DoModal() {
  if (!CreateEx(0, L"#32770", kCaption, plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kTemplateRect, nullptr)) return -1;
  return RunModal();
}

CtrlBase* COrvanemgrInstallDlg::Control(const std::wstring& name) const {
  const auto it = controls_.find(name);
  return it != controls_.end() ? it->second : nullptr;
}

plat::LRESULT COrvanemgrInstallDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // In hidden mode something may still show the window; the next message to arrive hides it again.
  if (!visible_ && plat::ui::IsWindowVisible(GetSafeHwnd())) plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  if (message == WM_DUI_CLICK) {
    if (wParam != 0) OnDuiClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  if (message == WM_INSTALL_NOTICE) {
    // The notice may live on the sender's stack, as in SendNotice, so it is used during this call
    // and not kept.
    if (wParam != 0) OnInstallNotice(*reinterpret_cast<const InstallNotice*>(wParam));
    return 0;
  }
  if (message == kWmHelp) return plat::TRUE;
  return Dialog::WindowProc(message, wParam, lParam);
}

plat::BOOL COrvanemgrInstallDlg::PreTranslateMessage(plat::MSG* msg) {
  // Swallows Alt+F4 before it is dispatched, so the keystroke does not close the window.
  if (msg->message == plat::WM_SYSKEYDOWN && msg->wParam == plat::ui::VK_F4) return plat::TRUE;
  return Dialog::PreTranslateMessage(msg);
}

// The base class goes first because attaching the form needs the window handle. Returning -1 makes
// the creation fail, which DoModal passes on as -1. A control the form lacks is left out of the
// map and does not stop the wizard.
int COrvanemgrInstallDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1 || skin_ == nullptr) return -1;
  form_ = skin_->AttachForm(kFormName, GetSafeHwnd());
  if (form_ == nullptr) return -1;
  for (const wchar_t* name : kControlNames) {
    ISkinObjResBase* found = form_->FindControl(DUI_RES_CONTROL, name, DUI_FIND_DEEP);
    if (found != nullptr) controls_[name] = _GetCtrlBase(found);
  }
  for (const wchar_t* box : {L"ReadedCheckBox_Software", L"ReadedCheckBox_User"})
    if (CtrlBase* control = Control(box)) Select(control)->SetCheck(DUI_TRUE);
  if (CtrlBase* edit = Control(L"DirEditCtrl")) Select(edit)->SetupEdit(0);
  return 0;
}

plat::BOOL COrvanemgrInstallDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::ui::SetWindowIcon(GetSafeHwnd(), SkinFile(kIconPicture));
  plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  // This question comes before visible_ is cleared below, so a silent run shows it as well.
  // Refusing ends the dialog before the engine is given a notice target.
  if (IsClientRunning() && !AskToCloseClient()) {
    EndDialog(plat::ui::IDCANCEL);
    return plat::TRUE;
  }
  // Taking the flag with exchange consumes the consent, so the install thread does not close the
  // client a second time on the same answer.
  if (closeClient_.exchange(false)) CloseRunningClient({});
  LoadExperienceText();
  SetEditText(PresetInstallDir());
  engine_.SetNoticeTarget(GetSafeHwnd(), WM_INSTALL_NOTICE);
  plat::ui::SetWindowText(GetSafeHwnd(), kCaption);
  std::wstring version;
  engine_.GetPackageVersion(version);
  SetText(L"VersionStatic", plat::Format(L"正在安装“Tessaly管家V%s版本”,请稍等……", version.c_str()));
  // From here on ShowMessage returns IDOK without a box, so later questions in a silent run count
  // as agreed.
  if (options_.Has(kOptSilent)) {
    visible_ = false;
    plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  }
  if (options_.Has(kOptUpgrade) || options_.Has(kOptSilent)) QuickInstall();
  else ShowPage(PAGE_INSTALL);
  return plat::TRUE;
}

void COrvanemgrInstallDlg::OnDestroy() {
  // Notices are turned off before the form and the control map they would use are dropped.
  engine_.SetNoticeTarget(nullptr, 0);
  form_ = nullptr;
  controls_.clear();
  Dialog::OnDestroy();
}

void COrvanemgrInstallDlg::OnSize(plat::UINT type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  if (type == kSizeRestored)
    if (CtrlBase* min = Control(L"MinBtn")) Select(min)->Redraw();
}

// Shows one form and hides the others. The close and minimise buttons change on two pages only:
// installing hides them and finish brings them back. Other pages leave them as they were, so the
// detail page opened from finish keeps them.
void COrvanemgrInstallDlg::ShowPage(int page) {
  page_ = page;
  for (int i = 0; i < static_cast<int>(std::size(kPageForms)); ++i) SetVisible(kPageForms[i], i == page);
  if (page == PAGE_INSTALLING || page == PAGE_FINISH) {
    SetVisible(L"CloseBtn", page == PAGE_FINISH);
    SetVisible(L"MinBtn", page == PAGE_FINISH);
  }
  if (form_ != nullptr) Select(_GetCtrlBase(form_))->Redraw();
}

void COrvanemgrInstallDlg::OnDuiClick(CtrlBase* control) {
  // WindowProc filters out a null control, so a name the skin lacks, for which Control gives null,
  // cannot match a click.
  const auto is = [&](const wchar_t* name) { return control == Control(name); };
  if (is(L"CloseBtn") || is(L"CancelBtn")) ConfirmQuit();
  else if (is(L"MinBtn")) plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_MINIMIZE);
  else if (is(L"QuickInstallBtn")) QuickInstall();
  else if (is(L"SelfDefindStatic")) ShowPage(PAGE_SETDIR);
  else if (is(L"DetailStatic_User")) ShowPage(PAGE_DETAIL);
  else if (is(L"ComeBackBtn")) ShowPage(PAGE_FINISH);
  else if (is(L"ChangeDirBtn")) ChangeInstallDir();
  else if (is(L"InstallBtn")) InstallToDir();
  else if (is(L"LastStepBtn")) ShowPage(PAGE_INSTALL);
  else if (is(L"ExperienceBtn")) FinishAndRun();
  else if (is(L"ReadedCheckBox_Software")) OnSoftwareTicked();
  else if (is(L"DetailStatic_Software")) OpenLicence(kLicenceAddress);
}

// Both install buttons follow the software licence box: clearing it disables them and ticking it
// enables them again.
void COrvanemgrInstallDlg::OnSoftwareTicked() {
  CtrlBase* box = Control(L"ReadedCheckBox_Software");
  if (box == nullptr) return;
  const DuiBool ticked = Select(box)->GetCheck();
  for (const wchar_t* name : {L"QuickInstallBtn", L"InstallBtn"})
    if (CtrlBase* button = Control(name)) Select(button)->SetEnabled(ticked);
}

void COrvanemgrInstallDlg::OnInstallNotice(const InstallNotice& notice) {
  const bool final = notice.kind == kNoticeFailed || notice.kind == kNoticeSucceeded;
  // The first final notice wins. A later success or failure is dropped, so the user does not get a
  // second result.
  if (final && finalNoticeSeen_) return;
  switch (notice.kind) {
    case kNoticeFailed:
      // Set before the box opens, so another final notice that arrives while it is up is ignored.
      finalNoticeSeen_ = true;
      SetText(L"InstallInfoStatic", notice.text);
      ShowMessage(CUIMessageBox::kIconError, notice.buttons, kCaption, notice.text);
      EndDialog(plat::ui::IDCANCEL);
      break;
    case kNoticeSucceeded: {
      finalNoticeSeen_ = true;
      succeeded_ = true;
      CtrlBase* box = Control(L"ReadedCheckBox_User");
      // A missing box counts as not joined, and "FALSE" is written.
      const bool joined = box != nullptr && Select(box)->GetCheck() == DUI_TRUE;
      CInterface::WriteMachineString(L"SOFTWARE\\Veltrane\\Orvanemgr", L"PilotProgram", joined ? L"TRUE" : L"FALSE");
      ShowPage(PAGE_FINISH);
      // Nobody can press the finish button of a hidden wizard, so it moves on by itself.
      if (!visible_) FinishAndRun();
      break;
    }
    case kNoticeProgress:
      SetText(L"InstallInfoStatic", notice.text);
      SetText(L"InstallProgressStatic", plat::Format(L"已完成%d%%", notice.percent));
      // The bar gets the low 16 bits, so 45 stays 45, while the text above shows the unmasked
      // number.
      if (CtrlBase* bar = Control(L"InstallProgressBar")) Select(bar)->SetProgress(notice.percent & 0xFFFF);
      break;
    case kNoticeAsk: {
      const int result = static_cast<int>(ShowMessage(notice.icon, notice.buttons, kCaption, notice.text));
      if (notice.answer != nullptr) *notice.answer = result;
      break;
    }
    default:
      break;
  }
}

// Sends synchronously: the caller, on whichever thread, blocks until the dialog has handled the
// notice, which is why a pointer to a local is enough for the answer. The answer stays 1 when
// nothing writes it, as with progress notices.
int COrvanemgrInstallDlg::SendNotice(const std::wstring& text, int buttons, int icon, int kind) {
  int answer = 1;
  InstallNotice notice;
  notice.text = text;
  notice.buttons = buttons;
  notice.icon = icon;
  notice.kind = kind;
  notice.answer = &answer;
  plat::SendMessage(GetSafeHwnd(), WM_INSTALL_NOTICE, reinterpret_cast<plat::WPARAM>(&notice), 0);
  return answer;
}

plat::ui::INT_PTR COrvanemgrInstallDlg::ShowMessage(int icon, int buttons, const std::wstring& caption,
                                                    const std::wstring& text) {
  if (!visible_) return plat::ui::IDOK;
  return MessageBoxAnswer(GetSafeHwnd(), text, caption, buttons, icon);
}

// Records the consent only. The closing is done by OnInitDialog at start-up, or by the install
// thread when StartInstall runs.
bool COrvanemgrInstallDlg::AskToCloseClient() {
  const int answer = SendNotice(
      L"系统检查到有Tessaly管家相关程序正在运行,点击 \"继续安装\" 将关闭并进行安装, 点击 \"取消\" 退出安装程序",
      CUIMessageBox::kOkReadsGoOn, CUIMessageBox::kIconWarn, kNoticeAsk);
  if (answer != plat::ui::IDOK) return false;
  closeClient_ = true;
  return true;
}

// What quitting means depends on the page: detail and finish end at once, installing refuses with
// a message, and the rest ask first. The dialog result is IDCANCEL even from the finish page.
void COrvanemgrInstallDlg::ConfirmQuit() {
  if (page_ == PAGE_DETAIL || page_ == PAGE_FINISH) {
    EndDialog(plat::ui::IDCANCEL);
  } else if (page_ == PAGE_INSTALLING) {
    SendNotice(L"正在安装过程，请勿退出安装程序。", CUIMessageBox::kOkOnly, CUIMessageBox::kIconWarn, kNoticeAsk);
  } else if (quitQuestionOpen_) {
    constexpr plat::UINT kKeepPlace = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE;
    // The question is already open, so a second request raises the window instead of asking twice.
    // Going topmost and back lifts it without leaving it pinned above other windows.
    plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
  } else {
    quitQuestionOpen_ = true;
    // The dialog can be destroyed while the question is open. The weak token shows that
    // afterwards, and no member may be touched once it has expired.
    const std::weak_ptr<const void> alive = LifeToken();
    const int answer = SendNotice(L"是否退出安装。", CUIMessageBox::kOkCancel, CUIMessageBox::kIconAsk, kNoticeAsk);
    if (alive.expired()) return;
    quitQuestionOpen_ = false;
    // Any answer but IDCANCEL quits, including the automatic IDOK of hidden mode.
    if (answer != plat::ui::IDCANCEL) EndDialog(plat::ui::IDCANCEL);
  }
}

void COrvanemgrInstallDlg::LoadExperienceText() {
  const std::string file = SkinFile(kExperienceFile);
  std::ifstream in(file, std::ios::binary);
  // Without the file, the control keeps the text the skin gave it.
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  SetText(L"AgreementStatic", plat::FromUtf8(text.str()));
}

void COrvanemgrInstallDlg::SetText(const wchar_t* name, const std::wstring& text) {
  if (CtrlBase* control = Control(name)) Select(control)->SetText(text, DUI_TRUE);
}

std::wstring COrvanemgrInstallDlg::EditText() {
  CtrlBase* edit = Control(L"DirEditCtrl");
  return edit != nullptr ? Select(edit)->GetEditText() : std::wstring();
}

void COrvanemgrInstallDlg::SetEditText(const std::wstring& text) {
  if (CtrlBase* edit = Control(L"DirEditCtrl")) Select(edit)->SetEditText(text);
}

void COrvanemgrInstallDlg::SetVisible(const wchar_t* name, bool visible) {
  if (CtrlBase* control = Control(name)) Select(control)->SetVisible(visible ? DUI_TRUE : DUI_FALSE);
}

plat::ui::INT_PTR COrvanemgrInstallDlg::MessageBoxAnswer(plat::HWND owner, const std::wstring& text,
                                                         const std::wstring& caption, int buttons, int icon) {
  // Answering IDCANCEL makes a question read as refused: AskToCloseClient then returns false and
  // its caller ends the setup.
  if (!HasDisplay()) {
    Report(caption + L": " + text + L" (没有图形界面，按“取消”处理)");
    return plat::ui::IDCANCEL;
  }
  return CUIMessageBox::Show(skin_, owner, text, caption, buttons, icon);
}

// The log is opened for appending and closed again for each line. When the engine gives no log
// name, standard error alone gets the text.
void COrvanemgrInstallDlg::Report(const std::wstring& text) {
  const std::string line = plat::ToUtf8(text);
  std::fprintf(stderr, "%s\n", line.c_str());
  const std::string log = engine_.StartLogFile();
  if (!log.empty()) std::ofstream(log, std::ios::app) << "installer: " << line << "\n";
}

void COrvanemgrInstallDlg::OpenLicence(const std::wstring& address) { plat::OpenWithDefaultApp(plat::ToUtf8(address)); }

// Ends the process at once, without running destructors or exit handlers or flushing stdio
// buffers.
void COrvanemgrInstallDlg::ExitNow(int code) { ::_exit(code); }
