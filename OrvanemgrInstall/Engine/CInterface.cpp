/*
 * Runs the setup package as a child process and reports its progress and outcome to the notice
 * window. RunInstallation starts two threads: one relays each state the package writes, the other
 * launches the package, waits for it and sends the final notice. They share the stop flag, while
 * the install folder and log name are guarded by lock_. The folder and the notice target have to
 * be set before the run starts to take effect from its beginning.
 */
#include "Engine/CInterface.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "Contract/SetupContract.h"
#include "Engine/InstallNotice.h"
#include "Engine/SetupState.h"
#include "Engine/VersionName.h"
#include "plat/Clock.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Ini.h"
#include "plat/IniRemove.h"
#include "plat/LastError.h"
#include "plat/Process.h"
#include "plat/Random.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"

namespace {

constexpr wchar_t kProductKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";
constexpr wchar_t kClientKey[] = L"Software\\Veltrane\\Orvanemgr";
constexpr wchar_t kVersionThreshold[] = L"1.1.0.33";
constexpr char kInstallFolderName[] = "Orvanemgr";
constexpr char kLogFolderName[] = "OrvanemgrSetupLog";
constexpr plat::DWORD kPollMs = 10;
constexpr plat::DWORD kStartGapMs = 100;
constexpr plat::DWORD kStopGraceMs = 100;
constexpr plat::DWORD kTermWaitMs = 3000;
constexpr plat::DWORD kStateJoinMs = 5000;
constexpr int kFailedExit = 1;
constexpr std::int64_t kFullProgress = 100;

// HOME counts only when it is an absolute path; otherwise the effective user's passwd entry
// decides, and the result is empty when that gives nothing.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

std::wstring SystemText(int error) { return plat::FromUtf8(std::strerror(error)); }

std::wstring TrimLeadingBlanks(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  return text.substr(i);
}

// The local time 2024-03-05 07:08:09 gives OrvanemgrSetup_20240305070809.log.
std::string LogFileName(const plat::SYSTEMTIME& t) {
  return plat::ToUtf8(plat::Format(L"OrvanemgrSetup_%04d%02d%02d%02d%02d%02d.log", t.wYear, t.wMonth, t.wDay, t.wHour,
                                   t.wMinute, t.wSecond));
}

}  // namespace

CInterface::CInterface(EngineSettings settings) : settings_(std::move(settings)) {
  if (settings_.resourceDir.empty()) settings_.resourceDir = plat::ProgramDir();
  if (!settings_.systemWide) settings_.systemWide = ::geteuid() == 0;
  // Needs systemWide settled first, and DefaultInstallDir below needs this value: a system-wide
  // installation defaults to /opt/Orvanemgr.
  if (settings_.defaultParent.empty()) settings_.defaultParent = SystemWide() ? "/opt" : HomeFolder() + "/.local/opt";
  // The face event starts signalled so that the package's first wait passes at once; the package
  // event starts unsignalled because no state has been written yet.
  faceEvent_.Create(setupcontract::kFaceEvent, false, true);
  packageEvent_.Create(setupcontract::kPackageEvent, false, false);
  installDir_ = DefaultInstallDir();
}

// Both threads are told to stop before either is joined. The watch thread is joined first because
// it uses the state thread itself while ending a run.
CInterface::~CInterface() {
  stopped_ = true;
  watchThread_.RequestStop();
  stateThread_.RequestStop();
  watchThread_.Join(plat::Thread::kDestroyWaitMs);
  stateThread_.Join(plat::Thread::kDestroyWaitMs);
}

CInterface& CInterface::GetInstance() {
  static CInterface engine;
  return engine;
}

void CInterface::SetNoticeTarget(plat::HWND window, plat::UINT message) {
  noticeMessage_ = message;
  noticeWindow_ = window;
}

// Yields 1.0 when the version is absent or empty; false means only that there is no resource
// folder.
bool CInterface::GetPackageVersion(std::wstring& version) const {
  if (settings_.resourceDir.empty()) return false;
  const std::string ini = plat::JoinPath(settings_.resourceDir, setupcontract::kVersionIni);
  version = plat::IniGetString(plat::FromUtf8(ini), L"Setup", L"version", L"1.0");
  if (version.empty()) version = L"1.0";
  return true;
}

