/*
 * Turns logs and recorded requests into stable text and compares it with golden files. LogRecords
 * decodes a log into records, ByThread regroups their texts so that thread scheduling does not
 * show, and RequestText renders one request. Normalized and Numbered replace parts that vary
 * between runs, and MatchesGolden compares a text with its golden file or rewrites that file.
 */
#include "support/RecordCapture.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "support/Emulator.h"

namespace support {

namespace {

std::string Unswapped(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Swaps the two halves of the byte: 0x14 becomes 0x141 as an int, and the cast keeps 0x41,
    // 'A'.
    c = static_cast<char>(static_cast<unsigned char>((byte << 4) | (byte >> 4)));
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", digest[i]);
    hex += pair;
  }
  return hex;
}

}  // namespace

std::vector<LogRecord> LogRecords(const std::string& path) {
  // "2015-03-02 09:41:07.052 [INFO]\tProcess[1]\tThread[2]\t/src/a.cpp:12[ \tf:]"
  static const std::regex header(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[([A-Z]+)\]\tProcess\[(\d+)\]\tThread\[(\d+)\]\t(.*):\d+( \t.*:)?$)");
  std::vector<LogRecord> records;
  std::vector<std::string> message;
  const auto flush = [&] {
    while (!message.empty() && message.back().empty()) message.pop_back();
    // Lines ahead of the first header belong to no record.
    if (records.empty()) message.clear();
    // Lines "a" and "b" after a header add ": a | b" to its text.
    for (std::size_t i = 0; i < message.size(); ++i) records.back().text += (i == 0 ? ": " : " | ") + message[i];
    message.clear();
  };
  for (const std::string& line : Lines(Unswapped(path))) {
    std::smatch match;
    if (!std::regex_match(line, match, header)) {
      message.push_back(line);
      continue;
    }
    flush();
    const std::string file = match[4].str();
    // Only the file name is kept, so the text does not depend on the source folder: "INFO a.cpp".
    // Without a slash, npos + 1 is 0 and the whole name stays.
    records.push_back(
        {match[2].str(), match[3].str(), match[1].str() + " " + file.substr(file.find_last_of("/\\") + 1)});
  }
  // The last record has no header after it to flush its message.
  flush();
  return records;
}

std::string ByThread(const std::vector<LogRecord>& records,
                     const std::function<bool(const std::string&)>& startsGroup) {
  std::vector<std::string> processes;
  // By process, by thread: the thread's groups of texts.
  std::map<std::string, std::map<std::string, std::vector<std::vector<std::string>>>> threads;
  for (const LogRecord& record : records) {
    // Must come before the lookup below, which inserts the process. Processes keep their order of
    // first appearance.
    if (threads.count(record.process) == 0) processes.push_back(record.process);
    std::vector<std::vector<std::string>>& groups = threads[record.process][record.thread];
    // A thread's first record opens a group even when startsGroup is empty or says no.
    if (groups.empty() || (startsGroup && startsGroup(record.text))) groups.emplace_back();
    groups.back().push_back(record.text);
  }
  std::string text;
  for (const std::string& process : processes) {
    std::vector<std::vector<std::string>> ordered;
    for (const auto& [thread, groups] : threads[process]) ordered.insert(ordered.end(), groups.begin(), groups.end());
    // Sorting by content takes the thread ids out of the order.
    std::sort(ordered.begin(), ordered.end());
    for (const std::vector<std::string>& texts : ordered) {
      text += "-- thread\n";
      for (const std::string& line : texts) text += line + "\n";
    }
  }
  return text;
}

std::string RequestText(const JournalEntry& entry, bool withBodyDigest) {
  std::string text = entry.method + " " + entry.path + (entry.query.empty() ? "" : "?" + entry.query);
  const bool xml = entry.body.starts_with("<?xml");
  if (xml) {
    text += "\n  " + entry.body;
  } else if (withBodyDigest) {
    // The digest is computed here when the whole body was kept, or when there is no recorded
    // digest to use instead.
    const bool kept = entry.body.size() == entry.bodySize || entry.bodyMd5.empty();
    text += " (" + std::to_string(entry.bodySize) + " bytes, MD5 " + (kept ? Md5Hex(entry.body) : entry.bodyMd5) + ")";
  }
  return text;
}

std::string Normalized(std::string text, const std::vector<std::pair<std::string, std::string>>& patterns) {
  // Pairs apply in turn, so a later pattern also sees the text put in by earlier ones.
  for (const auto& [pattern, standIn] : patterns) text = std::regex_replace(text, std::regex(pattern), standIn);
  return text;
}

std::string Numbered(const std::string& text, const std::string& pattern, const std::string& name) {
  const std::regex match(pattern);
  std::map<std::string, std::string> standIns;
  std::string result;
  auto from = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), match), end; it != end; ++it) {
    // Equal matches share one replacement. With pattern "\d+" and name "id", "7 9 7" becomes
    // "<id1> <id2> <id1>"; the size already counts the new entry, so numbers start at 1.
    auto [at, added] = standIns.emplace(it->str(), "");
    if (added) at->second = "<" + name + std::to_string(standIns.size()) + ">";
    result.append(from, (*it)[0].first);
    result += at->second;
    from = (*it)[0].second;
  }
  result.append(from, text.cend());
  return result;
}

::testing::AssertionResult MatchesGolden(const std::string& text, const std::string& golden) {
  // With the variable set to 1 the golden file is rewritten and the check passes.
  const char* update = std::getenv("ORVANE_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << text;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(golden, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (expected == text) return ::testing::AssertionSuccess();
  // Written to the working directory, under the golden file's own name.
  const std::string actual = golden.substr(golden.find_last_of('/') + 1) + ".actual";
  std::ofstream(actual, std::ios::binary) << text;
  const std::vector<std::string> want = Lines(expected);
  const std::vector<std::string> got = Lines(text);
  // If the texts differ only in line ends, both lists run out together and both sides print
  // "(end)".
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  return ::testing::AssertionFailure() << "differs from " << golden << " at line " << at + 1
                                       << ":\n  expected: " << (at < want.size() ? want[at] : "(end)")
                                       << "\n  actual:   " << (at < got.size() ? got[at] : "(end)")
                                       << "\n(the whole capture is in " << actual << ")";
}

}  // namespace support
