/*
 * Decides how a download goes on from the reply's header block, before anything is written.
 * DecideResume sends a 206 to the Content-Range check and, above offset 0, other statuses to
 * WholeOrRest, which compares Content-Length with ResumeStart::WholeSize. A header that is missing
 * or malformed ends in Refuse.
 */
#include "http/curl/DownloadResume.h"

#include "http/curl/HttpHeaderText.h"

namespace {

// A whole unsigned decimal number, nothing around it.
std::optional<plat::UINT64> ParseSize(const std::string& text) {
  // Nineteen digits always fit in 64 unsigned bits, so the loop below can't overflow.
  if (text.empty() || text.size() > 19) return std::nullopt;
  plat::UINT64 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<plat::UINT64>(c - '0');
  }
  return value;
}

// The first byte of "bytes first-last/length".
std::optional<plat::UINT64> ContentRangeStart(const std::string& header) {
  std::optional<std::string> value = ResponseHeaderValue(header, "Content-Range");
  if (!value || value->rfind("bytes ", 0) != 0) return std::nullopt;
  std::size_t dash = value->find('-', 6);
  if (dash == std::string::npos) return std::nullopt;
  return ParseSize(value->substr(6, dash - 6));
}

ResumeVerdict WholeOrRest(const ResumeStart& start, const std::string& header) {
  std::optional<std::string> length = ResponseHeaderValue(header, "Content-Length");
  std::optional<plat::UINT64> size = length ? ParseSize(*length) : std::nullopt;
  std::optional<plat::UINT64> whole = start.WholeSize();
  if (!size || !whole) return ResumeVerdict::Refuse;
  if (*size == *whole) return ResumeVerdict::Restart;
  // With whole 1000 and done 400, a length of 1000 restarts, 600 appends and 500 is refused. The
  // first test keeps the unsigned subtraction from wrapping.
  if (*whole > start.done && *size == *whole - start.done) return ResumeVerdict::Append;
  return ResumeVerdict::Refuse;
}

}  // namespace

std::optional<plat::UINT64> ResumeStart::WholeSize() const {
  if (ownerTotal > 0) return ownerTotal;
  if (rangeEnd && *rangeEnd >= 0) return static_cast<plat::UINT64>(*rangeEnd) + 1;
  return std::nullopt;
}

ResumeVerdict DecideResume(const ResumeStart& start, const std::string& responseHeader) {
  if (StatusCodeOf(responseHeader) == 206) {
    std::optional<plat::UINT64> first = ContentRangeStart(responseHeader);
    return first && *first == start.done ? ResumeVerdict::Append : ResumeVerdict::Refuse;
  }
  if (start.done == 0) return ResumeVerdict::Append;
  return WholeOrRest(start, responseHeader);
}
