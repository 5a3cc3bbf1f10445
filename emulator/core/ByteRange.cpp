#include "core/ByteRange.h"

#include <algorithm>

#include "core/ReplyForms.h"

namespace emu {

std::optional<std::uint64_t> ParseDecimal(std::string_view text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoull(std::string(text));
}

std::optional<ByteRange> ParseByteRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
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

Reply SliceReply(const std::string& bytes, std::uint64_t first, std::optional<std::uint64_t> last) {
  const std::uint64_t size = bytes.size();
  if (first >= size) return StatusReply(416);
  const std::uint64_t end = std::min<std::uint64_t>(last.value_or(size - 1), size - 1);
  Reply reply = BytesReply(206, bytes.substr(first, end + 1 - first));
  reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(end) + "/" +
                                                  std::to_string(size));
  return reply;
}

}  // namespace emu