std::wstring CInterface::DefaultInstallDir() const {
  return plat::FromUtf8(plat::JoinPath(settings_.defaultParent, kInstallFolderName));
}

bool CInterface::GetRecordedInstallDir(std::wstring& folder) const {
  folder = DefaultInstallDir();
  const bool recorded = ReadUserString(folder, kProductKey, L"SetupPath");
  while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
  const std::size_t slash = folder.rfind(L'/');
  const std::wstring last = slash == std::wstring::npos ? folder : folder.substr(slash + 1);
  // slash > 0 keeps a folder directly under the root from being cut to an empty path.
  if (slash != std::wstring::npos && slash > 0 && CompareVersions(GetInstalledVersion(), kVersionThreshold) > 0 &&
      IsVersionFolderName(last)) {
    folder.erase(slash);
  }
  return recorded;
}

std::wstring CInterface::GetInstalledVersion() {
  std::wstring version;
  ReadUserString(version, kClientKey, L"Version");
  return version;
}

bool CInterface::SetInstallDir(const std::wstring& folder) {
  std::lock_guard<std::mutex> guard(lock_);
  installDir_ = folder;
  return true;
}

std::wstring CInterface::InstallDir() const {
  std::lock_guard<std::mutex> guard(lock_);
  return installDir_;
}

std::string CInterface::LogFile() const {
  std::lock_guard<std::mutex> guard(lock_);
  return logFile_;
}

// Hands back the current log name, or makes one. LogFile takes lock_ itself, so the guard comes
// only after those calls: std::mutex is not recursive.
std::string CInterface::StartLogFile() {
  if (std::string log = LogFile(); !log.empty()) return log;
  const std::string log = NewLogFile(plat::ProcessClock().LocalTime());
  std::lock_guard<std::mutex> guard(lock_);
  logFile_ = log;
  return logFile_;
}

// Makes the folder but not the file; an empty result means that the folder could not be made.
std::string CInterface::NewLogFile(const plat::SYSTEMTIME& now) {
  const std::string logFolder = plat::JoinPath(plat::DocumentsDir(), kLogFolderName);
  return plat::MakeDirs(logFolder) == 0 ? plat::JoinPath(logFolder, LogFileName(now)) : std::string();
}

bool CInterface::RunInstallation() {
  if (started_) return false;
  started_ = true;
  stopped_ = false;
  // Removes the state left by an earlier run, then starts the state thread ahead of the package so
  // that it is already listening for the first state.
  plat::IniDeleteFile(plat::FromUtf8(setupcontract::StateFilePath()));
  stateThread_.Start([this](plat::StopSignal& stop) { SetupStateThread(stop); });
  plat::ProcessClock().Sleep(kStartGapMs);
  watchThread_.Start([this](plat::StopSignal& stop) { PackageWatchThread(stop); });
  return true;
}

