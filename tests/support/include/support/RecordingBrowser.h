#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/TempHome.h"

namespace support {

// What one start of the desktop's opener was given, and the page it was handed.
struct OpenerCall {
  std::vector<std::string> argv;         // its arguments, argv[0] left out
  std::vector<std::string> environment;  // "NAME=value", as it started
  std::string page;                      // the bytes of the file named by its first argument
  std::string pageKind;                  // that file as lstat saw it: "<type> <octal mode> <uid>"
};

// Writes an xdg-open at path that records each start in a folder of its own under record
// (atomically, so a reader sees a call whole or not at all), and, when given, adds "$*" as
// a line to lines.
void WriteRecordingOpener(const std::string& path, const std::string& record, const std::string& lines = "");
// The calls recorded under record, in the order they came.
std::vector<OpenerCall> RecordedOpenerCalls(const std::string& record);
// The address a hand-over page sends the browser to: its link's target, unescaped; empty
// when it has none.
std::string PageTarget(const std::string& page);

// A recording xdg-open first in PATH for the life of the object.
class RecordingBrowser {
 public:
  RecordingBrowser();
  ~RecordingBrowser();
  RecordingBrowser(const RecordingBrowser&) = delete;
  RecordingBrowser& operator=(const RecordingBrowser&) = delete;

  std::vector<OpenerCall> Calls() const { return RecordedOpenerCalls(dir_.File("record")); }
  // Until count calls were recorded; false after 10 s.
  bool AwaitCalls(std::size_t count) const;

 private:
  TempDir dir_;
  std::string oldPath_;
};

}  // namespace support
