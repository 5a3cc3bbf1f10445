// The ring of the shared-memory logger, whose header and slots any process of the user can
// write: the indexes and slots another process left are read by the log server's reader
// (CRingReader, as xlog-drain runs it), which must take at most one ring's worth of records
// within the slots' bounds and end; then, on a ring the reader left in order, a record made
// by the logger's own formatting (text cut to fit, wide text, hex dump) is stored by a
// writer and read back unchanged.
//
// Input: the read and the write index (16 bits each), a count of slot writes, each a slot
// number, a length field and the record's bytes (a 16-bit length, then the bytes), then the
// rest: the logger's text.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzTemp.h"
#include "XLogger/CMemWriter.h"
#include "XLogger/CRingReader.h"
#include "XLogger/RecordFormat.h"
#include "XLogger/RingLayout.h"
#include "plat/Text.h"

namespace {

using XLOGGER::kRecordMax;
using XLOGGER::kSlotCount;

constexpr int kMaxSlotWrites = 16;

struct Ring {
  XLOGGER::CRingReader reader;
  XLOGGER::CMemWriter writer;  // also the other process's view of the memory
  std::set<int> dirty;         // slots to clear before the next input
};

// Made on the first call; its shared objects go when the process exits.
Ring& TheRing() {
  static Ring ring;
  static const bool joined = [] {
    const std::wstring name = L"fuzzring" + std::to_wstring(::getpid());
    return ring.reader.Init(name) && ring.writer.Init(name);
  }();
  if (!joined) std::abort();
  return ring;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (n == 0 || text.size() - i < n) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::uint16_t U16(FuzzBytes& in) {
  const std::uint16_t low = in.Byte();
  const std::uint16_t high = in.Byte();
  return static_cast<std::uint16_t>(low | high << 8);
}

// What another process left in the ring.
void Spoil(Ring& ring, FuzzBytes& in) {
  XLOGGER::RingView view(ring.writer.View());
  const auto readIndex = static_cast<std::int16_t>(U16(in));
  const auto writeIndex = static_cast<std::int16_t>(U16(in));
  view.SetReadIndex(readIndex);
  view.SetWriteIndex(writeIndex);
  const int writes = in.Byte() % (kMaxSlotWrites + 1);
  for (int i = 0; i < writes; ++i) {
    const int slot = U16(in) % kSlotCount;
    const std::uint32_t length = in.U32();
    const std::string_view bytes = in.Part().substr(0, kRecordMax);
    std::memcpy(view.Slot(slot), &length, 4);
    std::memcpy(view.Slot(slot) + 4, bytes.data(), bytes.size());
    ring.dirty.insert(slot);
  }
}

// Every record the reader takes; -1 when it refused the ring.
int Drain(Ring& ring, std::vector<std::string>* records) {
  const int count = ring.reader.Drain([&](std::string_view record) {
    if (record.size() > static_cast<std::size_t>(kRecordMax)) std::abort();
    records->emplace_back(record);
  });
  if (count < -1 || (count >= 0 && static_cast<std::size_t>(count) != records->size())) std::abort();
  if (records->size() > static_cast<std::size_t>(kSlotCount)) std::abort();  // one ring's worth at most
  return count;
}

// The logger's records of the text, each stored and read back as it was made.
void WriteAndReadBack(Ring& ring, std::string_view text) {
  std::vector<XLOGGER::Record> made(3);
  XLOGGER::PutHead(&made[0], static_cast<int>(text.size()) % 7 - 1);
  XLOGGER::PutText(&made[0], text, "RecordFormat.cpp", 42);
  if (IsUtf8(text) && !IsUtf8(std::string_view(made[0].Payload(), made[0].size - XLOGGER::kHeadBytes))) std::abort();
  XLOGGER::PutHead(&made[1], 2);
  const std::wstring wide = plat::FromUtf8(text);
  if (!XLOGGER::PutWideText(&made[1], wide.c_str(), nullptr, 0)) made[1].size = XLOGGER::kHeadBytes;
  XLOGGER::PutHead(&made[2], 4);
  XLOGGER::PutHexDump(&made[2], reinterpret_cast<const unsigned char*>(text.data()), text.size(), "f", -1);
  for (const XLOGGER::Record& record : made) {
    if (record.size > static_cast<std::size_t>(kRecordMax)) std::abort();
    int freeSlots = 0;
    if (ring.writer.Write(record.bytes, record.size, &freeSlots) != 0) std::abort();
    ring.dirty.insert(XLOGGER::RingView(ring.writer.View()).WriteIndex());
    std::vector<std::string> back;
    if (Drain(ring, &back) != 1 ||
        back.front() != std::string_view(reinterpret_cast<const char*>(record.bytes), record.size))
      std::abort();
  }
}

void Clear(Ring& ring) {
  XLOGGER::RingView view(ring.writer.View());
  for (const int slot : ring.dirty) std::memset(view.Slot(slot), 0, XLOGGER::kSlotSize);
  ring.dirty.clear();
  view.Initialise();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::UseHome("xlog_ring");
  TheRing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Ring& ring = TheRing();
  FuzzBytes in(data, size);
  Spoil(ring, in);
  std::vector<std::string> records;
  if (Drain(ring, &records) >= 0) WriteAndReadBack(ring, in.Rest());
  Clear(ring);
  return 0;
}
