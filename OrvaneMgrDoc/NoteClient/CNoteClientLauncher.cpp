/*
 * Decides whether the installed note client can start as it is or a package has to be installed
 * first, and carries that out. Run reads program and version from the registry and goes straight
 * to Launch when both suffice; otherwise the user must agree before Install begins. Install
 * fetches the package, checks its digest, runs it and ends in Launch, which reads the registry
 * again and so sees what the installer wrote. Dialogs, configuration, download and process calls
 * go through the seams.
 */
#include "NoteClient/CNoteClientLauncher.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "Log/Log.h"
#include "NoteClient/NoteVersion.h"
#include "plat/Registry.h"
#include "plat/Text.h"
#include "plat/WorkerRegistry.h"

namespace {

constexpr wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\JotterlysClient.exe";
constexpr wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumeo笔记pc客户端";
constexpr wchar_t kUpgradeQuestion[] = L"Notara需要升级版本，确定升级吗？";
constexpr wchar_t kInstallQuestion[] = L"您还没有安装Notara，确定安装吗？";
constexpr wchar_t kFailed[] = L"下载Notara失败！";
constexpr wchar_t kBuiltInAddress[] = L"https://note.orvane.example/Jotterly.exe";
// 600000 ms, ten minutes; an installer still running then counts as failed.
constexpr plat::DWORD kInstallerBoundMs = 10 * 60 * 1000;

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, so each byte is taken as unsigned
  // char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::wstring InstalledNoteClient() {
  std::wstring program;
  plat::DWORD installed = 0;
  // The empty value name stands for the key's default value, which under App Paths holds the
  // program's path.
  if (plat::Registry::GetString(plat::HKEY_LOCAL_MACHINE, kAppPaths, L"", &program) != plat::ERROR_SUCCESS) return {};
  if (plat::Registry::GetDword(plat::HKEY_LOCAL_MACHINE, kAppPaths, L"Installed", &installed) != plat::ERROR_SUCCESS ||
      installed != 1)
    return {};
  return program;
}

std::string InstalledNoteVersion() {
  std::wstring version;
  plat::Registry::GetString(plat::HKEY_LOCAL_MACHINE, kUninstall, L"DisplayVersion", &version);
  return plat::ToUtf8(version);
}

std::string FileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  std::vector<char> block(1 << 16);
  // The last read is usually short and fails, yet gcount() still tells how many bytes came. A file
  // of 100000 bytes gives 65536, then 34464, then 0, which ends the loop.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    EVP_DigestUpdate(context, block.data(), static_cast<std::size_t>(in.gcount()));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  std::string hex;
  // Room for two digits and the terminating null. "%02x" keeps leading zeros, so the byte 10
  // becomes "0a" and the length stays fixed.
  char two[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

void CNoteClientLauncher::Run(const NoteClientRequest& request) {
  if (request.window == nullptr) return;
  if (!InstalledNoteClient().empty()) {
    if (CompareVersion(InstalledNoteVersion(), kMinimumVersion) >= 0) {
      Launch(request);
      return;
    }
    if (seams_.ask(request.window, kUpgradeQuestion) != 1) return;
  } else if (seams_.ask(request.window, kInstallQuestion) != 1) {
    return;
  }
  Install(request);
}

bool CNoteClientLauncher::Launch(const NoteClientRequest& request) {
  const std::wstring program = InstalledNoteClient();
  if (program.empty()) return false;
  plat::SpawnRequest spawn;
  spawn.argv = {plat::ToUtf8(program), plat::ToUtf8(request.product), plat::ToUtf8(request.version)};
  // Arguments show up in process listings, so account and token are kept out of argv.
  spawn.standardInput = plat::ToUtf8(request.account) + "\n" + plat::ToUtf8(request.token) + "\n";
  pid_t pid = 0;
  if (seams_.spawn(spawn, &pid) != plat::ERROR_SUCCESS) {
    MGR_LOG(CLog::kError, L"CNoteClientLauncher::Launch", L"note client %s did not start", program);
    return false;
  }
  // The client runs on by itself; a thread of the registry reaps it.
  plat::RunDetached("note-client", [wait = seams_.wait, pid] { wait(pid, plat::INFINITE, nullptr); });
  return true;
}

bool CNoteClientLauncher::Verified(const std::string& file) const {
  // Lowered because FileSha256 writes lower-case digits; a digest configured in capitals matches
  // too.
  const std::string expected = Lower(plat::ToUtf8(seams_.config(L"ORVANENOTE_SHA256")));
  // 32 digest bytes make 64 digits. Without this test an empty setting would equal the empty text
  // FileSha256 returns for an unreadable file, and the check would pass.
  if (expected.size() != 64) {
    MGR_LOG(CLog::kError, L"CNoteClientLauncher::Install", L"no package digest configured: nothing is run");
    return false;
  }
  if (FileSha256(file) != expected) {
    MGR_LOG(CLog::kError, L"CNoteClientLauncher::Install", L"the package's digest does not match: not run");
    return false;
  }
  return true;
}

bool CNoteClientLauncher::Install(const NoteClientRequest& request) {
  std::wstring url = seams_.config(L"ORVANENOTE_HTTP");
  if (url.empty()) url = kBuiltInAddress;
  const std::string folder = seams_.folder();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; it
  // is case-sensitive.
  const bool https = url.rfind(L"https://", 0) == 0;
  if (!https) MGR_LOG(CLog::kError, L"CNoteClientLauncher::Install", L"package address is not https: not fetched");
  if (!https || folder.empty()) {
    seams_.tell(request.window, kFailed);
    return false;
  }
  const std::string file = folder + "/" + plat::ToUtf8(kPackageName);
  const NoteFetch fetched = seams_.download(request.window, url, file);
  // A cancelled or failed fetch leaves what arrived in the folder, never made runnable; a
  // whole package whose digest is not the configured one goes, as nothing may start it.
  if (fetched != NoteFetch::kFetched) {
    if (fetched == NoteFetch::kFailed) seams_.tell(request.window, kFailed);
    return false;
  }
  if (!Verified(file)) {
    std::remove(file.c_str());
    seams_.tell(request.window, kFailed);
    return false;
  }
  ::chmod(file.c_str(), 0700);
  plat::SpawnRequest installer;
  installer.argv = {file, "/S", "/D=" + folder};
  pid_t pid = 0;
  int code = -1;
  // The order matters: wait needs the pid that spawn delivers, and code means something only after
  // the wait succeeded. Until then it keeps -1, which the log shows.
  if (seams_.spawn(installer, &pid) != plat::ERROR_SUCCESS ||
      seams_.wait(pid, kInstallerBoundMs, &code) != plat::WAIT_OBJECT_0 || code != 0) {
    MGR_LOG(CLog::kError, L"CNoteClientLauncher::Install", L"the installer failed (%d)", code);
    return false;
  }
  // An installer that ended with 0 is not yet success: Launch must still find the client
  // registered and start it.
  return Launch(request);
}
