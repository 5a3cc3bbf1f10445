#include "XLogger/CRingReader.h"

#include "XLogger/RingLayout.h"

namespace XLOGGER {

int CRingReader::Drain(const Sink& sink) {
  if (ring_.View() == nullptr) return -1;
  RingView ring(ring_.View());
  int count = 0;
  for (;;) {
    const int readIndex = ring.ReadIndex();
    const int writeIndex = ring.WriteIndex();
    if (!IndexValid(readIndex) || !IndexValid(writeIndex)) return -1;
    if (readIndex == writeIndex) return count;
    // Nothing was stored since the ring was made: a read index past that is spoilt, and
    // the reader would go round the ring for good.
    if (writeIndex == -1) return -1;
    const int next = readIndex + 1 == kSlotCount ? 0 : readIndex + 1;
    const std::int32_t length = ring.SlotLength(next);
    if (length < 0 || length > kRecordMax) return -1;
    sink(std::string_view(reinterpret_cast<const char*>(ring.Slot(next) + 4), static_cast<std::size_t>(length)));
    ring.SetReadIndex(next);
    ++count;
  }
}

}  // namespace XLOGGER
