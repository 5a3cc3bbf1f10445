#pragma once

#include <string>
#include <vector>

#include "plat/WinTypes.h"

namespace cachetest {

// A window of the test thread standing in for the file view: it notes each cache message
// it gets (sent or posted) and frees the record that came with it.
class ViewRecorder {
 public:
  struct Note {
    plat::UINT message = 0;
    int status = 0;      // wParam as the status
    std::wstring text;   // change kind ("0"/"2"), the ids "a,b", the id or the folder's name
  };

  ViewRecorder();
  ~ViewRecorder();
  ViewRecorder(const ViewRecorder&) = delete;
  ViewRecorder& operator=(const ViewRecorder&) = delete;

  plat::HWND Handle() const { return window_; }
  // Serves every message posted so far; the notes since the last Take, emptied.
  std::vector<Note> Take();
  // The notes of one message among those Take gave.
  static std::vector<Note> Of(const std::vector<Note>& notes, plat::UINT message);

 private:
  void Record(plat::UINT message, plat::WPARAM w, plat::LPARAM l);

  plat::HWND window_ = nullptr;
  std::vector<Note> notes_;
  int markers_ = 0;
};

}  // namespace cachetest
