// The wizard's installation steps: the install folder, its checks, the start of an
// installation and the client's start at the end.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Frame/DirCheck.h"
#include "Frame/Display.h"
#include "Frame/RunningClient.h"
#include "Frame/SystemWideFolder.h"
#include "Launch/ProcessFinder.h"
#include "Launch/StartProcess.h"
#include "Wizard/COrvanemgrInstallDlg.h"
#include "Wizard/CUIMessageBox.h"
#include "plat/Clock.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Process.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "plat/ui/FolderDialog.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

constexpr char kInstallFolderName[] = "Orvanemgr";
constexpr int kUnusableFolderExit = 1010;
// 100 passes of 30 ms give a started client about 3 seconds to appear, plus the time the lookups
// take.
constexpr int kClientWaitPasses = 100;
constexpr plat::DWORD kClientWaitMs = 30;
// A window title: without the colon of a label.
constexpr wchar_t kChooserTitle[] = L"请选择安装路径";
constexpr wchar_t kNoDisplayText[] = L"Tessaly管家安装完成，当前没有图形界面，无法启动Tessaly管家。";
constexpr wchar_t kRootText[] = L"Tessaly管家安装完成，但不能以root身份启动。请以普通用户身份启动Tessaly管家。";
constexpr wchar_t kOthersControlText[] =
    L"以root身份为所有用户安装时，安装目录和它的每一级上级目录都必须属于root，且只有root可以写入；"
    L"“%s”不是这样的目录。请选择/opt这样的目录，或以普通用户身份安装到自己的目录。";

// Error 0 gives an empty text, which CheckInstallDir and ChangeInstallDir show as the plain folder
// message without a detail.
std::wstring ErrorText(int error) { return error != 0 ? plat::FromUtf8(std::strerror(error)) : std::wstring(); }

// The user whose processes the started client is among: the invoking user when we run as
// root for someone, else ourselves.
uid_t ClientOwner() {
  const std::optional<InvokingUser> user = FindInvokingUser();
  return user ? user->uid : ::getuid();
}

bool WaitClientStarted() {
  const uid_t owner = ClientOwner();
  for (int pass = 0; pass < kClientWaitPasses; ++pass) {
    // Either name counts as started, so a client that hands over to its upgrade program first is
    // not launched again.
    if (KillProcessByName(kClientProcessName, false, owner) || KillProcessByName(kUpgradeProcessName, false, owner))
      return true;
    plat::ProcessClock().Sleep(kClientWaitMs);
  }
  return false;
}

}  // namespace

// A recorded folder wins over the path option. The option names the parent: "/opt" becomes
// "/opt/Orvanemgr".
std::wstring COrvanemgrInstallDlg::PresetInstallDir() {
  std::wstring folder;
  if (engine_.GetRecordedInstallDir(folder)) return folder;
  const std::optional<std::wstring> path = options_.PathValue();
  if (path) return plat::FromUtf8(plat::JoinPath(plat::ToUtf8(*path), kInstallFolderName));
  return folder;
}

void COrvanemgrInstallDlg::QuickInstall() {
  // Replaces whatever was typed into the edit, since InstallToDir takes the folder from there.
  SetEditText(PresetInstallDir());
  InstallToDir();
}

void COrvanemgrInstallDlg::InstallToDir() {
  if (!CheckInstallDir()) {
    if (!visible_) {
      ExitNow(kUnusableFolderExit);
      // Reached only when an override of ExitNow returns; the dialog then still ends.
      EndDialog(plat::ui::IDCANCEL);
    }
    return;
  }
  // Asked again because a client may have started since the dialog opened.
  if (IsClientRunning() && !AskToCloseClient()) {
    EndDialog(plat::ui::IDCANCEL);
    return;
  }
  // The page changes first, so the close button is gone and ConfirmQuit refuses before any work
  // begins.
  ShowPage(PAGE_INSTALLING);
  StartInstall();
}

void COrvanemgrInstallDlg::StartInstall() {
  if (IsOtherSetupRunning()) {
    MessageBoxAnswer(nullptr, L"Tessaly管家安装或卸载程序正在运行。", L"Tessaly安装向导", CUIMessageBox::kOkOnly,
                     CUIMessageBox::kIconWarn);
    EndDialog(plat::ui::IDCANCEL);
    return;
  }
  // Read here on the GUI thread and captured by value, so the install thread does not touch the
  // edit control.
  const std::wstring folder = EditText();
  // An earlier start must have finished before the same thread object is started again.
  installThread_.Join(plat::Thread::kDestroyWaitMs);
  installThread_.Start([this, folder](plat::StopSignal&) {
    // Closing the client can take a while and reports through SendNotice, so it runs here and
    // leaves the GUI thread free to serve those messages.
    if (closeClient_.exchange(false)) {
      CloseRunningClient([this] {
        SendNotice(L"Tessaly管家正在运行，正在等待Tessaly管家退出。", 2, CUIMessageBox::kIconAsk, kNoticeProgress);
      });
    }
    engine_.SetInstallDir(folder);
    engine_.RunInstallation();
  });
}

