/*
 * Gives the web plug-in's tests real loopback sockets, a Python peer run as a child process, and
 * the registry values they share with the code under test. Linking it in also registers a global
 * test environment that points the log at a temporary folder before the first test runs.
 */
#include "WebPlugFixture.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CmdManage/CCmdManage.h"
#include "Link/PublishedPort.h"
#include "plat/Registry.h"
#include "WebPlugLog/CLog.h"
#include "plat/Text.h"

namespace webplugtest {

namespace {

// The plug-in's log of this test program goes to a folder of its own, never to the program
// folder's default file.
class LogFolder : public testing::Environment {
 public:
  void SetUp() override {
    const std::wstring path = plat::FromUtf8(folder_.File("webplug.log"));
    CLog::GetInstance(&path);
  }

 private:
  support::TempDir folder_;
};

// Registered during static initialization, so it is in place before RUN_ALL_TESTS calls SetUp;
// googletest owns and deletes the object.
[[maybe_unused]] testing::Environment* const g_logFolder = testing::AddGlobalTestEnvironment(new LogFolder);

int BindLoopback(int fd) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  // The port is still 0 here, so the kernel picks a free one and getsockname reads it back; a
  // failed bind, also on a bad descriptor, gives 0.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 0;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  return ntohs(addr.sin_port);
}

}  // namespace

int FreePort() {
  const plat::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  return BindLoopback(fd.Get());
}

// Relies on fd_ being declared before port_, since members are initialized in that order.
ClosedPort::ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(BindLoopback(fd_.Get())) {}

support::ProgramRun Peer(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"python3", LINK_PEER_SCRIPT};
  argv.insert(argv.end(), args.begin(), args.end());
  return support::RunProgram(argv);
}

bool WaitForFile(const std::string& path) {
  // 400 looks 50 ms apart make the 20 s.
  for (int i = 0; i < 400; ++i) {
    if (::access(path.c_str(), F_OK) == 0) return true;
    ::usleep(50000);
  }
  return false;
}

void PublishPort(int port) { ASSERT_TRUE(publishedport::Publish(port)); }

void SetAppPath(const std::string& path) {
  plat::Registry::SetString(plat::HKEY_CURRENT_USER, CCmdManage::kAppKey, L"AppPath", plat::FromUtf8(path));
}

std::wstring StoredErrorCode() {
  std::wstring text;
  plat::Registry::GetString(plat::HKEY_CURRENT_USER, publishedport::ServerKey(), L"ErrorCode", &text);
  return text;
}

void StoreErrorCode(const std::wstring& text) {
  plat::Registry::SetString(plat::HKEY_CURRENT_USER, publishedport::ServerKey(), L"ErrorCode", text);
}

}  // namespace webplugtest
