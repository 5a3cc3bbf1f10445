#pragma once

#include <string>
#include <vector>

#include "plat/WinTypes.h"

class QMimeData;

// The clipboard's file list as the views read it: the local files among the clipboard's
// URLs (text/uri-list, else the URIs of x-special/gnome-copied-files, which some file
// managers offer alone). Linux opens no clipboard per window, so window only names the
// reader's window. Failures are logged at error level through the deliverable's log.
// GUI thread only; without a GUI application the clipboard counts as one that cannot be
// opened.
namespace Untils {

// The local files the data lists (clipboard or drag), in order; web addresses and empty
// paths are left out. Any thread that owns the data.
std::vector<std::wstring> LocalFilesOf(const QMimeData* data);

// 1 when the clipboard lists at least one local file, else 0.
int CheckClipboard(plat::HWND window);

// The first listed local file; empty when there is none.
std::wstring GetClipboardInfo(plat::HWND window);

// 0 when the listed files were cut, 1 otherwise (also when the clipboard cannot be read,
// lists no file or says nothing of cut or copy). Cut or copy is read from the effect
// value "Preferred DropEffect" (4 bytes, little-endian: 1 copy, 2 move; copy wins) or
// from the desktops' own marks (x-special/gnome-copied-files starting with "cut",
// application/x-kde-cutselection "1").
int GetPreferredDropEffect(plat::HWND window);

// Replaces the clipboard's content with text (Unicode text only): 0, or -1 when the
// clipboard cannot be opened.
int SetClipboardText(const std::wstring& text);

}  // namespace Untils
