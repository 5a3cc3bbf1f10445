#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/Request.h"

namespace Json {
class Value;
}

namespace emu {

// Every request to a service path, in the order the handlers received them, kept in
// memory until a reset. Thread-safe; its lock is taken alone, never with another.
class Journal {
 public:
  Journal() = default;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  void Add(const Request& request);
  void Clear();
  std::size_t Size() const;

  // A JSON array, oldest first. Each entry: seq, time (ms since 1970), method, path, query,
  // scheme, headers ([name, value] pairs, sorted by name) and the body: "body" when it is UTF-8
  // text, "bodyBase64" otherwise; of a large body (Request::bodyFile, or a streamed one past
  // BodyReceiver::kWholeBytes) only "bodySize" and "bodyMd5" (upper-case hexadecimal), the
  // journal never holding its file or sink.
  std::string ToJson() const;

 private:
  struct Entry {
    std::int64_t seq;
    std::int64_t timeMs;
    Request request;  // without its body file and sink
    std::uint64_t fileSize;
    std::string fileMd5;
  };

  static Json::Value EntryJson(const Entry& entry);

  mutable std::mutex lock_;
  std::vector<Entry> entries_;
  std::int64_t nextSeq_ = 1;
};

}  // namespace emu
