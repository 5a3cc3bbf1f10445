// deltasum-cli: the exports of libdeltasum from the command line, arguments in the
// exports' order. Exit code 0 when the export succeeded, 1 when it failed, 2 on misuse.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "deltasum/DeltaSum.h"

namespace {

// One command and the export behind it. `arguments` counts the words after the command name;
// `success` is needed because the exports disagree: 1 means success for summary and diff, 0 for
// md5 and diff2.
struct Command {
  const char* name;
  int arguments;
  const char* usage;
  int success;
  int (*run)(char** args, bool& parsed);
};

template <typename T>
T Number(const char* text, bool& parsed) {
  // The whole text must be a decimal number that fits T: "12x" stops before the x and fails, as do
  // an empty text and "-1" for an unsigned T. `parsed` is only ever cleared, so one bad number
  // among several is remembered.
  T value{};
  std::string_view s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  parsed = parsed && ec == std::errc() && end == s.data() + s.size();
  return value;
}

int Summary(char** a, bool& parsed) {
  unsigned int blockLength = Number<unsigned int>(a[1], parsed);
  return parsed ? CreateSummaryFile(a[0], blockLength, a[2]) : -1;
}

int Md5(char** a, bool&) {
  unsigned char digest[16];
  int result = MD5File(digest, sizeof digest, a[0]);
  if (result != 0) return result;
  char hex[33];
  // Each call writes two digits and a terminator that the next call overwrites; the last one lands
  // in hex[32].
  for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  std::cout << hex << '\n';
  return result;
}

int Delta2(char** a, bool& parsed) {
  unsigned int mode = Number<unsigned int>(a[0], parsed);
  int baseSize = Number<int>(a[2], parsed);
  int blockLength = Number<int>(a[5], parsed);
  return parsed ? Diff2(mode, a[1], baseSize, a[3], a[4], blockLength) : -1;
}

int Delta1(char** a, bool& parsed) {
  int layout = Number<int>(a[0], parsed);
  unsigned int baseSize = Number<unsigned int>(a[2], parsed);
  return parsed ? Diff(layout, a[1], baseSize, a[3], a[4]) : -1;
}

const Command kCommands[] = {
    {"summary", 3, "summary SRC BLOCKLEN OUT", 1, Summary},
    {"md5", 1, "md5 FILE", 0, Md5},
    {"diff2", 6, "diff2 MODE SUMMARY BASESIZE NEW OUT BLOCKLEN", 0, Delta2},
    {"diff", 5, "diff LAYOUT SUMMARY BASESIZE NEW OUT", 1, Delta1},
};

int Usage() {
  std::cerr << "usage:\n";
  for (const Command& c : kCommands) std::cerr << "  deltasum-cli " << c.usage << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // "summary SRC 4096 OUT" has argc 5, and 5 - 2 matches its 3 arguments, so a command may index
    // a[0] to a[2].
    if (argc - 2 != c.arguments) return Usage();
    bool parsed = true;
    int result = c.run(argv + 2, parsed);
    // Tested before the result, since a command whose numbers failed to parse returns -1 without
    // calling its export.
    if (!parsed) return Usage();
    if (result == c.success) return 0;
    std::cerr << "deltasum-cli " << c.name << ": result " << result << '\n';
    return 1;
  }
  return Usage();
}
