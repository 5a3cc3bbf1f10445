#include <pthread.h>

#include <climits>

#include "NginxFixture.h"
#include "plat/http/HttpTypes.h"

namespace httptest {
namespace {

using plat::http::DownloadHttpRequest;
using plat::http::HttpRequest;
using plat::http::UploadHttpRequest;

// What a download's write function saw; it takes at most `limit` bytes in all.
struct Sink {
  std::size_t limit = SIZE_MAX;
  std::string data;
  int calls = 0;
  int callsAfterRefusal = 0;
  bool refused = false;
  std::string headerAtFirstWrite;
  std::int64_t idSeen = 0;
};

int WriteToSink(HttpRequest* request, const char* data, unsigned length) {
  auto* sink = static_cast<Sink*>(request->getUserData());
  if (sink->refused) ++sink->callsAfterRefusal;
  if (sink->calls++ == 0) {
    sink->headerAtFirstWrite = request->getResponse()->getResponseHeader();
    sink->idSeen = request->getRequestID();
  }
  const std::size_t taken = std::min<std::size_t>(length, sink->limit - sink->data.size());
  sink->data.append(data, taken);
  sink->refused = taken < length;
  return static_cast<int>(taken);
}

// The body an upload's read function hands out, and what it returns after the body.
struct Source {
  std::string left;
  int failWith = 0;  // returned once the body is used up; 0 ends it normally
};

int ReadFromSource(HttpRequest* request, char* buffer, unsigned size) {
  auto* source = static_cast<Source*>(request->getUserData());
  if (source->left.empty()) return source->failWith;
  const std::size_t n = std::min<std::size_t>(size, source->left.size());
  source->left.copy(buffer, n);
  source->left.erase(0, n);
  return static_cast<int>(n);
}

class HttpTransferTest : public NginxTest {
 protected:
  DownloadHttpRequest* Download(const std::string& path, Sink& sink) {
    auto* request = NewRequest<DownloadHttpRequest>(Url(path));
    request->setWriteFunc(&WriteToSink);
    request->setUserData(&sink);
    return request;
  }
  UploadHttpRequest* Upload(const std::string& path, Source& source) {
    auto* request = NewRequest<UploadHttpRequest>(Url(path));
    request->setReadFunc(&ReadFromSource);
    request->setUserData(&source);
    return request;
  }
};

class HttpDownloadModeTest : public HttpTransferTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(HttpSyncAndAsync, HttpDownloadModeTest, ::testing::Bool());

// The write function gets the whole file, with the id and the header block already there.
TEST_P(HttpDownloadModeTest, WriteFunctionGetsWholeFile) {
  const std::string file = Pattern(3 << 20);
  Server().AddFile("data/file.bin", file);
  Sink sink;
  RecordingCallback callback;
  DownloadHttpRequest* request = Download("/data/file.bin", sink);
  request->setCallbackHandle(&callback);
  request->syncExecute(GetParam());
  const std::int64_t id = client_.sendRequest(request);
  ASSERT_TRUE(callback.WaitFor(1));
  EXPECT_EQ(callback.Last().code, 0);
  EXPECT_TRUE(callback.Last().body.empty());
  EXPECT_TRUE(sink.data == file);
  EXPECT_GT(sink.calls, 1);
  EXPECT_EQ(sink.idSeen, id);
  EXPECT_TRUE(sink.headerAtFirstWrite.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(sink.headerAtFirstWrite.ends_with("\r\n\r\n"));
}

// A write function that takes less than it was given fails the transfer at once.
TEST_F(HttpTransferTest, ShortWriteFailsTransfer) {
  Server().AddFile("data/short.bin", Pattern(1 << 20));
  Sink sink;
  sink.limit = 1000;
  Outcome outcome = SendSync(client_, Download("/data/short.bin", sink));
  EXPECT_EQ(outcome.code, plat::http::HTTP_FAIL_WRITE_DATA);
  EXPECT_EQ(sink.data.size(), 1000u);
  EXPECT_EQ(sink.callsAfterRefusal, 0);
}

// A ranged request gets 206 and exactly the asked bytes.
TEST_F(HttpTransferTest, RangeDownloadGetsPartialContent) {
  const std::string file = Pattern(10000);
  Server().AddFile("data/range.bin", file);
  Sink sink;
  DownloadHttpRequest* request = Download("/data/range.bin", sink);
  request->setValueForHttpHeaderField({{L"Range", L"bytes=100-199"}});
  Outcome outcome = SendSync(client_, request);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(outcome.header.starts_with("HTTP/1.1 206 Partial Content\r\n"));
  EXPECT_NE(outcome.header.find("\r\nContent-Range: bytes 100-199/10000\r\n"), std::string::npos);
  EXPECT_TRUE(sink.data == file.substr(100, 100));
}

// The body of an error reply never reaches the write function.
TEST_F(HttpTransferTest, ErrorReplyNeverReachesWriteFunction) {
  Sink sink;
  Outcome outcome = SendSync(client_, Download("/data/none.bin", sink));
  EXPECT_EQ(outcome.code, plat::http::HTTP_FAIL_STATUS);
  EXPECT_EQ(sink.calls, 0);
}

TEST_F(HttpTransferTest, EmptyFileSucceedsWithoutWrites) {
  Server().AddFile("data/empty.bin", "");
  Sink sink;
  EXPECT_EQ(SendSync(client_, Download("/data/empty.bin", sink)).code, 0);
  EXPECT_EQ(sink.calls, 0);
}

// The read function's bytes arrive whole, sent in chunks or with the client's length.
TEST_F(HttpTransferTest, UploadSendsWhatReadFunctionGives) {
  const std::string body = Pattern(700000);
  for (bool withLength : {false, true}) {
    Source source{body};
    UploadHttpRequest* request = Upload("/echo", source);
    if (withLength) request->setValueForHttpHeaderField({{L"Content-Length", std::to_wstring(body.size())}});
    Outcome outcome = SendSync(client_, request);
    ASSERT_EQ(outcome.code, 0);
    Echo echo = Echo::Parse(outcome.body);
    EXPECT_EQ(echo.requestLine, "POST /echo HTTP/1.1");
    EXPECT_EQ(echo.Values("Transfer-Encoding").empty(), withLength);
    EXPECT_TRUE(echo.body == body) << "with length " << withLength;
  }
}

// A negative value, or more bytes than asked for, from the read function fails the upload.
TEST_F(HttpTransferTest, BadReadResultFailsUpload) {
  for (int failWith : {-1, -3, INT_MAX}) {
    Source source{Pattern(100000), failWith};
    EXPECT_EQ(SendSync(client_, Upload("/echo", source)).code, plat::http::HTTP_FAIL_READ_DATA) << failWith;
  }
}

// Progress of a download counts up to the file's size, which is also the total.
TEST_F(HttpTransferTest, DownloadProgressReachesTotal) {
  const std::size_t size = 128 << 10;
  Server().AddFile("slow/progress.bin", Pattern(size));
  Sink sink;
  RecordingCallback callback;
  DownloadHttpRequest* request = Download("/slow/progress.bin", sink);
  request->setCallbackHandle(&callback);
  ASSERT_GT(client_.sendRequest(request), 0);
  ASSERT_TRUE(callback.WaitFor(1));
  ASSERT_EQ(callback.Last().code, 0);
  std::vector<Progress> reports = callback.ProgressReports();
  ASSERT_GE(reports.size(), 2u);
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i].now, reports[i - 1].now);
  for (const Progress& report : reports) EXPECT_EQ(report.total, size);
  EXPECT_EQ(reports.back().now, size);
  EXPECT_GT(reports.back().rate, 0);
}

// An upload reports the bytes it sent, against the length it declared.
TEST_F(HttpTransferTest, UploadProgressCountsSentBytes) {
  const std::string body = Pattern(400000);
  Source source{body};
  RecordingCallback callback;
  UploadHttpRequest* request = Upload("/echo", source);
  request->setValueForHttpHeaderField({{L"Content-Length", std::to_wstring(body.size())}});
  request->setCallbackHandle(&callback);
  ASSERT_GT(client_.sendRequest(request), 0);
  ASSERT_TRUE(callback.WaitFor(1));
  ASSERT_EQ(callback.Last().code, 0);
  std::vector<Progress> reports = callback.ProgressReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().now, body.size());
  EXPECT_EQ(reports.back().total, body.size());
}

