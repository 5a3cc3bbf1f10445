/*
 * Connects the note-client launcher to the module: message boxes, config.ini, the data folder, the
 * package download and process calls become its seams. Each request gets a launcher of its own on
 * a detached worker.
 */
#include "Module/NoteClientStarter.h"

#include "Module/COrvaneMgrDocApp.h"
#include "NoteClient/CNoteClientLauncher.h"
#include "NoteDownload/NotePackageFetch.h"
#include "OrvaneMsgBox.h"
#include "Untils/Untils.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/WorkerRegistry.h"

namespace {

constexpr plat::UINT kOkAndCancel = 0;
constexpr plat::UINT kOkAlone = 1;

CNoteClientLauncher::Seams ModuleSeams() {
  CNoteClientLauncher::Seams seams;
  seams.ask = [](plat::HWND owner, const std::wstring& text) {
    return UMessageBox(owner, text.c_str(), L"提示", kOkAndCancel, 0x10, 0, 0, nullptr, nullptr);
  };
  seams.tell = [](plat::HWND owner, const std::wstring& text) {
    UMessageBox(owner, text.c_str(), L"提示", kOkAlone, 0x20, 0, 0, nullptr, nullptr);
  };
  seams.config = [](const std::wstring& key) {
    std::wstring value;
    Untils::ReadConfigIni(key, L"ORVANEMGR", value);
    return value;
  };
  seams.folder = [] {
    const std::string folder = plat::JoinPath(plat::DataDir(), "VD");
    // The empty string tells Install that there is no usable folder, and it then gives up before
    // downloading.
    return plat::MakeDirs(folder, 0700) == 0 ? folder : std::string();
  };
  seams.download = [](plat::HWND owner, const std::wstring& url, const std::string& file) {
    // The skin is read when the callback runs, not when the seams are built.
    return FetchNotePackage(owner, url, file, [] { return DocApp().m_hSkin; });
  };
  seams.spawn = &plat::Spawn;
  seams.wait = &plat::WaitProcess;
  return seams;
}

}  // namespace

bool StartNoteClientThread(std::unique_ptr<NoteClientRequest> request) {
  // A lambda holding the unique_ptr could not be copied; the shared_ptr makes it copyable and
  // frees the request with the last copy.
  std::shared_ptr<NoteClientRequest> shared(std::move(request));
  return plat::RunDetached("note-client", [shared] { CNoteClientLauncher(ModuleSeams()).Run(*shared); });
}
