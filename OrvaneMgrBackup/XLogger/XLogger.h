#pragma once

#include <cstddef>
#include <memory>

#include "plat/Export.h"

// The producer side of the shared-memory log: Open asks the log server for a ring and joins
// it, Write and Write2 put one record each into it, Close leaves it. A logger writes no file
// of its own; its own failures go to the diagnostic file (XLogUtil.h). Nothing throws.
//
// One logger is used by one thread at a time (Open, Close and the writes must not overlap).
// A copy shares its writer: the writer is closed by the Close (or destruction) of the
// last logger that holds it.
namespace XLOGGER {

enum XLogLevel { XLOG_TRACE = 0, XLOG_DEBUG = 1, XLOG_INFO = 2, XLOG_WARN = 3, XLOG_ERROR = 4 };

class CMemWriter;
class XLogger;

// A level-1 record of text for the trace: the level threshold does not apply.
int SendTrace(XLogger& logger, const char* text, std::size_t size);

class ORVANE_EXPORT XLogger {
 public:
  XLogger();
  ~XLogger();
  XLogger(const XLogger& other);
  XLogger& operator=(const XLogger& other);

  // 1 opened; 0 failed or already open. baseFile and section may be null; a non-zero mode
  // makes Write2 store raw bytes; config is a comma-separated key=value list written over
  // the base file's settings into a temporary copy the server reads.
  int Open(const wchar_t* baseFile, const wchar_t* section, int mode, const wchar_t* config);
  void Close();
  // Records below level are dropped; nothing without an open writer.
  void SetLevel(XLogLevel level);
  // 0 when closed, on null text, when the process's logging stopped after a fatal write;
  // 1 otherwise (stored, dropped by the level or refused by a full ring).
  int Write(const wchar_t* text, XLogLevel level, const char* file, int line);
  // As Write, for bytes: stored raw (mode not 0, at most 5092 bytes) or as a hex dump.
  int Write2(const void* data, unsigned int length, XLogLevel level, const char* file, int line);

 private:
  friend int SendTrace(XLogger& logger, const char* text, std::size_t size);
  void CloseWriter();
  std::shared_ptr<CMemWriter> writer_;
};

}  // namespace XLOGGER
