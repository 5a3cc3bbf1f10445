#pragma once

#include <functional>
#include <string>

#include "NoteClient/NoteFetch.h"
#include "plat/WinTypes.h"
#include "plat/skin/SkinKit.h"

// Fetches the note client's package at url into file under its progress dialog over owner
// (CCLoadInstFileDlg), through the flat API's downloadPublicFile: the package host gets no
// credential of the account. The dialog runs on the GUI thread, over the skin that skin()
// gives there; called from another thread, the caller waits for it. Before the return the
// transfer has ended, or one that did not end within CNotePackageDownload::kEndBoundMs is
// left to end alone. kFailed, nothing fetched, when no GUI thread runs or the dialog could
// not be made. Any thread.
NoteFetch FetchNotePackage(plat::HWND owner, const std::wstring& url, const std::string& file,
                           const std::function<plat::skin::Skin*()>& skin);
