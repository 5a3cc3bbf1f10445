/*
 * Receives commands from other processes over a local channel and carries them out on the GUI
 * thread through the host. OnFrame runs on the server's thread and sends each frame to the hidden
 * window as WM_COPYDATA; AcceptMsgProc passes it to Accept, which decodes it and calls the
 * handler. The result travels back the same way and becomes the 1 or 0 answered to the peer. The
 * two threads share hwnd_, which is atomic and null whenever no window can take commands.
 */
#include "IpcWindow/CIpcWindow.h"

#include "IpcWindow/IpcLog.h"
#include "IpcWindow/WebXml.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

constexpr wchar_t kProc[] = L"CIpcWindow::AcceptMsgProc";
constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

}  // namespace

CIpcWindow::CIpcWindow(IIpcHost& host) : CIpcWindow(host, *CLog::GetInstance()) {}

CIpcWindow::CIpcWindow(IIpcHost& host, CLog& log)
    : host_(host), log_(log), server_([this](const std::string& frame) { return OnFrame(frame); }) {
  server_.SetMaxFrame(ipc::kMaxFrameBytes);
}

CIpcWindow::~CIpcWindow() { Destroy(); }

bool CIpcWindow::Create() {
  plat::HWND hwnd = plat::CreateWindow(ipc::kWindowClass, L"", nullptr,
                                       [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                                         return AcceptMsgProc(h, m, w, l);
                                       });
  if (hwnd == nullptr) return false;
  // Stored before the channel starts, because OnFrame answers 0 as long as it reads a null window.
  hwnd_ = hwnd;
  plat::DWORD rc = server_.Start(ipc::kChannelName);
  if (rc == plat::ERROR_SUCCESS) return true;
  IPC_LOG(log_, CLog::kError, L"CIpcWindow::Create", L"serve %hs failed, code:%u", ipc::kChannelName, rc);
  Destroy();
  return false;
}

void CIpcWindow::Destroy() {
  // The exchange lets Destroy run twice, as when the destructor follows a failed Create, and makes
  // frames that come later answer 0.
  plat::HWND hwnd = hwnd_.exchange(nullptr);
  if (hwnd != nullptr) plat::DestroyWindow(hwnd);
  server_.Stop();
}

// Server thread: the frame goes to the window as a sent WM_COPYDATA.
std::optional<std::string> CIpcWindow::OnFrame(const std::string& frame) {
  plat::DWORD_PTR taken = 0;
  plat::HWND hwnd = hwnd_.load();
  // The first four bytes are the command and the rest its data: a 10-byte frame carries 6 bytes, a
  // 4-byte one none.
  if (frame.size() >= 4 && hwnd != nullptr) {
    std::string data = frame.substr(4);
    plat::COPYDATASTRUCT record;
    // Going through uint32 keeps a negative command from being sign-extended: -1 becomes
    // 0xffffffff in the wider dwData.
    record.dwData = static_cast<plat::ULONG_PTR>(static_cast<std::uint32_t>(ipc::ReadInt(frame)));
    record.cbData = static_cast<plat::DWORD>(data.size());
    record.lpData = data.data();
    // A zero return means the send failed or timed out, and the peer is then told the command was
    // not taken.
    if (plat::SendMessageTimeout(hwnd, plat::WM_COPYDATA, 0, reinterpret_cast<plat::LPARAM>(&record),
                                 plat::SMTO_NORMAL, kSendTimeoutMs, &taken) == 0) {
      taken = 0;
    }
  }
  return ipc::IntBytes(taken != 0 ? 1 : 0);
}

plat::LRESULT CIpcWindow::AcceptMsgProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                        plat::LPARAM lParam) {
  bool taken = false;
  if (message == plat::WM_COPYDATA && lParam != 0) taken = Accept(*reinterpret_cast<const plat::COPYDATASTRUCT*>(lParam));
  plat::LRESULT result = plat::DefWindowProc(hwnd, message, wParam, lParam);
  // DefWindowProc sees every message, but for WM_COPYDATA its result is replaced by whether Accept
  // took the record.
  return message == plat::WM_COPYDATA ? (taken ? 1 : 0) : result;
}

bool CIpcWindow::Accept(const plat::COPYDATASTRUCT& record) {
  // A null pointer counts as empty data whatever cbData says, and DecodeCommand decides whether
  // the command allows that.
  std::string_view data(static_cast<const char*>(record.lpData), record.lpData != nullptr ? record.cbData : 0);
  std::optional<ipc::Command> command = ipc::DecodeCommand(record.dwData, data);
  if (!command) {
    IPC_LOG(log_, CLog::kWarn, kProc, L"AcceptMsgProc, refused command %u with %u bytes",
            static_cast<unsigned>(record.dwData), static_cast<unsigned>(data.size()));
    return false;
  }
  switch (command->command) {
    case ipc::kShow:
      OnShow(command->value);
      break;
    case ipc::kQuit:
      host_.QuitForced();
      break;
    case ipc::kLoginText:
      OnLoginText(command->text);
      break;
    case ipc::kShowMain:
      OnShowMain();
      break;
    default:
      break;
  }
  // True means the command was decoded, not that something was shown: the handlers may ignore it
  // in the client's present state.
  return true;
}

void CIpcWindow::OnShow(int showCommand) {
  IPC_LOG(log_, CLog::kInfo, kProc, L"AcceptMsgProc, Key:COMMON_NOTIFY_ICMD, nICmd:%d", showCommand);
  switch (host_.CurrentTopDialog()) {
    case IIpcHost::TopDialog::Login:
      host_.ShowLoginDialog(showCommand);
      break;
    case IIpcHost::TopDialog::Main:
      // While the UI is locked the lock window comes up instead, and the requested show command is
      // not used.
      if (host_.IsUiLocked()) {
        host_.ShowLockWindow();
      } else {
        host_.ShowMainWindow(showCommand);
      }
      break;
    case IIpcHost::TopDialog::None:
      break;
  }
}

void CIpcWindow::OnLoginText(const std::wstring& text) {
  if (host_.CurrentTopDialog() != IIpcHost::TopDialog::Login) return;
  WebLoginParam param;
  if (!text.empty()) ParseCmdParam(text, param, kWebStartKind);
  // Set after the parse so that it holds whatever the text contained; empty text leaves the other
  // fields at their defaults.
  param.kind = 2;
  host_.ApplyLoginParam(param);
  host_.ShowLoginDialog(kShowNormal);
}

void CIpcWindow::OnShowMain() {
  // The lock is checked before the top dialog, unlike in OnShow, where it matters only when the
  // main window is on top.
  if (host_.IsUiLocked()) {
    host_.ShowLockWindow();
  } else if (host_.CurrentTopDialog() == IIpcHost::TopDialog::Main) {
    host_.ShowMainWindow(kShowNormal);
  }
}
