// The push stream as it arrives: the first byte sets the size of the reads, the rest is
// what the service sent. Read in pieces it gives the same items, and the same verdict, as
// read at once; every stanza is read as the clients read it, and the whole text as a
// long-poll answer.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Push/PushWire/PushAnswers.h"
#include "Push/PushWire/PushEvent.h"
#include "Push/PushWire/StreamParser.h"
#include "plat/Text.h"

namespace {

bool SameItems(const std::vector<StreamItem>& a, const std::vector<StreamItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].text != b[i].text) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 32;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  StreamParser whole;
  std::vector<StreamItem> once;
  const bool wholeOk = whole.Feed(stream, once);
  StreamParser pieces;
  std::vector<StreamItem> split;
  bool piecesOk = true;
  for (std::size_t at = 0; at < stream.size() && piecesOk; at += piece) piecesOk = pieces.Feed(stream.substr(at, piece), split);
  if (wholeOk != piecesOk || !SameItems(once, split)) std::abort();

  for (const StreamItem& item : once) {
    const std::wstring text = plat::FromUtf8(item.text);
    PushEvent event;
    if (ReadMessageStanza(text, event)) event.Folder();
    if (ReadHeartbeat(text) > kMaxHeartbeat) std::abort();
  }
  const std::wstring answer = plat::FromUtf8(std::string(stream));
  ReadBoshAnswer(answer);
  for (const PushEvent& event : ReadBoshEvents(answer)) event.Folder();
  return 0;
}
