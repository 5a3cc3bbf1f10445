/*
 * Turns the text of a byte range into numbers and cuts the matching piece out of a body held in
 * memory or in a file. The parsers build on each other: the header form strips its prefix, the
 * range form splits at the dash, and ParseDecimal checks the digits. Both SliceReply overloads
 * share SliceEnd, so memory and file bodies are clamped and refused alike.
 */
#include "core/ByteRange.h"

#include <algorithm>

#include "core/ReplyForms.h"

namespace emu {

std::optional<std::uint64_t> ParseDecimal(std::string_view text) {
  // The limit of 18 digits keeps the largest value, 999999999999999999, within both uint64 and
  // int64, so stoull cannot overflow and RangeStart can cast the result without loss.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoull(std::string(text));
}

std::optional<ByteRange> ParseByteRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // "-500" has no digits before the dash and is refused here; "5-" is open-ended, and "9-5" fails
  // the order check below.
  std::optional<std::uint64_t> first = ParseDecimal(text.substr(0, dash));
  if (!first) return std::nullopt;
  std::string_view rest = text.substr(dash + 1);
  if (rest.empty()) return ByteRange{*first, std::nullopt};
  std::optional<std::uint64_t> last = ParseDecimal(rest);
  if (!last || *last < *first) return std::nullopt;
  return ByteRange{*first, last};
}

std::optional<ByteRange> ParseRangeHeader(std::string_view header) {
  if (!header.starts_with("bytes=")) return std::nullopt;
  return ParseByteRange(header.substr(6));
}

std::int64_t RangeStart(std::string_view header) {
  if (header.empty()) return 0;
  const std::optional<ByteRange> range = ParseRangeHeader(header);
  return range ? static_cast<std::int64_t>(range->first) : -1;
}

namespace {

// The last byte of the slice, within size; nullopt when first lies at or past the end.
std::optional<std::uint64_t> SliceEnd(std::uint64_t size, std::uint64_t first, std::optional<std::uint64_t> last) {
  // This test also turns away an empty body, so size - 1 below cannot wrap round.
  if (first >= size) return std::nullopt;
  return std::min<std::uint64_t>(last.value_or(size - 1), size - 1);
}

void AddContentRange(Reply& reply, std::uint64_t first, std::uint64_t end, std::uint64_t size) {
  reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(end) + "/" +
                                                  std::to_string(size));
}

}  // namespace

Reply SliceReply(const std::string& bytes, std::uint64_t first, std::optional<std::uint64_t> last) {
  const std::optional<std::uint64_t> end = SliceEnd(bytes.size(), first, last);
  if (!end) return StatusReply(416);
  // With 10 bytes, first 4 and last 20, end is 9, so 6 bytes go out under "bytes 4-9/10".
  Reply reply = BytesReply(206, *end < first ? std::string() : bytes.substr(first, *end + 1 - first));
  AddContentRange(reply, first, *end, bytes.size());
  return reply;
}

Reply SliceReply(const std::shared_ptr<const FileSource>& file, std::uint64_t first, std::optional<std::uint64_t> last) {
  const std::optional<std::uint64_t> end = SliceEnd(file->Size(), first, last);
  if (!end) return StatusReply(416);
  Reply reply = SourceReply(206, file->Slice(first, *end < first ? 0 : *end + 1 - first));
  AddContentRange(reply, first, *end, file->Size());
  return reply;
}

}  // namespace emu
