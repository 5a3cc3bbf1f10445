// The push service's change events: after the sign-in the client holds a TLS stream to it,
// and a change pushed for the account's open folder shows in the file view by itself.
#include <chrono>

#include "FileViewJourney.h"

namespace journey {
namespace {

constexpr char kFolder[] = "推送 目录_1%";

class PushJourney : public FileViewJourney {
 protected:
  // The push service's sessions as JSON, once one of the account's is an authenticated
  // stream over TLS (within 60 s); "" when none came.
  std::string WaitForStream() {
    const std::string account = "\"account\":\"" + Service().DemoAccount() + "\",\"authenticated\":true";
    for (int i = 0; i < 600; ++i) {
      const std::string sessions = Service().Hook("push-sessions", "");
      if (sessions.find(account) != std::string::npos && sessions.find("\"kind\":\"stream\"") != std::string::npos &&
          sessions.find("\"tls\":true") != std::string::npos)
        return sessions;
      std::this_thread::sleep_for(100ms);
    }
    return {};
  }
};

// A file added to the open folder behind the client's back shows once the service pushes
// the folder's change: the detail list goes from one row to two.
TEST_F(PushJourney, APushedChangeRefreshesTheOpenFolder) {
  const std::string folderId = DemoCloud().MakeFolder(kFolder);
  ASSERT_FALSE(folderId.empty());
  ASSERT_FALSE(DemoCloud().PutFile(std::string(kFolder) + "/旧的 文件.txt", "旧\n").empty());
  OpenFiles();
  EXPECT_FALSE(WaitForStream().empty()) << Service().Hook("push-sessions", "");
  SwitchView();
  ASSERT_TRUE(OpenItem("推送", "push-folder"));
  ASSERT_FALSE(WaitForRows("one-row", 1).empty()) << "the folder's one file is not listed";

  ASSERT_FALSE(DemoCloud().PutFile(std::string(kFolder) + "/新到的 文件.txt", "新\n").empty());
  EXPECT_FALSE(WaitForRows("before-push", 1, 2s).empty()) << "the view changed before the push";
  const auto pushed = std::chrono::steady_clock::now();
  const std::string reached =
      Service().Hook("push-event", "account=" + Service().DemoAccount() + "&path=%2F" + folderId);
  ASSERT_NE(reached.find("\"sessions\": 1"), std::string::npos) << reached;
  ASSERT_FALSE(WaitForRows("after-push", 2, 30s).empty()) << "the pushed change did not refresh the folder";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pushed);
  std::cout << "the view showed the pushed change after " << took.count() << " ms" << std::endl;
}

}  // namespace
}  // namespace journey
