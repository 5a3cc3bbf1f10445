/*
 * Runs the progress dialog on the GUI thread and maps its result to a NoteFetch value. The
 * download is declared outside the GUI call, so its destructor, which may wait for the transfer's
 * end, runs on the calling thread after the dialog is gone.
 */
#include "NoteDownload/NotePackageFetch.h"

#include "Log/Log.h"
#include "NoteClient/CNotePackageDownload.h"
#include "NoteDownload/CCLoadInstFileDlg.h"
#include "QuorelSdk/SdkTransfer.h"
#include "plat/ui/MessageBinding.h"

NoteFetch FetchNotePackage(plat::HWND owner, const std::wstring& url, const std::string& file,
                           const std::function<plat::skin::Skin*()>& skin) {
  CNotePackageDownload download(url, file, &downloadPublicFile);
  // Stays -1 when the GUI call does not run, which the default case below reports as kFailed.
  plat::ui::INT_PTR result = -1;
  plat::ui::CallOnGuiThread([&] {
    // Declared before the dialog, which keeps a reference to it and must be destroyed first.
    plat::WindowTimers timers;
    CCLoadInstFileDlg dialog(download, skin ? skin() : nullptr, timers, plat::ProcessClock(), owner);
    result = dialog.DoModal();
  });
  switch (result) {
    case plat::ui::IDOK:
      return NoteFetch::kFetched;
    case plat::ui::IDCANCEL:
      MGR_LOG(CLog::kInfo, L"FetchNotePackage", L"the user cancelled the download");
      return NoteFetch::kCancelled;
    case CCLoadInstFileDlg::kFailed:
      return NoteFetch::kFailureShown;
    default:
      MGR_LOG(CLog::kError, L"FetchNotePackage", L"no progress dialog: nothing downloaded");
      return NoteFetch::kFailed;
  }
}
