#pragma once

#include <string>
#include <vector>

class QMimeData;

// File lists in the formats of the Linux desktops' file managers: text/uri-list, and the
// copy or cut mark as x-special/gnome-copied-files ("copy" or "cut", then the URIs) and
// application/x-kde-cutselection ("0" or "1"). The clipboard and the drags carry the same
// data. GUI thread only.
namespace FileListData {

inline constexpr const char* kUriList = "text/uri-list";
inline constexpr const char* kGnomeCopied = "x-special/gnome-copied-files";
inline constexpr const char* kKdeCut = "application/x-kde-cutselection";

// New data listing the local paths; copy 1 marks a copy, 0 a cut. The caller owns it.
QMimeData* Make(const std::vector<std::wstring>& paths, int copy);

// The local files the data lists, in order (Untils::LocalFilesOf).
std::vector<std::wstring> LocalFiles(const QMimeData* data);

// Puts the list on the clipboard: 0, or -1 without a GUI application.
int PutOnClipboard(const std::vector<std::wstring>& paths, int copy);
// The local files the clipboard lists; empty without a GUI application.
std::vector<std::wstring> ClipboardFiles();
// Empties the clipboard: 0, or -1 without a GUI application.
int EmptyClipboard();

}  // namespace FileListData
