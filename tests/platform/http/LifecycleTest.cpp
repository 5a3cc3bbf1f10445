#include <atomic>
#include <set>

#include "NginxFixture.h"
#include "plat/Event.h"
#include "plat/http/HttpConfig.h"
#include "plat/WorkerRegistry.h"
#include "support/ThreadNames.h"
#include "plat/http/HttpTypes.h"

namespace httptest {
namespace {

using plat::http::DownloadHttpRequest;
using plat::http::HttpClient;
using plat::http::HttpRequest;

// Lets a test wait until transfers have received their first block.
struct StartGate {
  std::mutex lock;
  std::condition_variable changed;
  std::set<std::int64_t> started;

  bool WaitFor(std::size_t count) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, 30s, [&] { return started.size() >= count; });
  }
};

int NoteStart(HttpRequest* request, const char*, unsigned length) {
  auto* gate = static_cast<StartGate*>(request->getUserData());
  std::lock_guard guard(gate->lock);
  gate->started.insert(request->getRequestID());
  gate->changed.notify_all();
  return static_cast<int>(length);
}

class HttpLifecycleTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Server().AddFile("slow/long.bin", Pattern(4 << 20));
  }
  // A download that takes a minute to arrive; stalled: its first block, then silence.
  static DownloadHttpRequest* LongDownload(StartGate& gate, RecordingCallback& callback, bool sync,
                                           bool stalled = false) {
    auto* request = MakeRequest<DownloadHttpRequest>(Url(stalled ? "/stall" : "/slow/long.bin"), callback, sync);
    request->setWriteFunc(&NoteStart);
    request->setUserData(&gate);
    return request;
  }
  static void ExpectAllStopped(RecordingCallback& callback, std::size_t count) {
    std::vector<Outcome> outcomes = callback.Outcomes();
    ASSERT_EQ(outcomes.size(), count);
    for (const Outcome& outcome : outcomes) EXPECT_EQ(outcome.code, plat::http::HTTP_FAIL_SEND);
  }
};

// Stop-all ends every running transfer of every client, async and sync, receiving or
// silent, with a failure, and requests sent afterwards run normally.
TEST_F(HttpLifecycleTest, StopAllEndsEveryTransfer) {
  HttpClient first;
  HttpClient second;
  StartGate gate;
  RecordingCallback async;
  for (bool stalled : {false, true}) {
    ASSERT_GT(first.sendRequest(LongDownload(gate, async, false, stalled)), 0);
    ASSERT_GT(second.sendRequest(LongDownload(gate, async, false, stalled)), 0);
  }
  RecordingCallback sync;
  std::vector<std::thread> senders;
  for (bool stalled : {false, true}) {
    senders.emplace_back([&, stalled] { second.sendRequest(LongDownload(gate, sync, true, stalled)); });
  }
  const bool started = gate.WaitFor(6);
  const bool stopped = plat::http::HttpConfig::shareInstance()->SetAllInstanceStop();
  for (std::thread& sender : senders) sender.join();
  ASSERT_TRUE(started);
  EXPECT_TRUE(stopped);
  ExpectAllStopped(async, 4);
  ExpectAllStopped(sync, 2);
  EXPECT_EQ(SendSync(first, NewRequest(Url("/echo"))).code, 0);
}

// The engine's stop at the end of a process ends the running transfers and the library's
// own threads while clients still live, so nothing is left for a shut-down to wait on;
// asynchronous requests sent afterwards fail.
TEST_F(HttpLifecycleTest, StopEngineEndsTheLibrarysThreads) {
  HttpClient client;
  StartGate gate;
  RecordingCallback callback;
  ASSERT_GT(client.sendRequest(MakeRequest(Url("/echo"), callback, false)), 0);
  ASSERT_TRUE(callback.WaitFor(1));
  ASSERT_GT(client.sendRequest(LongDownload(gate, callback, false)), 0);
  ASSERT_TRUE(gate.WaitFor(1));
  EXPECT_TRUE(support::HasThreadNamed("http-transfer"));
  EXPECT_TRUE(support::HasThreadNamed("http-callback"));
  EXPECT_TRUE(plat::http::HttpConfig::shareInstance()->StopEngine());
  EXPECT_TRUE(support::NoThreadNamedWithin("http-transfer"));
  EXPECT_TRUE(support::NoThreadNamedWithin("http-callback"));
  EXPECT_TRUE(plat::WaitForDetachedWorkers(10000));
  ASSERT_TRUE(callback.WaitFor(2));
  EXPECT_EQ(callback.Last().code, plat::http::HTTP_FAIL_SEND);
  RecordingCallback late;
  client.sendRequest(MakeRequest(Url("/echo"), late, false));
  ASSERT_TRUE(late.WaitFor(1));
  EXPECT_EQ(late.Last().code, plat::http::HTTP_FAIL_SEND);
}

// A running request can be cancelled by id from any client, once.
TEST_F(HttpLifecycleTest, CancelEndsRunningRequestOnce) {
  HttpClient client;
  StartGate gate;
  RecordingCallback callback;
  const std::int64_t id = client.sendRequest(LongDownload(gate, callback, false));
  ASSERT_TRUE(gate.WaitFor(1));
  EXPECT_TRUE(HttpClient().cancelRequestWithID(id));
  ASSERT_TRUE(callback.WaitFor(1, 10s));
  ExpectAllStopped(callback, 1);
  EXPECT_FALSE(client.cancelRequestWithID(id));
  EXPECT_FALSE(client.cancelRequestWithID(id + 1000000));
}