std::optional<std::wstring> COrvanemgrInstallDlg::FolderProblem(const std::wstring& folder) const {
  // An empty or relative path skips the ownership check and is left to the write test below.
  if (engine_.SystemWide() && !folder.empty() && folder[0] == L'/') {
    const std::string others = FolderOthersControl(plat::ToUtf8(folder));
    if (!others.empty()) return plat::Format(kOthersControlText, plat::FromUtf8(others).c_str());
  }
  int error = 0;
  if (!TestDirWritable(folder, &error)) return ErrorText(error);
  // An empty string still means a problem, just one without a detail; nullopt alone means the
  // folder can be used.
  if (IsSameOrBelow(plat::ToUtf8(folder), engine_.Settings().resourceDir)) return std::wstring();
  return std::nullopt;
}

bool COrvanemgrInstallDlg::CheckInstallDir() {
  const std::wstring folder = NormalizeDirPath(EditText());
  // The normalised path is written back so that StartInstall, which reads the edit again, installs
  // into the folder that was checked.
  SetEditText(folder);
  const std::optional<std::wstring> problem = FolderProblem(folder);
  if (!problem) return true;
  const std::wstring text = problem->empty() ? std::wstring(L"目录无效，请重新选择。")
                                             : plat::Format(L"目录无效，请重新选择。%s", problem->c_str());
  // A hidden wizard shows no box for the notice below, so the reason is reported here.
  if (!visible_) Report(text);
  SendNotice(text, CUIMessageBox::kOkOnly, CUIMessageBox::kIconError, kNoticeAsk);
  return false;
}

void COrvanemgrInstallDlg::ChangeInstallDir() {
  const std::optional<std::wstring> chosen = PickFolder(EditText());
  if (!chosen) return;
  std::wstring folder = *chosen + L"/Orvanemgr";
  // Picking "/" gives "//Orvanemgr", which becomes "/Orvanemgr"; only the first double slash is
  // collapsed.
  const std::size_t doubled = folder.find(L"//");
  if (doubled != std::wstring::npos) folder.erase(doubled, 1);
  // A refused folder stays in the edit; CheckInstallDir tests it again before an installation
  // starts.
  SetEditText(folder);
  const std::optional<std::wstring> problem = FolderProblem(folder);
  if (!problem) return;
  const std::wstring text = problem->empty() ? std::wstring(L"目录无效，请重新选择")
                                             : plat::Format(L"目录无效，请重新选择\r\n%s", problem->c_str());
  SendNotice(text, CUIMessageBox::kOkOnly, CUIMessageBox::kIconError, kNoticeAsk);
}

void COrvanemgrInstallDlg::FinishAndRun() {
  // Hidden first, because StartClient can block for seconds while it waits for the client to
  // appear.
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  std::wstring appPath;
  plat::Registry::GetString(plat::HKEY_CURRENT_USER, L"Software\\Veltrane\\Orvanemgr", L"AppPath", &appPath);
  // A hidden run starts the client only when the start option asks for it.
  if (visible_ || options_.Has(kOptStart)) StartClient(plat::ToUtf8(appPath));
  EndDialog(plat::ui::IDOK);
}

void COrvanemgrInstallDlg::StartClient(const std::string& clientPath) {
  const wchar_t* refusal = nullptr;
  if (!visible_ && !HasDisplay()) refusal = kNoDisplayText;
  else if (::geteuid() == 0 && !FindInvokingUser()) refusal = kRootText;
  if (refusal != nullptr) {
    if (visible_) MessageBoxAnswer(nullptr, refusal, kCaption, CUIMessageBox::kOkOnly, CUIMessageBox::kIconWarn);
    else Report(refusal);
    return;
  }
  if (clientPath.empty()) return;
  // Each attempt counts only once the client is seen running, so a launch that succeeds but shows
  // no process falls through to the next. Two full waits come to about 6 seconds.
  if (StartAsStandardUser(clientPath) && WaitClientStarted()) return;
  const std::vector<std::string> argv = {clientPath, "/SETUPEXCUTE"};
  pid_t pid = 0;
  if (StartProcess(&pid, argv, "explorer.exe") && WaitClientStarted()) return;
  // The last resort runs with our own rights, so it is skipped as root; nothing waits for its
  // outcome.
  if (::geteuid() != 0) plat::StartDetached(argv);
}

std::optional<std::wstring> COrvanemgrInstallDlg::PickFolder(const std::wstring& start) {
  std::wstring folder = start;
  // The local copy carries the starting folder in and the choice out. With nullopt,
  // ChangeInstallDir leaves the edit as it was.
  if (!plat::ui::ChooseFolder(GetSafeHwnd(), kChooserTitle, folder)) return std::nullopt;
  return folder;
}
