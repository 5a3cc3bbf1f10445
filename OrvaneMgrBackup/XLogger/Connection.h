#pragma once

#include <string>
#include <vector>

// The log server a logger asks for its ring. The server of a session is reached over the
// local channel "OrvaneMgrXLogServer" (xlog-drain --serve answers it); its frames are
// fields joined by '\0': "open", mode, module path, base file, section, answered by "0",
// ring name, second name or by another code; "close", module path, ring name, unanswered.
namespace XLOGGER {

inline constexpr const char* kLogServerChannel = "OrvaneMgrXLogServer";

class ILogServer {
 public:
  virtual ~ILogServer() = default;
  // 0 (S_OK) with the ring name filled, or a failure code. Any thread; at most 5 s.
  virtual long OpenLog(int mode, const std::wstring& module, const std::wstring& baseFile,
                       const std::wstring& section, std::wstring* ringName, std::wstring* secondName) = 0;
  virtual void CloseLog(const std::wstring& module, const std::wstring& ringName) = 0;
};

// The process's server: the local channel unless a test put another in its place
// (nullptr brings it back; the replacement must outlive its use).
ILogServer& LogServer();
void SetLogServer(ILogServer* server);

// The frames, shared with the server side.
std::string OpenRequest(int mode, const std::wstring& module, const std::wstring& baseFile,
                        const std::wstring& section);
std::string CloseRequest(const std::wstring& module, const std::wstring& ringName);
std::string OpenReply(long code, const std::string& ringName, const std::string& secondName);
// The fields of a frame split at '\0'.
std::vector<std::string> FrameFields(const std::string& frame);

}  // namespace XLOGGER
