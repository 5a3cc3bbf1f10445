/*
 * Builds a log record in place and hands it to the ring writer. PutHead fills the 28-byte head,
 * then one of the payload functions writes behind it and sets the final size; the text and dump
 * kinds finish in AppendSuffix, which makes room for the source position. SendRecord passes the
 * result on and slows the producer as the ring fills. The stop flag is shared by the whole
 * process, so one fatal write silences every logger in it.
 */
#include "XLogger/RecordFormat.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "XLogger/CMemWriter.h"
#include "plat/Clock.h"

namespace XLOGGER {

namespace {
// Nothing here sets it back to false: once stopped, logging stays off until the process ends.
std::atomic<bool> g_stopped{false};

void Put32(unsigned char* at, std::uint32_t v) { std::memcpy(at, &v, 4); }

// Bytes of text that fit in limit without cutting a UTF-8 character.
std::size_t FitText(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[end] is the first byte left out. While it is a continuation byte the cut would split a
  // character, so the cut moves back to that character's lead byte: "aé" (3 bytes) with limit 2
  // gives 1.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

void AppendSuffix(Record* record, std::size_t bodySize, const char* file, int line) {
  char* payload = record->Payload();
  if (file == nullptr) {
    record->size = kHeadBytes + bodySize;
    return;
  }
  char suffix[kPayloadMax];
  const int n = std::snprintf(suffix, sizeof suffix, " [%s %d]", file, line);
  const std::size_t suffixSize = n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), kPayloadMax - 3);
  // The suffix is kept whole and the body gives way. With a 20-byte suffix a body of 5072 bytes or
  // more is cut to at most 5069, and 5069 + 3 + 20 fills the 5092 exactly. Capping the suffix at
  // kPayloadMax - 3 above keeps room from going below zero.
  if (bodySize + suffixSize >= kPayloadMax) {
    const std::size_t room = kPayloadMax - suffixSize - 3;
    bodySize = FitText(std::string_view(payload, bodySize), room);
    std::memcpy(payload + bodySize, "...", 3);
    bodySize += 3;
  }
  std::memcpy(payload + bodySize, suffix, suffixSize);
  record->size = kHeadBytes + bodySize + suffixSize;
}

void DumpRow(char* row, const unsigned char* data, std::size_t offset, std::size_t count) {
  // Filling with spaces first keeps the columns of a short last row in place. Hex pairs start at
  // column 10 with an extra gap before the ninth byte (byte 8 goes to 10 + 24 + 1 = 35), and the
  // characters start at 60.
  std::memset(row, ' ', 76);
  row[0] = '\r';
  row[1] = '\n';
  char head[16];
  std::snprintf(head, sizeof head, "0x%04X  ", static_cast<unsigned>(offset));
  std::memcpy(row + 2, head, std::strlen(head));
  static const char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t col = 10 + i * 3 + (i >= 8 ? 1 : 0);
    row[col] = kHex[data[i] >> 4];
    row[col + 1] = kHex[data[i] & 15];
    row[60 + i] = data[i] >= 0x20 && data[i] <= 0x7E ? static_cast<char>(data[i]) : '.';
  }
}
}  // namespace

// Call it before the payload functions: it resets size to the bare head, which would drop a
// payload already there.
void PutHead(Record* record, int level) {
  const plat::SYSTEMTIME t = plat::ProcessClock().LocalTime();
  const std::uint16_t words[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  std::memcpy(record->bytes, words, 16);
  Put32(record->bytes + 16, static_cast<std::uint32_t>(::getpid()));
  Put32(record->bytes + 20, static_cast<std::uint32_t>(::syscall(SYS_gettid)));
  Put32(record->bytes + 24, static_cast<std::uint32_t>(level >= 0 && level <= 4 ? level : 1));
  record->size = kHeadBytes;
}

void PutText(Record* record, std::string_view text, const char* file, int line) {
  const std::size_t size = FitText(text, kPayloadMax);
  std::memcpy(record->Payload(), text.data(), size);
  AppendSuffix(record, size, file, line);
}

bool PutWideText(Record* record, const wchar_t* text, const char* file, int line) {
  char* out = record->Payload();
  std::size_t size = 0;
  for (const wchar_t* p = text; *p != L'\0' && size < kPayloadMax; ++p) {
    const auto c = static_cast<std::uint32_t>(*p);
    // Surrogates are refused, not paired, as each wchar_t must be a whole character. On failure
    // record->size is unchanged, so bytes already encoded do not count. A bad value beyond the cut
    // is not noticed.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    unsigned char bytes[4];
    std::size_t n = 0;
    if (c < 0x80) {
      bytes[n++] = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
      bytes[n++] = static_cast<unsigned char>(0xC0 | (c >> 6));
      bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes[n++] = static_cast<unsigned char>(0xE0 | (c >> 12));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      bytes[n++] = static_cast<unsigned char>(0xF0 | (c >> 18));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    if (size + n > kPayloadMax) break;  // cut between characters
    std::memcpy(out + size, bytes, n);
    size += n;
  }
  AppendSuffix(record, size, file, line);
  return true;
}

void PutHexDump(Record* record, const unsigned char* data, std::size_t length, const char* file, int line) {
  char* payload = record->Payload();
  std::size_t size = 0;
  char row[76];
  // 67 rows of 76 characters fill the 5092 bytes exactly, so at most the first 1072 bytes of data
  // are shown, fewer once a suffix needs room.
  for (std::size_t offset = 0; offset < length && size < kPayloadMax; offset += 16) {
    DumpRow(row, data + offset, offset, std::min<std::size_t>(16, length - offset));
    const std::size_t take = std::min<std::size_t>(76, kPayloadMax - size);
    std::memcpy(payload + size, row, take);
    size += take;
  }
  AppendSuffix(record, size, file, line);
}

void PutRaw(Record* record, const unsigned char* data, std::size_t length) {
  const std::size_t size = std::min(length, kPayloadMax);
  std::memcpy(record->Payload(), data, size);
  record->size = kHeadBytes + size;
}

int SendRecord(CMemWriter& writer, const Record& record) {
  if (g_stopped.load()) return 0;
  int freeSlots = 0;
  // The call that meets the fatal error still returns 1; later calls return 0.
  if (writer.Write(record.bytes, record.size, &freeSlots) == -1) g_stopped = true;
  // The fuller the ring, the longer the producer waits, giving the reader time to catch up: 150
  // free slots cost 15 ms, 400 or more cost nothing.
  const plat::DWORD pause = freeSlots < 100 ? 80 : freeSlots < 200 ? 15 : freeSlots < 400 ? 1 : 0;
  if (pause > 0) plat::ProcessClock().Sleep(pause);
  return 1;
}

}  // namespace XLOGGER
