#pragma once

#include <string>
#include <vector>

#include "XLogger/CRingReader.h"
#include "XLogger/Connection.h"
#include "XLogger/RingLayout.h"
#include "plat/Text.h"

namespace xlogtest {

// A log server that names one ring and counts its calls.
class FakeLogServer final : public XLOGGER::ILogServer {
 public:
  explicit FakeLogServer(std::string ring) : ring_(std::move(ring)) { XLOGGER::SetLogServer(this); }
  ~FakeLogServer() override { XLOGGER::SetLogServer(nullptr); }
  long OpenLog(int, const std::wstring&, const std::wstring& base, const std::wstring& section, std::wstring* ring,
               std::wstring* second) override {
    ++opens;
    lastBase = base;
    lastSection = section;
    if (refuse) return 0x80004005L;
    *ring = plat::FromUtf8(ring_);
    *second = L"second";
    return 0;
  }
  void CloseLog(const std::wstring&, const std::wstring&) override { ++closes; }

  int opens = 0;
  int closes = 0;
  bool refuse = false;
  std::wstring lastBase, lastSection;

 private:
  std::string ring_;
};

inline std::string Payload(const std::string& record) { return record.substr(XLOGGER::kHeadBytes); }

// Every record the ring holds now, taken by a reader of the ring.
inline std::vector<std::string> DrainAll(XLOGGER::CRingReader& reader) {
  std::vector<std::string> records;
  reader.Drain([&](std::string_view r) { records.emplace_back(r); });
  return records;
}

}  // namespace xlogtest
