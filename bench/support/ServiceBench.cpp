/*
 * Helpers for benchmarks that talk to the emulator: finding its process, calling its admin hooks,
 * making and hashing files, and shaping curl requests. ElementText and ReplaceElement share
 * FindElement, a plain text search that handles only tags without attributes whose content is
 * text. ServiceHeaders, CurlQuoted and CurlTransferOptions supply the pieces of a curl config
 * built from recorded requests.
 */
#include "ServiceBench.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>

#include "support/Emulator.h"

namespace bench {

pid_t EmulatorPid(const support::Emulator& emulator) {
  const std::string state = ReadText(emulator.StatePath());
  const std::size_t key = state.find("\"pid\"");
  // Skips the five characters of the quoted key, then blanks and the colon. In {"pid": 4321} the
  // key is at 1, the digits start at 8 and end before 12.
  const std::size_t digits = key == std::string::npos ? key : state.find_first_not_of(" \t\r\n:", key + 5);
  if (digits == std::string::npos || !std::isdigit(static_cast<unsigned char>(state[digits]))) return -1;
  return static_cast<pid_t>(std::stol(state.substr(digits, state.find_first_not_of("0123456789", digits) - digits)));
}

std::string AdminHook(const support::Emulator& emulator, const std::string& query) {
  httplib::Client client("127.0.0.1", emulator.HttpPort());
  client.set_read_timeout(600, 0);
  httplib::Result result = client.Post("/__admin/hooks/" + query, "", "application/octet-stream");
  // Any 2xx status counts as success. A failed request and a success with an empty body both give
  // an empty string.
  return result && result->status / 100 == 2 ? result->body : std::string();
}

bool WriteBenchFile(const std::string& path, std::uint64_t size, unsigned seed) {
  std::ofstream out(path, std::ios::binary);
  // One block of at most 1 MiB is filled once and written repeatedly, so memory stays small for
  // big files. A size of 2.5 MiB takes three writes, the last of half a block; size 0 leaves an
  // empty file.
  std::vector<char> block(std::min<std::uint64_t>(size, 1 << 20));
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + seed * 7919) % 253);
  for (std::uint64_t written = 0; written < size; written += block.size()) {
    const std::uint64_t n = std::min<std::uint64_t>(block.size(), size - written);
    // The whole seed leads each block: bodies of different seeds never match.
    const std::uint32_t mark = seed + static_cast<std::uint32_t>(written / block.size());
    std::memcpy(block.data(), &mark, std::min(sizeof mark, block.size()));
    out.write(block.data(), static_cast<std::streamsize>(n));
  }
  return static_cast<bool>(out);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string FileMd5Hex(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // A file that cannot be opened gives an empty string, as does a failure to set up the digest.
  if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) return {};
  std::vector<char> block(1 << 20);
  while (in) {
    // The last read usually comes up short and sets the end-of-file state; gcount tells how many
    // bytes of the block are new.
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The loop also stops on a read error. Without the eof test, the digest of a partly read file
  // would be returned as if it were whole.
  if (!in.eof() || EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
  return hex;
}

namespace {

// Where the first element of that name stands in xml from from on: the start of its text
// and of its closing tag; npos when there is none (or its text holds markup).
std::pair<std::size_t, std::size_t> FindElement(const std::string& xml, const std::string& name, std::size_t from) {
  const std::string open = "<" + name + ">";
  const std::string close = "</" + name + ">";
  for (std::size_t at = xml.find(open, from); at != std::string::npos; at = xml.find(open, at + 1)) {
    const std::size_t text = at + open.size();
    const std::size_t end = xml.find('<', text);
    // The first markup after the opening tag must be the matching closing tag. For name "a",
    // "<a><b>x</b></a>" is passed over and the search goes on for a later "<a>".
    if (end != std::string::npos && xml.compare(end, close.size(), close) == 0) return {text, end};
  }
  return {std::string::npos, std::string::npos};
}

}  // namespace

std::string ElementText(const std::string& xml, const std::string& name) {
  const auto [text, end] = FindElement(xml, name, 0);
  return text == std::string::npos ? std::string() : xml.substr(text, end - text);
}

// Replaces the text of every matching element, and returns xml unchanged when there is none. The
// text is inserted as it is, without XML escaping.
std::string ReplaceElement(std::string xml, const std::string& name, const std::string& text) {
  for (auto [start, end] = FindElement(xml, name, 0); start != std::string::npos;
       std::tie(start, end) = FindElement(xml, name, start + text.size())) {
    xml.replace(start, end - start, text);
  }
  return xml;
}

std::vector<std::pair<std::string, std::string>> ServiceHeaders(const support::JournalEntry& entry) {
  // These describe the recorded connection or body, and curl sets its own. A content-length kept
  // from the model would be wrong as soon as ReplaceElement changed the body's size.
  static const char* const kLeftOut[] = {"host", "content-length", "accept", "accept-encoding", "connection", "expect"};
  std::vector<std::pair<std::string, std::string>> kept;
  for (const auto& [name, value] : entry.headers) {
    const auto same = [&name](const char* left) { return strcasecmp(name.c_str(), left) == 0; };
    if (std::none_of(std::begin(kLeftOut), std::end(kLeftOut), same)) kept.emplace_back(name, value);
  }
  return kept;
}

// Writes a value as a double-quoted string of a curl config file. Line breaks become escapes, so a
// body of several lines stays one option: a"b turns into "a\"b".
std::string CurlQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
      case '\\':
        out += {'\\', c};
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

std::string CurlTransferOptions(const support::Emulator& emulator) {
  // "fail" makes curl treat HTTP statuses of 400 and above as errors, so they can reach the exit
  // code. The CA file lets it verify the emulator's certificate.
  return "fail\ncacert = " + CurlQuoted(emulator.CaCert()) + "\n";
}

ChildRun RunCurlConfig(const std::string& config) { return RunChild({"curl", "-sS", "-K", config}); }

}  // namespace bench