bool CInterface::RunSetupPackage(pid_t* pid) {
  const std::string package = plat::JoinPath(settings_.resourceDir, setupcontract::kPackageProgram);
  struct stat st {};
  // lstat does not follow links, so a symbolic link in the package's place is refused like a
  // missing file.
  if (::lstat(package.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    plat::SetLastErrno(errno != 0 ? errno : ENOENT);
    return false;
  }
  const plat::SYSTEMTIME now = plat::ProcessClock().LocalTime();
  std::wstring dir;
  {
    std::lock_guard<std::mutex> guard(lock_);
    installDir_ = TrimLeadingBlanks(installDir_);
    dir = installDir_;
    // Cleared so that the failure text cannot name an older log when no new one can be made.
    logFile_.clear();
  }
  std::vector<std::string> argv = {package, setupcontract::kNoRestart, setupcontract::kVerySilent,
                                   std::string(setupcontract::kDirSwitch) + plat::ToUtf8(dir)};
  const std::string log = NewLogFile(now);
  if (!log.empty()) {
    argv.push_back(std::string(setupcontract::kLogSwitch) + log);
    std::lock_guard<std::mutex> guard(lock_);
    logFile_ = log;
  }
  return plat::Spawn({argv, {}, {}}, pid) == plat::ERROR_SUCCESS;
}

// Returns the package's own exit code if it ends by itself. On a stop request it gets 100 ms of
// grace, then SIGTERM, and SIGKILL if it is still there 3 seconds later.
int CInterface::WaitPackage(pid_t pid, plat::StopSignal& stop) {
  int code = kFailedExit;
  while (!stopped_ && !stop.Requested()) {
    if (plat::WaitProcess(pid, kPollMs, &code) == plat::WAIT_OBJECT_0) return code;
    stop.WaitFor(kPollMs);
  }
  if (plat::WaitProcess(pid, kStopGraceMs, &code) == plat::WAIT_OBJECT_0) return code;
  ::kill(pid, SIGTERM);
  if (plat::WaitProcess(pid, kTermWaitMs, nullptr) != plat::WAIT_OBJECT_0) {
    ::kill(pid, SIGKILL);
    plat::WaitProcess(pid, kTermWaitMs, nullptr);
  }
  // A package that had to be signalled counts as failed, whatever code it ended with.
  return kFailedExit;
}

void CInterface::PackageWatchThread(plat::StopSignal& stop) {
  pid_t pid = 0;
  int code = kFailedExit;
  std::wstring text;
  if (!RunSetupPackage(&pid)) {
    // code still holds kFailedExit here, so the notice at the end reports a failure with this
    // text.
    text = plat::Format(L"安装失败，参数错误。\r\n%s", SystemText(plat::GetLastErrno()).c_str());
  } else {
    code = WaitPackage(pid, stop);
    // The state thread is stopped and given up to 5 seconds to finish before the final notice goes
    // out, so that a late progress notice does not follow the outcome.
    stopped_ = true;
    stateThread_.RequestStop();
    stateThread_.Join(kStateJoinMs);
    plat::IniDeleteFile(plat::FromUtf8(setupcontract::StateFilePath()));
    const std::string log = LogFile();
    // The after-package step runs only after exit code 0, and its refusal makes the whole run
    // fail.
    if (code == 0 && afterPackage_ && !afterPackage_(plat::ToUtf8(InstallDir()), log)) code = kFailedExit;
    if (code != 0) text = plat::Format(L"安装失败，具体信息请查看日志。\r\n日志文件:%s", plat::FromUtf8(log).c_str());
  }
  stopped_ = true;
  if (code == 0) SendInstallNotice(L"安装完成", kFullProgress, kFullProgress, kNoticeSucceeded);
  else SendInstallNotice(text, kFullProgress, kFullProgress, kNoticeFailed);
}

void CInterface::SetupStateThread(plat::StopSignal& stop) {
  while (!stopped_ && !stop.Requested()) {
    if (packageEvent_.Wait(kPollMs) == plat::WAIT_OBJECT_0) {
      ReadSetupState();
      // Set only after the state was read, since the package may overwrite the file from then on.
      // It is also set when nothing usable was read, which spares the package its full wait.
      faceEvent_.Set();
    } else {
      stop.WaitFor(kPollMs);
    }
  }
}

void CInterface::ReadSetupState() {
  const std::string file = setupcontract::StateFilePath();
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const std::optional<SetupState> state = ReadSetupStateFile(file);
  if (state) SendInstallNotice(state->msg, state->pos, state->max, state->kind);
}

// The notice lives on this stack and travels as a pointer, so it needs SendMessage, which returns
// after the window has handled it; a posted message would find it gone.
void CInterface::SendInstallNotice(const std::wstring& text, std::int64_t pos, std::int64_t max, std::int32_t kind) {
  InstallNotice notice;
  notice.kind = kind;
  notice.percent = PercentOf(pos, max);
  notice.text = text;
  plat::SendMessage(noticeWindow_.load(), noticeMessage_.load(), reinterpret_cast<plat::WPARAM>(&notice), 0);
}

void CInterface::CreateGuidString(std::wstring& text) { text = plat::FromUtf8(plat::NewGuidString(plat::GuidForm::Bare)); }

// Leaves text untouched on failure; GetRecordedInstallDir relies on this to keep its default.
bool CInterface::ReadUserString(std::wstring& text, const std::wstring& key, const std::wstring& name) {
  std::wstring value;
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, name, &value) != plat::ERROR_SUCCESS) return false;
  text = value;
  return true;
}

// Writes only below a key that already exists and returns false otherwise, without creating it.
bool CInterface::WriteMachineString(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
  if (!plat::Registry::KeyExists(plat::HKEY_LOCAL_MACHINE, key)) return false;
  return plat::Registry::SetString(plat::HKEY_LOCAL_MACHINE, key, name, text) == plat::ERROR_SUCCESS;
}
