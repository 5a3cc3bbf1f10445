#include <gtest/gtest.h>

#include <json/json.h>
#include <unistd.h>

#include "core/AdminPaths.h"
#include "core/BodyFile.h"
#include "core/BodyReceiver.h"
#include "core/Dispatcher.h"
#include "core/Md5Stream.h"
#include "core/ReplyForms.h"
#include "TestHttp.h"
#include "support/TempHome.h"

namespace emu {
namespace {

// The frame without sockets: registry, journal, faults and admin paths as the listeners
// drive them.
class EmulatorDispatch : public ::testing::Test {
 protected:
  EmulatorDispatch() {
    registry_.AddXmlOperation("/svc/IOne", "alpha", Named("alpha"));
    registry_.AddXmlOperation("/svc/IOne", "beta", Named("beta"));
    registry_.AddRoute("GET", R"(/files/(\w+)/(\d+))", [](const Request& r) {
      return Text(r.matches.size() == 2 ? r.matches[0] + "#" + r.matches[1] : "no captures");
    });
    registry_.AddRoute("POST", "/files/.*", Named("post"));
    registry_.AddTestHook("GET", "sms-code", Named("hook"));
    for (BodyForm form : {BodyForm::Whole, BodyForm::File}) {
      registry_.AddRoute(
          "POST", form == BodyForm::Whole ? "/size/whole" : "/size/file",
          [](const Request& r) {
            return Text(std::to_string(r.body.size()) + (r.bodyFile ? " file " + r.bodyFile->Md5() : ""));
          },
          form);
    }
  }

  static Reply Text(const std::string& body) {
    Reply reply;
    reply.contentType = "text/plain";
    reply.body = body;
    return reply;
  }
  static Handler Named(const std::string& name) {
    return [name](const Request&) { return Text(name); };
  }

  static Request Make(const std::string& method, const std::string& path, const std::string& body = {}) {
    Request request;
    request.method = method;
    request.path = path;
    request.body = body;
    request.peer = "127.0.0.1";
    return request;
  }

