#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace support {

struct JournalEntry;

// What a run of the client leaves that outsiders see, as text to compare with an earlier
// capture of it: a log's records, the requests the service received, rows of a store.

// A record of one of the client's own log files: the process and thread that logged it and
// its text, "<level> <source file name>: <message>" with the message's line breaks as " | "
// (the time, source line and function left out).
struct LogRecord {
  std::string process;
  std::string thread;
  std::string text;
};
// The records of the file (each byte stored nibble-swapped) in the order logged.
std::vector<LogRecord> LogRecords(const std::string& path);
// The texts of records grouped by the thread that logged them, as the order among threads
// varies from run to run: the processes in the order they first logged, within one its
// threads' groups in the order of their first texts, each group's texts in the order logged
// after a line "-- thread". A text for which startsGroup holds (a task's start) begins a
// group of its own: whether a pool thread that ran one task runs the next varies too.
std::string ByThread(const std::vector<LogRecord>& records,
                     const std::function<bool(const std::string&)>& startsGroup = nullptr);

// A request as the service received it: "<method> <path>[?<query>]", then a service
// request's XML body on the next line, or for any other body "(<size> bytes, MD5 <md5>)"
// when withBodyDigest (an upload's data) and nothing otherwise (an encrypted log-in).
std::string RequestText(const JournalEntry& entry, bool withBodyDigest);

// text with every match of each pattern (ECMAScript) replaced by its stand-in, in order.
std::string Normalized(std::string text, const std::vector<std::pair<std::string, std::string>>& patterns);
// text with each distinct match of pattern replaced by "<name1>", "<name2>", ... in the order
// of their first appearance: ids that another run numbers otherwise keep who is who.
std::string Numbered(const std::string& text, const std::string& pattern, const std::string& name);

// text against the content of the file golden: equal, or a failure that names the first line
// that differs, with text written to golden + ".actual" in the working folder. With
// ORVANE_UPDATE_GOLDEN=1 in the environment the file takes text and the comparison passes.
::testing::AssertionResult MatchesGolden(const std::string& text, const std::string& golden);

}  // namespace support
