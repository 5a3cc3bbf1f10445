// xlog-drain RING [--serve] [--count N]
// Prints each record of the ring as "pid tid level payload", one line per record, in ring
// order, until SIGINT/SIGTERM or N records. --serve answers loggers' open requests with
// RING. Exit 0; 2 when the ring is corrupt (an index or a length out of range); 1 on
// bad arguments or when the ring cannot be joined.
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "XLogger/CRingReader.h"
#include "XLogger/Connection.h"
#include "XLogger/RingLayout.h"
#include "plat/LocalServer.h"
#include "plat/Text.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

struct Options {
  std::string ring;
  bool serve = false;
  long count = -1;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--serve") == 0) {
      options->serve = true;
    } else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
      options->count = std::strtol(argv[++i], nullptr, 10);
    } else if (options->ring.empty() && argv[i][0] != '-') {
      options->ring = argv[i];
    } else {
      return false;
    }
  }
  return !options->ring.empty();
}

std::optional<std::string> Answer(const std::string& ring, const std::string& request) {
  const auto fields = XLOGGER::FrameFields(request);
  if (fields.empty() || fields[0] != "open") return std::nullopt;
  return XLOGGER::OpenReply(0, ring, ring + ".txt");
}

void PrintRecord(std::string_view record) {
  std::uint32_t pid = 0, tid = 0, level = 0;
  if (record.size() < XLOGGER::kHeadBytes) return;
  std::memcpy(&pid, record.data() + 16, 4);
  std::memcpy(&tid, record.data() + 20, 4);
  std::memcpy(&level, record.data() + 24, 4);
  const std::string_view payload = record.substr(XLOGGER::kHeadBytes);
  std::printf("%u %u %u %.*s\n", pid, tid, level, static_cast<int>(payload.size()), payload.data());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: xlog-drain RING [--serve] [--count N]\n");
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  XLOGGER::CRingReader reader;
  if (!reader.Init(plat::FromUtf8(options.ring))) {
    std::fprintf(stderr, "xlog-drain: cannot join the ring %s\n", options.ring.c_str());
    return 1;
  }
  std::unique_ptr<plat::LocalServer> server;
  if (options.serve) {
    server = std::make_unique<plat::LocalServer>([&](const std::string& request) { return Answer(options.ring, request); });
    if (server->Start(XLOGGER::kLogServerChannel) != plat::ERROR_SUCCESS) {
      std::fprintf(stderr, "xlog-drain: the log server channel is taken\n");
      return 1;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  long total = 0;
  while (g_stop == 0 && (options.count < 0 || total < options.count)) {
    reader.Wait(200);
    const int read = reader.Drain(PrintRecord);
    std::fflush(stdout);
    if (read < 0) {
      std::fprintf(stderr, "xlog-drain: the ring's index is corrupt; nothing read past it\n");
      return 2;
    }
    total += read;
  }
  return 0;
}