  Registry registry_;
  Journal journal_;
  FaultList faults_;
  int resets_ = 0;
  AdminPaths admin_{registry_, journal_, faults_, [this] { return ++resets_, 0; }};
  Dispatcher dispatcher_{registry_, journal_, faults_, admin_};
};

// An XML path dispatches on the root element whatever the method; other paths on method
// and pattern; what matches nothing is 404.
TEST_F(EmulatorDispatch, RoutesByRootElementThenByPattern) {
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    int status;
    const char* reply;
  } cases[] = {
      {"POST", "/svc/IOne", "<?xml version='1.0'?><alpha/>", 200, "alpha"},
      {"GET", "/svc/IOne", "<beta><x/></beta>", 200, "beta"},
      {"POST", "/svc/IOne", "<gamma/>", 404, ""},
      {"POST", "/svc/IOne", "", 404, ""},
      {"GET", "/files/photos/12", "", 200, "photos#12"},
      {"GET", "/files/photos/x12", "", 404, ""},
      {"GET", "/files/photos/12/more", "", 404, ""},
      {"POST", "/files/anything/at/all", "", 200, "post"},
      {"PUT", "/files/photos/12", "", 404, ""},
      {"POST", "/svc/ITwo", "<alpha/>", 404, ""},
  };
  for (const Case& c : cases) {
    Outcome outcome = dispatcher_.Serve(Make(c.method, c.path, c.body));
    EXPECT_EQ(outcome.reply.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(outcome.reply.body, c.reply) << c.method << " " << c.path;
  }
}

TEST_F(EmulatorDispatch, RefusesDuplicateRegistrations) {
  EXPECT_FALSE(registry_.AddXmlOperation("/svc/IOne", "alpha", Named("again")));
  EXPECT_FALSE(registry_.AddRoute("POST", "/files/.*", Named("again")));
  EXPECT_FALSE(registry_.AddTestHook("GET", "sms-code", Named("again")));
  EXPECT_FALSE(registry_.AddRoute("GET", "/bad/(", Named("bad")));
  EXPECT_TRUE(registry_.AddRoute("PUT", "/files/.*", Named("put")));
}

// Service requests are journaled with the root element known; admin requests are not.
TEST_F(EmulatorDispatch, JournalsServiceRequestsOnly) {
  dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>"));
  dispatcher_.Serve(Make("GET", "/nowhere"));
  dispatcher_.Serve(Make("GET", "/__admin/journal"));
  EXPECT_EQ(journal_.Size(), 2u);
}

TEST_F(EmulatorDispatch, AdminPathsServeHooksAndRefuseOtherPeers) {
  EXPECT_EQ(dispatcher_.Serve(Make("GET", "/__admin/hooks/sms-code")).reply.body, "hook");
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/__admin/hooks/sms-code")).reply.status, 404);
  EXPECT_EQ(dispatcher_.Serve(Make("GET", "/__admin/hooks/other")).reply.status, 404);
  EXPECT_EQ(dispatcher_.Serve(Make("GET", "/__admin/faults")).reply.status, 404);
  Request remote = Make("GET", "/__admin/journal");
  remote.peer = "192.168.1.20";
  EXPECT_EQ(dispatcher_.Serve(remote).reply.status, 403);
  remote.path = "/__admin/hooks/sms-code";
  EXPECT_EQ(dispatcher_.Serve(remote).reply.status, 403);
}

TEST_F(EmulatorDispatch, ResetClearsJournalAndFaultsAndStateOnRequest) {
  dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>"));
  faults_.Add({"/svc/IOne", "", FaultAction::Code, 1, -1, false});
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/__admin/reset")).reply.status, 200);
  EXPECT_EQ(journal_.Size(), 0u);
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>")).reply.body, "alpha");
  EXPECT_EQ(resets_, 0);
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/__admin/reset", R"({"state": true})")).reply.status, 200);
  EXPECT_EQ(resets_, 1);
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/__admin/reset", "{state}")).reply.status, 400);
  EXPECT_EQ(resets_, 1);
}

// A fault applies only to its path and, when given, its root element; the first one added
// wins, and a once-fault is used up.
TEST_F(EmulatorDispatch, FaultsMatchPathAndRoot) {
  faults_.Add({"/svc/IOne", "beta", FaultAction::Code, 9304, -1, true});
  faults_.Add({"/svc/IOne", "", FaultAction::Status, 503, -1, true});
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>")).reply.status, 503);
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>")).reply.body, "alpha");
  Outcome coded = dispatcher_.Serve(Make("POST", "/svc/IOne", "<beta/>"));
  EXPECT_NE(coded.reply.body.find("resultCode=\"9304\""), std::string::npos);
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/svc/IOne", "<beta/>")).reply.body, "beta");
}

// A drop after more bytes than the reply has sends the reply whole, then closes.
TEST_F(EmulatorDispatch, DropKeepsAtMostTheWholeBody) {
  faults_.Add({"/svc/IOne", "", FaultAction::Drop, 0, 3, true});
  faults_.Add({"/svc/IOne", "", FaultAction::Drop, 0, 1000, true});
  faults_.Add({"/svc/IOne", "", FaultAction::Drop, 0, -1, true});
  Outcome cut = dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>"));
  EXPECT_EQ(cut.delivery, Delivery::Truncate);
  EXPECT_EQ(cut.keepBytes, 3u);
  Outcome whole = dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>"));
  EXPECT_EQ(whole.delivery, Delivery::Truncate);
  EXPECT_EQ(whole.keepBytes, 5u);
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>")).delivery, Delivery::Drop);
}

// After Stop, a scripted delay no longer holds a request (shutdown stays bounded).
TEST_F(EmulatorDispatch, StopCutsDelaysShort) {
  faults_.Add({"/svc/IOne", "", FaultAction::Delay, 600000, -1, false});
  dispatcher_.Stop();
  EXPECT_EQ(dispatcher_.Serve(Make("POST", "/svc/IOne", "<alpha/>")).reply.body, "alpha");
}

TEST_F(EmulatorDispatch, GzipsTextRepliesWhenAccepted) {
  Request request = Make("POST", "/svc/IOne", "<alpha/>");
  request.headers.emplace_back("accept-encoding", "deflate, gzip");
  Outcome outcome = dispatcher_.Serve(request);
  ASSERT_EQ(outcome.reply.headers.size(), 1u);
  EXPECT_EQ(outcome.reply.headers[0].second, "gzip");
  EXPECT_EQ(emutest::Gunzip(outcome.reply.body), "alpha");

  registry_.AddRoute("GET", "/bin", [](const Request&) {
    Reply reply;
    reply.contentType = "application/octet-stream";
    reply.body = "raw";
    return reply;
  });
  request = Make("GET", "/bin");
  request.headers.emplace_back("Accept-Encoding", "gzip");
  EXPECT_EQ(dispatcher_.Serve(request).reply.body, "raw") << "binary bodies go out as they are";
}

// A body over the in-memory limit arrives in a file with its digest; a route that takes
// files gets it so, any other route gets it whole; the journal keeps its size and digest
// and lets the file go with the request.
TEST_F(EmulatorDispatch, LargeBodiesComeInFilesOrWhole) {
  support::TempDir spool;
  std::string bytes(BodyReceiver::kWholeBytes * 2 + 5, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 253);
  Md5Stream md5;
  md5.Add(bytes.data(), bytes.size());
  const std::string digest = md5.Finish();
  std::string bodyPath;
  for (const char* path : {"/size/file", "/size/whole"}) {
    Request request = Make("POST", path);
    {
      BodyReceiver receiver(spool.Path());
      for (std::size_t at = 0; at < bytes.size(); at += 4096) {
        ASSERT_TRUE(receiver.Add(bytes.data() + at, std::min<std::size_t>(4096, bytes.size() - at)));
      }
      ASSERT_EQ(receiver.Finish(&request), 0);
    }
    ASSERT_TRUE(request.bodyFile);
    EXPECT_TRUE(request.body.empty());
    EXPECT_EQ(request.bodyFile->Size(), bytes.size());
    bodyPath = request.bodyFile->Path();
    std::string stored;
    ASSERT_TRUE(request.bodyFile->ReadAll(&stored));
    EXPECT_TRUE(stored == bytes);
    const std::string seen = dispatcher_.Serve(std::move(request)).reply.body;
    EXPECT_EQ(seen, std::string(path) == "/size/file" ? "0 file " + digest : std::to_string(bytes.size())) << path;
    EXPECT_NE(::access(bodyPath.c_str(), F_OK), 0) << "the file goes with the request";
  }
  Json::Value journal;
  ASSERT_TRUE(Json::Reader().parse(journal_.ToJson(), journal));
  ASSERT_EQ(journal.size(), 2u);
  for (const Json::Value& entry : journal) {
    EXPECT_EQ(entry["bodySize"].asUInt64(), bytes.size());
    EXPECT_EQ(entry["bodyMd5"].asString(), digest);
    EXPECT_FALSE(entry.isMember("body") || entry.isMember("bodyBase64"));
  }
}

// A body up to the limit stays in memory, whole, and makes no file.
TEST_F(EmulatorDispatch, BodiesUpToTheLimitStayInMemory) {
  support::TempDir spool;
  const std::string bytes(BodyReceiver::kWholeBytes, 'x');
  Request request = Make("POST", "/size/file");
  BodyReceiver receiver(spool.Path());
  ASSERT_TRUE(receiver.Add(bytes.data(), bytes.size()));
  ASSERT_EQ(receiver.Finish(&request), 0);
  EXPECT_FALSE(request.bodyFile);
  EXPECT_EQ(request.body, bytes);
  EXPECT_EQ(dispatcher_.Serve(std::move(request)).reply.body, std::to_string(bytes.size()));
}

}  // namespace
}  // namespace emu
