/*
 * Runs the incremental upload task against a fake service and checks what it sends and what it
 * leaves behind. Each test scripts the answer to the announcement, starts a task on an edited
 * local file, calls Run, then reads the calls the service recorded and the task's element. A
 * posted delta ends within Run, while a switch to the full upload leaves the task unfinished with
 * its transfer started. Answers have to be set before Run.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "IncUploadTaskFixture.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

namespace {

// The product alone repeats every 251 bytes, so i / 4096 shifts the sequence by one at each
// 4096-byte step: byte 4096 is 190 where the product alone gives 189.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4096) % 251);
  return bytes;
}

// Replaces six bytes with six, so later offsets stay put, then grows the file by four: 40000 bytes
// become 40004. The input needs at least 5000 bytes, as replace throws std::out_of_range for a
// start past the end.
std::string Edited(std::string bytes) {
  bytes.replace(5000, 6, "EDITED");
  return bytes + "tail";
}

using IncUploadDeltaTest = IncUploadTaskTest;

// The edited file goes out as a delta: the announcement names the cloud copy it replaces,
// the body posted carries the new bytes only, and no temporary file stays behind.
TEST_F(IncUploadDeltaTest, EditedFileIsPostedAsADelta) {
  const std::string cloud = Pattern(40000);
  const std::string edited = Edited(cloud);
  AnswerSummary(cloud);
  std::string posted;
  // The service gets the body as a path, so its bytes must be read during the call; the file is
  // gone once Run returns.
  service_.servletSeesBody = [&](const std::wstring& body) { posted = support::ReadFile(plat::ToUtf8(body)); };
  ProbedIncUploadTask& task = Start(Element(edited));
  ASSERT_TRUE(task.PrepareRun());
  task.Run();

  EXPECT_TRUE(task.Finished);
  EXPECT_TRUE(task.Succeeded);
  ASSERT_EQ(service_.syncRequests.size(), 1u);
  const SyncUploadFileParam& announced = service_.syncRequests[0];
  ASSERT_EQ(announced.uploadFileInfoList.size(), 1u);
  const tagUploadContentInfo& content = announced.uploadFileInfoList[0];
  EXPECT_EQ(content.contentID, L"C0FFEE");
  EXPECT_EQ(content.contentName, L"doc.bin");
  EXPECT_EQ(content.contentSize, std::to_wstring(edited.size()));
  EXPECT_EQ(content.fileEtag, L"etag-1");
  EXPECT_EQ(content.fileVersion, L"v1");
  EXPECT_EQ(announced.syncType, 1);
  EXPECT_TRUE(announced.bIgnoreEvent);
  EXPECT_EQ(announced.account, L"13800000000");

  ASSERT_EQ(service_.servlets.size(), 1u);
  const SyncUploadServletPara& servlet = service_.servlets[0];
  EXPECT_EQ(servlet.url, L"https://up.example/servlet/T-sync");
  EXPECT_EQ(servlet.boundary, L"-----------------------7d9950509b4");
  EXPECT_EQ(servlet.nFileSize, static_cast<std::int64_t>(edited.size()));
  EXPECT_TRUE(servlet.bIgnoreEvent);
  // rfind with position 0 tests for a prefix. The first line is the announced boundary with the
  // two dashes that multipart puts before each delimiter.
  EXPECT_EQ(posted.rfind("-------------------------7d9950509b4\r\n", 0), 0u);
  EXPECT_NE(posted.find("EDITED"), std::string::npos);
  // The bound is 10001 bytes for the 40004-byte file, so a body that carried the unchanged bytes
  // too would fail here.
  EXPECT_LT(posted.size(), edited.size() / 4);
  EXPECT_EQ(task.Element.FileEtag, L"etag-2");
  EXPECT_EQ(task.Element.FileVersion, L"v2");
  EXPECT_FALSE(task.TransferStarted());
  EXPECT_TRUE(service_.uploadRequests.empty());
  EXPECT_TRUE(service_.uploads.empty());
  EXPECT_TRUE(TempFiles().empty());
}

// The temporary files lie in a folder only this user may enter, under names no other task
// uses even within the same second.
TEST_F(IncUploadDeltaTest, TemporaryFilesArePrivateAndUnique) {
  const std::string cloud = Pattern(9000);
  AnswerSummary(cloud);
  std::vector<std::wstring> bodies;
  service_.servletSeesBody = [&](const std::wstring& body) { bodies.push_back(body); };
  for (int run = 0; run < 2; ++run) {
    ProbedIncUploadTask& task = Start(Element(Edited(cloud)));
    task.Run();
    EXPECT_TRUE(task.Succeeded);
  }
  ASSERT_EQ(service_.syncRequests.size(), 2u);
  const std::wstring summary0 = service_.syncRequests[0].vecCheckSumFile.at(0);
  const std::wstring summary1 = service_.syncRequests[1].vecCheckSumFile.at(0);
  const std::string own = dir_.File("tmp/OrvaneMgr-" + std::to_string(geteuid()));
  const std::wstring folder = plat::FromUtf8(own + "/");
  EXPECT_EQ(summary0.rfind(folder, 0), 0u) << plat::ToUtf8(summary0);
  EXPECT_NE(summary0, summary1);
  EXPECT_TRUE(summary0.ends_with(L"_checksum.txt"));
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_NE(bodies[0], bodies[1]);
  EXPECT_TRUE(bodies[0].ends_with(L"_outfile.txt"));
  struct stat st {};
  ASSERT_EQ(stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(TempFiles().empty());
}

// Every failure of the incremental path ends the run without success, leaves no temporary
// file and starts no full upload.
TEST_F(IncUploadDeltaTest, IncrementalFailuresEndTheRun) {
  const std::string cloud = Pattern(20000);
  struct Case {
    const char* name;
    int syncResult;
    bool emptyReply;
    int chunk;
    int servletResult;
    std::size_t servlets;
  };
  // 4096 is 256 blocks of 16 and passes; 4100 leaves a remainder of 4. 2 MiB is a multiple of 16,
  // so the upper limit alone can turn it down. The last case is the one that gets as far as the
  // servlet, hence its count of 1.
  const Case cases[] = {
      {"announcement refused", 9304, false, 4096, 0, 0},
      {"no file in the reply", 0, true, 4096, 0, 0},
      {"block length 0", 0, false, 0, 0, 0},
      {"block length not a multiple of 16", 0, false, 4100, 0, 0},
      {"block length above 1 MiB", 0, false, 2 * 1024 * 1024, 0, 0},
      {"servlet refused", 0, false, 4096, 200000400, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetService();
    AnswerSummary(cloud, c.chunk);
    // Must follow AnswerSummary, which fills the answer that this empties.
    if (c.emptyReply) service_.syncAnswer.clear();
    service_.syncResult = c.syncResult;
    service_.servletResult = c.servletResult;
    ProbedIncUploadTask& task = Start(Element(Edited(cloud)));
    task.Run();
    EXPECT_TRUE(task.Finished);
    EXPECT_FALSE(task.Succeeded);
    EXPECT_EQ(service_.servlets.size(), c.servlets);
    EXPECT_TRUE(service_.uploads.empty());
    EXPECT_TRUE(service_.uploadRequests.empty());
    EXPECT_FALSE(task.TransferStarted());
    EXPECT_TRUE(TempFiles().empty());
  }
}

// The body is made again while the file changes under it, and posted only once the file
// kept its size and time from before the delta until the body was written.
TEST_F(IncUploadDeltaTest, FileChangedUnderTheDeltaIsNotPosted) {
  const std::string cloud = Pattern(20000);
  struct Case {
    int changes;
    bool posted;
  };
  // One or two changes leave a later attempt on a still file, which works while kDeltaAttempts is
  // above 2. A change under each of the kDeltaAttempts attempts leaves none, and the run then
  // fails without turning to a full upload.
  for (const Case c : {Case{1, true}, Case{2, true}, Case{CTransportIncUploadTask::kDeltaAttempts, false}}) {
    SCOPED_TRACE(c.changes);
    ResetService();
    AnswerSummary(cloud);
    ProbedIncUploadTask& task = Start(Element(Edited(cloud)));
    task.changesAhead = c.changes;
    task.Run();
    EXPECT_TRUE(task.Finished);
    EXPECT_EQ(task.Succeeded, c.posted);
    EXPECT_EQ(service_.servlets.size(), c.posted ? 1u : 0u);
    EXPECT_TRUE(service_.uploads.empty());
    EXPECT_TRUE(TempFiles().empty());
  }
}

// A reply without a summary, or sizes the delta cannot count, switch to a full upload into
// the announced task without a second upload step 1.
TEST_F(IncUploadDeltaTest, FullUploadIntoTheAnnouncedTask) {
  const std::string cloud = Pattern(9000);
  const std::string edited = Edited(cloud);
  struct Case {
    const char* name;
    int checkSumLength;
    const wchar_t* cloudSize;
    bool sparseLocal;
  };
  // A null cloudSize keeps the size AnswerSummary gave. 2147483647 is the largest signed 32-bit
  // value, and the local file of 2147483648 bytes is one past it.
  const Case cases[] = {
      {"no summary", 0, nullptr, false},
      {"cloud copy of 2^31-1 bytes", 100, L"2147483647", false},
      {"local file of 2^31 bytes", 100, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetService();
    AnswerSummary(cloud);
    service_.syncAnswer[0].nCheckSumLength = c.checkSumLength;
    if (c.cloudSize) service_.syncAnswer[0].fileSize = c.cloudSize;
    TaskElementRecord e = Element(edited);
    std::int64_t size = static_cast<std::int64_t>(edited.size());
    if (c.sparseLocal) {
      size = std::int64_t{1} << 31;
      // Element has written doc.bin by now; truncate would fail on a missing file. It extends the
      // file with a hole, so the 2 GiB take hardly any disk space.
      ASSERT_EQ(::truncate(Local("doc.bin").c_str(), size), 0);
    }
    ProbedIncUploadTask& task = Start(e);
    task.Run();
    EXPECT_TRUE(task.TransferStarted());
    EXPECT_FALSE(task.Finished);
    EXPECT_TRUE(service_.servlets.empty());
    EXPECT_TRUE(service_.uploadRequests.empty());
    ASSERT_EQ(service_.uploads.size(), 1u);
    // The range counts from 0 with an inclusive end: for 9004 bytes it reads 0-9003/9004, with a
    // Content-Length of 9004.
    EXPECT_EQ(service_.uploads[0], L"https://up.example/servlet/T-sync|Range:0,0-" + std::to_wstring(size - 1) + L"/" +
                                       std::to_wstring(size) + L"\r\nUploadtaskID:T-sync\r\nContent-Length:" +
                                       std::to_wstring(size) + L"\r\n");
    EXPECT_EQ(task.Element.TaskId, L"T-sync");
    EXPECT_EQ(task.Element.TaskUrl, L"https://up.example/servlet/T-sync");
    // In the sparse case the record was made when the file had 9004 bytes, so the run must take
    // the size from the file again.
    EXPECT_EQ(task.Element.TotalSize, size);
    EXPECT_EQ(item_->Record().TotalSize, size);
    EXPECT_TRUE(TempFiles().empty());
  }
}

}  // namespace
