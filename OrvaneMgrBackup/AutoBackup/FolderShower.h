#pragma once

#include <string>

// Shows a local path in the desktop's file manager: the nearest existing folder above it
// (FindFolderToShow), with the path selected through org.freedesktop.FileManager1.ShowItems
// on the session bus when the path exists and a file manager serves that name; otherwise
// the folder is opened with xdg-open. Nothing waits for the file manager. GUI thread.
void ShowInFileManager(const std::wstring& path);
