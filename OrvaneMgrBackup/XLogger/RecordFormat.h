#pragma once

#include <cstddef>
#include <string_view>

#include "XLogger/RingLayout.h"

// Building one record in a fixed buffer (no allocation): the head (local time in the
// SYSTEMTIME layout, process id, thread id, level) and the payload kinds.
namespace XLOGGER {

class CMemWriter;

struct Record {
  unsigned char bytes[kRecordMax];
  std::size_t size = kHeadBytes;

  char* Payload() { return reinterpret_cast<char*>(bytes + kHeadBytes); }
};

// A level outside 0..4 is stored as 1.
void PutHead(Record* record, int level);
// text, cut at a character boundary to fit, then " [file line]" when file is given: text
// and suffix together stay below 5092 bytes, a cut text ending in "...".
void PutText(Record* record, std::string_view text, const char* file, int line);
// The same for wide text, encoded as UTF-8 straight into the record; false (nothing put)
// when the text holds a value that is no Unicode character.
bool PutWideText(Record* record, const wchar_t* text, const char* file, int line);
// The hex dump of data (rows of 76 characters for 16 bytes, cut at 5092 bytes), then the
// suffix as PutText.
void PutHexDump(Record* record, const unsigned char* data, std::size_t length, const char* file, int line);
void PutRaw(Record* record, const unsigned char* data, std::size_t length);

// Sends a record through the writer: nothing once the process's logging stopped (0); a
// fatal write stops it; the producer then sleeps by the free slots (80, 15, 1 ms below
// 100, 200, 400). 1 otherwise.
int SendRecord(CMemWriter& writer, const Record& record);

}  // namespace XLOGGER