// Cancelling a request from its own completion does nothing: it has already ended.
TEST_F(HttpLifecycleTest, CancelInsideOwnCompletionDoesNothing) {
  HttpClient client;
  RecordingCallback callback;
  std::optional<bool> cancelled;
  callback.SetHook([&](HttpRequest* request) { cancelled = HttpClient().cancelRequestWithID(request->getRequestID()); });
  ASSERT_GT(client.sendRequest(MakeRequest(Url("/echo"), callback, false)), 0);
  ASSERT_TRUE(callback.WaitFor(1));
  EXPECT_EQ(callback.Last().code, 0);
  EXPECT_EQ(cancelled, std::optional<bool>(false));
}

// Completions that send synchronous requests do not deadlock, even more of them than the
// callback pool has threads.
TEST_F(HttpLifecycleTest, CompletionsMaySendSynchronousRequests) {
  HttpClient client;
  std::atomic<int> innerDone{0};
  RecordingCallback outer;
  outer.SetHook([&](HttpRequest*) {
    if (SendSync(client, NewRequest(Url("/echo"))).code == 0) ++innerDone;
  });
  const int count = 12;
  for (int i = 0; i < count; ++i) ASSERT_GT(client.sendRequest(MakeRequest(Url("/echo"), outer, false)), 0);
  ASSERT_TRUE(outer.WaitFor(count));
  EXPECT_EQ(innerDone.load(), count);
}

// A completion that blocks holds up neither other transfers nor their completions.
TEST_F(HttpLifecycleTest, BlockedCompletionDoesNotStallOthers) {
  HttpClient client;
  plat::Event entered(plat::Event::Mode::Manual);
  plat::Event release(plat::Event::Mode::Manual);
  RecordingCallback blocker;
  blocker.SetHook([&](HttpRequest*) {
    entered.Set();
    release.Wait(30000);
  });
  ASSERT_GT(client.sendRequest(MakeRequest(Url("/echo"), blocker, false)), 0);
  ASSERT_EQ(entered.Wait(30000), plat::WAIT_OBJECT_0);

  RecordingCallback others;
  for (int i = 0; i < 3; ++i) ASSERT_GT(client.sendRequest(MakeRequest(Url("/echo"), others, false)), 0);
  EXPECT_TRUE(others.WaitFor(3));
  EXPECT_TRUE(blocker.Outcomes().empty());
  release.Set();
  EXPECT_TRUE(blocker.WaitFor(1));
}

// Destroying the last client ends its running transfers, with their completions run,
// before the destructor returns; a new client works afterwards.
TEST_F(HttpLifecycleTest, LastClientEndsRunningTransfers) {
  auto client = std::make_unique<HttpClient>();
  StartGate gate;
  RecordingCallback callback;
  for (int i = 0; i < 3; ++i) ASSERT_GT(client->sendRequest(LongDownload(gate, callback, false)), 0);
  ASSERT_TRUE(gate.WaitFor(3));
  client.reset();
  ExpectAllStopped(callback, 3);
  HttpClient again;
  EXPECT_EQ(SendSync(again, NewRequest(Url("/echo"))).code, 0);
}

// The engine's threads belong to it: once the last client is gone, the transfer thread and
// every completion thread have been joined, none left behind nor handed to the
// detached-worker registry.
TEST_F(HttpLifecycleTest, LastClientJoinsTheEngineThreads) {
  auto client = std::make_unique<HttpClient>();
  RecordingCallback quick;
  ASSERT_GT(client->sendRequest(MakeRequest(Url("/echo"), quick, false)), 0);
  ASSERT_TRUE(quick.WaitFor(1));
  StartGate gate;
  RecordingCallback callback;
  for (int i = 0; i < 3; ++i) ASSERT_GT(client->sendRequest(LongDownload(gate, callback, false)), 0);
  ASSERT_TRUE(gate.WaitFor(3));
  EXPECT_TRUE(support::HasThreadNamed("http-transfer"));
  EXPECT_TRUE(support::HasThreadNamed("http-callback"));
  client.reset();
  EXPECT_TRUE(support::NoThreadNamedWithin("http-transfer"));
  EXPECT_TRUE(support::NoThreadNamedWithin("http-callback"));
  EXPECT_EQ(plat::DetachedWorkerCount(), 0u);
}

// The last client may be destroyed inside its own completion.
TEST_F(HttpLifecycleTest, ClientDestroyedInsideOwnCompletion) {
  auto* client = new HttpClient;
  RecordingCallback callback;
  callback.SetHook([&](HttpRequest*) { delete client; });
  ASSERT_GT(client->sendRequest(MakeRequest(Url("/echo"), callback, false)), 0);
  ASSERT_TRUE(callback.WaitFor(1));
  EXPECT_EQ(callback.Last().code, 0);
  HttpClient again;
  EXPECT_EQ(SendSync(again, NewRequest(Url("/echo"))).code, 0);
}

// Many requests at once each get their own reply and user data.
TEST_F(HttpLifecycleTest, ConcurrentRequestsKeepTheirOwnReplies) {
  HttpClient client;
  RecordingCallback callback;
  static int slots[40];
  for (int i = 0; i < 40; ++i) {
    HttpRequest* request = MakeRequest(Url("/echo?n=" + std::to_string(i)), callback, false);
    request->setUserData(&slots[i]);
    request->setPriority(i % 3);
    ASSERT_GT(client.sendRequest(request), 0);
  }
  ASSERT_TRUE(callback.WaitFor(40));
  for (const Outcome& outcome : callback.Outcomes()) {
    ASSERT_EQ(outcome.code, 0);
    const long n = static_cast<int*>(outcome.userData) - slots;
    EXPECT_EQ(Echo::Parse(outcome.body).requestLine, "GET /echo?n=" + std::to_string(n) + " HTTP/1.1");
  }
}

}  // namespace
}  // namespace httptest
