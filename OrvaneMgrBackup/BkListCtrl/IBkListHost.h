#pragma once

#include <string>

namespace plat::ui {
class Image;
}

// What the folder list needs beyond its dialog: the host's file-type pictures, the summary
// state on the main window, and the desktop's file manager. GUI thread.
class IBkListHost {
 public:
  virtual ~IBkListHost() = default;
  // The host's small picture for a folder (folder true) or a file of that name; null when
  // it has none. The host keeps it.
  virtual const plat::ui::Image* SmallIcon(const std::wstring& name, bool folder) = 0;
  // The summary of every folder for the main window: 0 partial failure, 1 done, 2 paused,
  // 4 busy, 7 none.
  virtual void ReportOverallState(int state) = 0;
  // Shows the path in the desktop's file manager (the nearest existing folder above it).
  virtual void ShowInFolder(const std::wstring& path) = 0;
};
