#include <algorithm>

#include "Tool/FileMd5.h"
#include "Tool/FileMd5Stream.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportDownloadTask/CTransportDownloadTask.h"
#include "Transport/TransportDownloadTask/DownloadFiles.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "server/src/task/TaskInfo.h"

namespace {

// The most a poll digests (the poll's progress report waits for it), and how much it reads
// before it looks again at what the transfer wrote meanwhile.
constexpr std::uint64_t kDigestPollBytes = 512ULL << 20;
constexpr std::uint64_t kDigestStepBytes = 16ULL << 20;

}  // namespace

void CTransportDownloadTask::QueryProcess() {
  if (Kind != TASK_KIND_FILE_DOWNLOAD || !Request) return;
  if (Element.State == TASK_STATE_PAUSED || Paused) {
    Request->Stop();
    Finished = true;
    Paused = true;
    TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::QueryProcess", L"下载任务暂停，%s", GetFullPath());
    return;
  }
  if (Element.State == TASK_STATE_DELETED || (Item != nullptr && Item->State() == TASK_STATE_DELETED) || Cancelled) {
    Request->Stop();
    Finished = true;
    Cancelled = true;
    TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::QueryProcess", L"下载任务取消，%s", GetFullPath());
    return;
  }
  const plat::DWORD flags = Request->GetState();
  ReadProgress();
  EndTransfer(flags);
}

// A resumed transfer counts only the bytes it adds to the temporary file.
void CTransportDownloadTask::ReadProgress() {
  if (lastPosition_ == 0) lastPosition_ = Element.CompletedSize;
  FoldTransferProgress();
  FollowTempDigest();
}

std::uint64_t CTransportDownloadTask::WrittenForDigest() {
  tagTaskProgress* progress = Request->LockProgress();
  const std::uint64_t written = progress->nDoneSize;
  const std::uint64_t rewinds = progress->nRewinds;
  Request->UnlockProgress();
  if (rewinds != digestRewinds_) {
    tempDigest_->Reset();
    digestRewinds_ = rewinds;
  }
  return written;
}

// Reads on while the transfer writes, so that the digest keeps up with a fast transfer
// instead of falling behind by a poll's wait each time. A read that fails (the file cut
// meanwhile) starts the digest over; a stop keeps what was read.
void CTransportDownloadTask::FollowTempDigest() {
  if (Element.Md5.empty()) return;
  const std::wstring path = TempPath();
  const std::uint64_t last = tempDigest_->Offset() + kDigestPollBytes;
  for (std::uint64_t written = WrittenForDigest(); tempDigest_->Offset() < std::min(written, last);
       written = WrittenForDigest()) {
    const std::uint64_t end = std::min({written, last, tempDigest_->Offset() + kDigestStepBytes});
    const int result = tempDigest_->ReadTo(path, end, &StopRequested);
    if (result == -1) tempDigest_->Reset();
    if (result != 0) return;
  }
}

void CTransportDownloadTask::EndTransfer(unsigned flags) {
  if (flags & STATUS_SUCC) {
    const std::wstring tempPath = TempPath();
    if (SizeOfFile(tempPath) != Element.TotalSize) {
      TMGR_LOG(CLog::kError, L"CTransportDownloadTask::QueryProcess",
               L"下载文件失败，下载完成的文件与云端该文件大小不一致！%s", GetFullPath());
    } else if (VerifiedTemp(tempPath)) {
      Succeeded = MoveDownloadFile();
    }
    Paused = false;
    Finished = true;
  } else if (flags & STATUS_DISK_FULL) {
    Fail(L"本地磁盘空间不足");
    DropEmptyTemp();
    TMGR_LOG(CLog::kError, L"CTransportDownloadTask::QueryProcess", L"下载文件失败，磁盘空间满！%s", GetFullPath());
  } else if (flags & (STATUS_FAILED | STATUS_FILE_CHANGED | STATUS_ERROR)) {
    TMGR_LOG(CLog::kError, L"CTransportDownloadTask::QueryProcess", L"下载文件失败，sdk报错！uState:%d, %s",
             static_cast<int>(flags), GetFullPath());
    if (flags & STATUS_NO_ANSWER) FailWithoutAnswer();
    if (flags & STATUS_SIGNIN_REFUSED) FailForSignIn();
    DropEmptyTemp();
    Succeeded = false;
    Finished = true;
  }
}

// A finished transfer gets the final name only with the content asked for; a file whose
// digest differs is removed so that the retry starts over.
bool CTransportDownloadTask::VerifiedTemp(const std::wstring& tempPath) {
  if (Element.Md5.empty()) return true;
  std::wstring md5;
  const int result = FinishedTempMd5(tempPath, md5);
  if (result == -2) return false;
  if (result == 0 && SameMd5Hex(md5, Element.Md5)) return true;
  TMGR_LOG(CLog::kError, L"CTransportDownloadTask::QueryProcess", L"下载文件失败，下载完成的文件与云端该文件摘要值不一致！%s",
           GetFullPath());
  RemoveFile(tempPath);
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.CompletedSize = 0;
  return false;
}

int CTransportDownloadTask::FinishedTempMd5(const std::wstring& tempPath, std::wstring& md5) {
  WrittenForDigest();
  const int followed = tempDigest_->ReadTo(tempPath, static_cast<std::uint64_t>(Element.TotalSize), &StopRequested);
  Md5Digest digest = {};
  const bool matches = followed == 0 && tempDigest_->Take(digest) && SameMd5Hex(Md5Hex(digest), Element.Md5);
  tempDigest_->Reset();
  if (matches) {
    md5 = Element.Md5;
    return 0;
  }
  return followed == -2 ? -2 : GetFileMd5Hex(tempPath, md5, &StopRequested);
}

void CTransportDownloadTask::SaveProgress(int /*unused*/) {
  WriteElementRow();
  if (Item != nullptr) Item->UpdateProgress(*this);
  PublishState(CopyElement());
}

// Whoever saw the item finish lets it go, a paused one too: the pause already took its
// elements back.
void CTransportDownloadTask::CommitTaskElement() {
  TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::CommitTaskElement", L"提交下载任务，Status：%d, %s", Element.State,
           GetFullPath());
  if (Item == nullptr) return;
  const auto nothingBefore = [] {};
  const auto publish = [this](const TaskElementRecord& element) { PublishState(element); };
  if (!CommitToItem(*Item, true, nothingBefore, publish)) return;
  TMGR_LOG(CLog::kInfo, L"CTransportDownloadTask::CommitTaskElement", L"下载任务项完成后被释放，TaskItemId：%d",
           Element.TaskItemId);
}

// A done folder with files still pending below it is not shown as done yet.
void CTransportDownloadTask::PublishState(const TaskElementRecord& element) {
  if (Kind == TASK_KIND_LOCAL_FOLDER && element.State == TASK_STATE_DONE && element.PendingFiles > 0) return;
  host_.PublishElementState(element);
}