// Speed limits (none, 0, -1, or real ones) still let transfers complete whole.
TEST_F(HttpTransferTest, SpeedLimitedTransfersComplete) {
  const std::string file = Pattern(300000);
  Server().AddFile("data/limited.bin", file);
  for (auto [up, down] : {std::pair{-1, -1}, std::pair{0, 0}, std::pair{512, 512}}) {
    Sink sink;
    DownloadHttpRequest* download = Download("/data/limited.bin", sink);
    download->configSpeedLimit(up, down);
    EXPECT_EQ(SendSync(client_, download).code, 0);
    EXPECT_TRUE(sink.data == file);

    Source source{file};
    UploadHttpRequest* upload = Upload("/echo", source);
    upload->configSpeedLimit(up, down);
    Outcome outcome = SendSync(client_, upload);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(Echo::Parse(outcome.body).body == file) << up;
  }
}

// No byte for the receive time-out ends the transfer; a slow but steady one goes on.
TEST_F(HttpTransferTest, ReceiveTimeoutIsAboutSilence) {
  for (bool sync : {true, false}) {
    RecordingCallback callback;
    HttpRequest* request = MakeRequest(Url("/sleep"), callback, sync);
    request->configTimeout(5, 1);
    ASSERT_GT(client_.sendRequest(request), 0);
    ASSERT_TRUE(callback.WaitFor(1));
    EXPECT_EQ(callback.Last().code, plat::http::HTTP_FAIL_TIMEOUT) << "sync " << sync;
  }
  const std::string file = Pattern(100000);
  Server().AddFile("slow/steady.bin", file);
  HttpRequest* slow = NewRequest(Url("/slow/steady.bin"));
  slow->configTimeout(5, 1);
  EXPECT_EQ(SendSync(client_, slow).code, 0);
}

