// The web hand-over while the client runs: a page's requests, handed over by the browser
// side (qs-webcall), are answered with the codes of the result table, one request does not
// hold back the next, and a download request brings the file into the download folder.
#include <cstdio>
#include <future>

#include "Journey.h"

namespace journey {
namespace {

constexpr char kRootId[] = "00019700101000000001";

std::string LogInRequest(const std::string& account, const std::string& token) {
  return "<xml><login><account>" + account + "</account><token>" + token + "</token><userid>u1</userid></login></xml>";
}

class WebHandOverJourney : public Journey {
 protected:
  // The code the page gets for the request; -1 when none came.
  int Request(const std::string& xml) {
    const support::ProgramRun run = Client().RunBeside("qs-webcall", {"request", xml});
    int code = -1;
    if (std::sscanf(run.output.c_str(), "code: %d", &code) != 1) return -1;
    return code;
  }
};

TEST_F(WebHandOverJourney, PageRequestsAreAnsweredWithTheirCodes) {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += "网页交给管家的下载 " + std::to_string(i) + "%\n";
  const std::string id = DemoCloud().PutFile(kCjkFile, bytes);
  ASSERT_FALSE(id.empty());
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  const std::string folder = Home() + "/网页 下载_100%";
  ASSERT_TRUE(SetDownloadFolder(folder + "/"));

  // Two pages at once: both are answered, the second is not held behind the first.
  auto own = std::async(std::launch::async, [&] { return Request(LogInRequest(Service().DemoAccount(), "t1")); });
  auto other = std::async(std::launch::async, [&] { return Request(LogInRequest(Service().DemoAccount2(), "t2")); });
  EXPECT_EQ(own.get(), 0) << "the log-in of the signed-in account";
  EXPECT_EQ(other.get(), 20005) << "another account is signed in";

  const struct {
    const char* name;
    std::string xml;
    int code;
  } rows[] = {
      {"no token", "<xml><login><account>" + Service().DemoAccount() + "</account><userid>u1</userid></login></xml>",
       20003},
      {"no operator number, and not the signed-in account", LogInRequest("12345", "t3"), 20005},
      {"no known request", "<xml><upload><file/></upload></xml>", 20002},
      {"no xml root", "<page/>", 20002},
  };
  for (const auto& row : rows) EXPECT_EQ(Request(row.xml), row.code) << row.name;

  const std::string download = "<xml><download><file fileid='" + id + "' parentid='" + kRootId + "' filename='" +
                               kCjkFile + "' isfile='true' totalsize='" + std::to_string(bytes.size()) + "' md5='" +
                               Cloud::Md5(bytes) + "'/></download></xml>";
  EXPECT_EQ(Request(download), 0) << "the download request";
  EXPECT_TRUE(WaitUntil([&] { return support::ReadFile(folder + "/" + kCjkFile) == bytes; }, 120s))
      << "the requested file did not arrive whole";
  Shot("downloaded");
}

}  // namespace
}  // namespace journey
