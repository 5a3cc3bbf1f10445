/*
 * Records requests in memory and renders them as one JSON array. Add stores a copy without body
 * file or sink, keeping size and MD5 of a large body instead, and numbers it under the lock.
 * ToJson builds the array under the same lock but writes the text after releasing it, so Add is
 * not held up by the formatting. Clear empties the list and leaves the numbering running.
 */
#include "core/Journal.h"

#include <json/json.h>

#include <chrono>

#include "core/Base64.h"
#include "core/BodyFile.h"
#include "core/BodySink.h"

namespace emu {

namespace {

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Length of the UTF-8 sequence led by c; 0 for a byte that cannot lead one.
int SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 could only lead overlong forms, and lead bytes above 0xF4 only values past
  // U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Well-formed UTF-8: no overlongs, surrogates or values above U+10FFFF.
bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int n = SequenceLength(c);
    if (n == 0 || i + n > s.size()) return false;
    // A one-byte sequence has no second byte; 0x80 merely fills the variable, as the lead bytes
    // tested next are all multi-byte ones.
    auto c1 = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0x80);
    // E0 80 80 (overlong) and ED A0 80 (surrogate U+D800) have proper continuation bytes, so only
    // these narrower ranges reject them.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 > 0x8F)) {
      return false;
    }
    for (int k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

Json::Value HeadersJson(const Request& request) {
  Json::Value headers(Json::arrayValue);
  for (const auto& [name, value] : request.headers) {
    Json::Value pair(Json::arrayValue);
    pair.append(name);
    pair.append(value);
    headers.append(pair);
  }
  return headers;
}

void AddBody(Json::Value& item, const std::string& body) {
  if (IsUtf8(body)) {
    item["body"] = body;
  } else {
    item["bodyBase64"] = Base64Encode(body);
  }
}

}  // namespace

Json::Value Journal::EntryJson(const Entry& entry) {
  const Request& r = entry.request;
  Json::Value item;
  item["seq"] = static_cast<Json::Int64>(entry.seq);
  item["time"] = static_cast<Json::Int64>(entry.timeMs);
  item["method"] = r.method;
  item["path"] = r.path;
  item["query"] = r.query;
  item["scheme"] = r.scheme;
  item["headers"] = HeadersJson(r);
  if (entry.fileMd5.empty()) {
    AddBody(item, r.body);
  } else {
    item["bodySize"] = static_cast<Json::UInt64>(entry.fileSize);
    item["bodyMd5"] = entry.fileMd5;
  }
  return item;
}

void Journal::Add(const Request& request) {
  Entry entry{0, NowMs(), request, 0, {}};
  if (request.bodyFile) {
    entry.fileSize = request.bodyFile->Size();
    entry.fileMd5 = request.bodyFile->Md5();
    entry.request.bodyFile.reset();
  } else if (request.sink && request.sink->Size() > request.body.size()) {
    // The sink took more than the request body holds; otherwise the body is journaled whole and
    // needs no digest.
    entry.fileSize = request.sink->Size();
    entry.fileMd5 = request.sink->Md5();
  }
  entry.request.sink.reset();
  std::lock_guard guard(lock_);
  // Assigned under the same lock as the append, so seq rises in list order; timeMs was read
  // earlier and may not.
  entry.seq = nextSeq_++;
  entries_.push_back(std::move(entry));
}

void Journal::Clear() {
  std::lock_guard guard(lock_);
  entries_.clear();
}

std::size_t Journal::Size() const {
  std::lock_guard guard(lock_);
  return entries_.size();
}

std::string Journal::ToJson() const {
  Json::Value all(Json::arrayValue);
  {
    std::lock_guard guard(lock_);
    for (const Entry& entry : entries_) all.append(EntryJson(entry));
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, all);
}

}  // namespace emu
