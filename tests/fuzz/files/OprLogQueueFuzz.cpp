// The operation-log queue over a queue file another process (or a crash) left behind: the
// file taken as the pending batch and read, then a record appended to it and the queue read
// again. The texts read must fit in the file, and a record appended to a file of whole
// entries must come back last.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTemp.h"
#include "server/src/ilog/OprLogQueue.h"

namespace {

const std::wstring kRecord = L"<log><key>Term.Mgr.Fuzz</key></log>";

// Whether bytes are whole entries: lengths of 1 to kMaxUnits, each followed by its units.
bool WholeEntries(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (size - at >= 4) {
    const std::uint32_t units = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | std::uint32_t{data[at + 3]} << 24;
    if (units == 0 || units > COprLogQueue::kMaxUnits || size - at - 4 < 2 * std::size_t{units}) return false;
    at += 4 + 2 * std::size_t{units};
  }
  return at == size;
}

std::vector<std::wstring> Take(COprLogQueue& queue, std::size_t fileBytes) {
  std::vector<std::wstring> texts;
  if (!queue.TakeBatch(&texts)) std::abort();
  std::size_t bytes = 0;
  for (const std::wstring& text : texts) bytes += 4 + 2 * text.size();
  if (bytes > fileBytes) std::abort();
  if (!queue.DropBatch()) std::abort();
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static COprLogQueue queue(fuzztemp::Folder("oprlog_queue"));
  fuzztemp::Write(queue.QueuePath(), data, size);
  const std::vector<std::wstring> first = Take(queue, size);

  fuzztemp::Write(queue.QueuePath(), data, size);
  if (queue.Append(kRecord) != COprLogQueue::kQueued) std::abort();
  const std::vector<std::wstring> second = Take(queue, size + 4 + 2 * kRecord.size());
  if (WholeEntries(data, size) && (second.size() != first.size() + 1 || second.back() != kRecord)) std::abort();
  return 0;
}
