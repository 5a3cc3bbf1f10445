/*
 * Runs one feedback upload from request to stored archive and checks both ends. The test makes a
 * data folder, lets the upload task finish on a worker thread, then reads the store's listing
 * through a hook. The file id ties the results together: the listing's archive carries it, the
 * stored blob is named by it, and the feedback entry must repeat it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>

#include "Feedback/CSdkFeedbackService.h"
#include "Feedback/CUploadFeedbackLog.h"
#include "FeedbackFixture.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "plat/XmlCursor.h"
#include "sdk/SdkFixture.h"
#include "support/ProgramRun.h"

using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::Contains;
using ::testing::StartsWith;

namespace {

class FeedbackUploadTest : public SdkTest {
 protected:
  // The attribute of the feedback store's first archive, and a child of its first entry.
  static std::wstring ArchiveAttribute(const wchar_t* name) {
    // The listing is fetched anew for this call, so the value is the store's present one; with no
    // archive in it the result is "none".
    plat::XmlCursor xml = Listing();
    return xml.FindChildElem(L"archive") ? xml.GetChildAttrib(name) : L"none";
  }
  static std::wstring EntryField(const wchar_t* name) {
    plat::XmlCursor xml = Listing();
    if (!xml.FindChildElem(L"entry")) return L"none";
    // Steps into the entry, so that the next search runs over its children and not over those of
    // the feedback element.
    xml.IntoElem();
    return xml.FindChildElem(name) ? xml.GetChildData() : L"none";
  }
  static plat::XmlCursor Listing() {
    plat::XmlCursor xml;
    xml.SetDoc(plat::FromUtf8(Hook("feedback")));
    xml.FindElem(L"feedback");
    return xml;
  }
};

}  // namespace

// A feedback with logs through the service API: the archive the emulator received whole
// lists the log, dump and account folders (not "我的文件夹", nothing behind links), the
// feedback names it, and the local archive and staging folder are gone.
TEST_F(FeedbackUploadTest, ArchiveReachesTheFeedbackStore) {
  const std::string account = plat::ToUtf8(Account());
  feedbacktest::MakeDataFolder(account, true);
  CSdkFeedbackService service;
  feedbacktest::FakeHost host;
  host.account = Account();
  CUploadFeedbackLog task(service, host, plat::SystemClock());
  task.SetRequest({L"上传大文件时进度条不动了，附上日志", 1, 0});
  // Starts at 1 so that the check for 0 holds only if the worker has stored its result.
  std::atomic<int> result{1};
  plat::Thread worker("FeedbackTest");
  ASSERT_TRUE(worker.Start([&](plat::StopSignal& stop) { result = task.UploadFeedbackLogThreadProc(stop); }));
  // The join has to come before result and the task's archive path are read, since the worker may
  // still be changing them.
  ASSERT_TRUE(worker.Join(60000));
  EXPECT_EQ(result, 0);

  const std::wstring fileId = ArchiveAttribute(L"fileId");
  // Takes what follows the last slash: "/a/b/x.zip" gives "x.zip". Without a slash, rfind gives
  // npos, adding 1 wraps to 0 and the whole path is kept.
  const std::wstring archiveName = task.ArchivePath().substr(task.ArchivePath().rfind(L'/') + 1);
  EXPECT_EQ(ArchiveAttribute(L"name"), archiveName);
  EXPECT_EQ(ArchiveAttribute(L"received"), ArchiveAttribute(L"size"));
  EXPECT_THAT(plat::ToUtf8(archiveName), StartsWith(account));
  const std::set<std::string> names =
      support::ZipEntryNames(Emu().DataDir() + "/blobs/feedback/" + plat::ToUtf8(fileId));
  EXPECT_THAT(names, IsSupersetOf(feedbacktest::PackedNames(account, true)));
  for (const std::string& left : {account + "/我的文件夹/", account + "/linked/", std::string("log/secret.log")}) {
    EXPECT_THAT(names, Not(Contains(left)));
  }
  EXPECT_EQ(EntryField(L"fileId"), fileId);
  EXPECT_EQ(EntryField(L"product"), L"brisa");
  EXPECT_EQ(EntryField(L"clientType"), L"ZododIdediv");
  EXPECT_EQ(EntryField(L"title"), L"Tessaly管家用户意见反馈");
  EXPECT_EQ(EntryField(L"content"), L"上传大文件时进度条不动了，附上日志");
  EXPECT_EQ(EntryField(L"contentType"), L"0");
  EXPECT_FALSE(plat::FileExists(task.ArchivePath()));
  EXPECT_FALSE(plat::DirExists(plat::JoinPath(plat::DocumentsDir(), "bugReport/OrvaneMgr")));
}