// A callback that says its completion is short for a request.
class ShortCompletionCallback : public RecordingCallback {
 public:
  explicit ShortCompletionCallback(bool isShort) : isShort_(isShort) {}
  bool CompletesOnTransferThread(HttpRequest* /*request*/) override { return isShort_; }

 private:
  bool isShort_;
};

// A transfer's completion runs on the transfer thread, where its data functions ran, when its
// callback says it is short (failed or not); otherwise on a thread of the callback pool.
TEST_F(HttpTransferTest, ShortCompletionStaysOnTheTransferThread) {
  Server().AddFile("short.bin", Pattern(5000));
  for (const bool isShort : {false, true}) {
    for (const char* path : {"/short.bin", "/missing.bin"}) {
      SCOPED_TRACE(std::string(path) + (isShort ? " short" : " pooled"));
      Sink sink;
      ShortCompletionCallback callback(isShort);
      std::string completedOn;
      callback.SetHook([&](HttpRequest*) {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        completedOn = name;
      });
      DownloadHttpRequest* request = Download(path, sink);
      request->setCallbackHandle(&callback);
      ASSERT_GT(client_.sendRequest(request), 0);
      ASSERT_TRUE(callback.WaitFor(1));
      EXPECT_EQ(callback.Last().code == 0, std::string(path) == "/short.bin");
      EXPECT_EQ(completedOn, isShort ? "http-transfer" : "http-callback");
    }
  }
}

}  // namespace
}  // namespace httptest
