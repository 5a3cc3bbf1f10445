/*
 * Carries a logger's open and close requests to the log server as UTF-8 frames. Each request
 * connects a plat::LocalClient of its own; an open waits for the reply and splits it into code,
 * ring name and second name, while a close is sent without waiting. Join and FrameFields are the
 * two halves of the format, and the request and reply builders sit on Join. Callers get the server
 * from LogServer(), which SetLogServer can redirect.
 */
#include "XLogger/Connection.h"

#include "XLogger/XLogUtil.h"
#include "plat/LocalClient.h"
#include "plat/Text.h"

namespace XLOGGER {

namespace {
constexpr plat::DWORD kCallMs = 5000;
constexpr long kNoServer = 0x80040154L;  // REGDB_E_CLASSNOTREG
constexpr long kBadReply = 0x80004005L;  // E_FAIL

// The first field must not be empty, since a separator is added only once the frame has content.
// Later fields may be: {"close", "m", ""} gives close\0m\0, which splits back into three fields.
std::string Join(std::initializer_list<std::string> fields) {
  std::string frame;
  for (const auto& f : fields) {
    if (!frame.empty()) frame.push_back('\0');
    frame += f;
  }
  return frame;
}

class LocalLogServer final : public ILogServer {
 public:
  long OpenLog(int mode, const std::wstring& module, const std::wstring& baseFile, const std::wstring& section,
               std::wstring* ringName, std::wstring* secondName) override {
    plat::LocalClient client;
    std::string reply;
    if (client.Connect(kLogServerChannel, kCallMs) != plat::ERROR_SUCCESS ||
        client.Call(OpenRequest(mode, module, baseFile, section), &reply, kCallMs) != plat::ERROR_SUCCESS) {
      XLOG_DIAG("创建日志组件失败:log server not reachable");
      return kNoServer;
    }
    const auto fields = FrameFields(reply);
    if (fields.size() != 3 || fields[0] != "0") return fields.empty() ? kBadReply : std::strtol(fields[0].c_str(), nullptr, 0);
    *ringName = plat::FromUtf8(fields[1]);
    *secondName = plat::FromUtf8(fields[2]);
    return 0;
  }
  void CloseLog(const std::wstring& module, const std::wstring& ringName) override {
    plat::LocalClient client;
    // An unreachable server is passed over in silence: a close has no result to report.
    if (client.Connect(kLogServerChannel, kCallMs) == plat::ERROR_SUCCESS) client.Send(CloseRequest(module, ringName));
  }
};

ILogServer* g_server = nullptr;
}  // namespace

ILogServer& LogServer() {
  static LocalLogServer local;
  return g_server != nullptr ? *g_server : local;
}

void SetLogServer(ILogServer* server) { g_server = server; }

std::string OpenRequest(int mode, const std::wstring& module, const std::wstring& baseFile,
                        const std::wstring& section) {
  return Join({"open", std::to_string(mode), plat::ToUtf8(module), plat::ToUtf8(baseFile), plat::ToUtf8(section)});
}

std::string CloseRequest(const std::wstring& module, const std::wstring& ringName) {
  return Join({"close", plat::ToUtf8(module), plat::ToUtf8(ringName)});
}

std::string OpenReply(long code, const std::string& ringName, const std::string& secondName) {
  return Join({std::to_string(code), ringName, secondName});
}

std::vector<std::string> FrameFields(const std::string& frame) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    // What follows the last separator is a field even when empty, so an empty frame gives one
    // empty field, not none.
    const std::size_t end = frame.find('\0', start);
    fields.push_back(frame.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

}  // namespace XLOGGER
