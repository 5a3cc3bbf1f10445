#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "Account/NoteClientRequest.h"
#include "NoteClient/NoteFetch.h"
#include "plat/Process.h"
#include "plat/WinTypes.h"

// Starts the companion note client for the signed-in user, or downloads and installs it
// first. The installed client is found in the registry (HKEY_LOCAL_MACHINE, the App Paths
// key of "JotterlysClient.exe" with "Installed" 1, its version in the uninstall key of
// "Lumeo笔记pc客户端", at least 3.3.0 compared as numbers). It starts with the product word
// and client version as its arguments; the account and the token reach it on its standard
// input, one a line, never on a command line. A package is fetched only over HTTPS (the
// address of "ORVANENOTE_HTTP" in config.ini's "ORVANEMGR"), without any credential of the
// account, and installed only when its SHA-256 is the configured "ORVANENOTE_SHA256"; it
// runs with "/S" and "/D=<its folder>" and must end with 0. A whole package that is not the
// configured one is removed; what a failed or cancelled fetch wrote stays, never made
// runnable, for the next fetch to write over. Runs on a worker thread of its own; the
// questions are modal to the request's window.
class CNoteClientLauncher {
 public:
  struct Seams {
    // The question (OK and cancel) over owner; 1 means OK.
    std::function<int(plat::HWND owner, const std::wstring& text)> ask;
    // A notice over owner.
    std::function<void(plat::HWND owner, const std::wstring& text)> tell;
    // A value of config.ini's "ORVANEMGR"; empty when missing.
    std::function<std::wstring(const std::wstring& key)> config;
    // The folder the package goes to (made when missing).
    std::function<std::string()> folder;
    // Fetches url into file, showing its progress over owner.
    std::function<NoteFetch(plat::HWND owner, const std::wstring& url, const std::string& file)> download;
    std::function<plat::DWORD(const plat::SpawnRequest&, pid_t*)> spawn;
    std::function<plat::DWORD(pid_t, plat::DWORD, int*)> wait;
  };

  static constexpr char kMinimumVersion[] = "3.3.0";
  static constexpr wchar_t kPackageName[] = L"Jotterly.exe";

  explicit CNoteClientLauncher(Seams seams) : seams_(std::move(seams)) {}

  // The whole flow for one request (nothing without an owner window).
  void Run(const NoteClientRequest& request);
  // Starts the installed client; false when the registry names none or it did not start.
  bool Launch(const NoteClientRequest& request);
  // Downloads, checks and runs the package, then starts the client; false on any failure
  // (the user is told, unless the progress dialog told him) and when the user cancelled.
  bool Install(const NoteClientRequest& request);

 private:
  bool Verified(const std::string& file) const;

  Seams seams_;
};

// The registry values of the installed client: its program path when "Installed" is 1,
// else empty; and its version text.
std::wstring InstalledNoteClient();
std::string InstalledNoteVersion();
// The SHA-256 of a file as 64 lower-case hexadecimal digits; empty when it cannot be read.
std::string FileSha256(const std::string& path);
