// The steps the file upload and the incremental upload share: the refusals of the local
// file and of the announcement, the digest, the resume's look at the service's task, and
// the polls.
#include "Tool/FileMd5.h"
#include "Transfer/LocalFileProbe.h"
#include "Transfer/UploadResultCodes.h"
#include "Transport/Records/FailTexts.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportTask/CTransportTask.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

using namespace upload_codes;

void CTransportTask::Fail(const wchar_t* text) {
  // A null text keeps the reason already set, so callers can store a specific one first and then
  // end the run with Fail(nullptr).
  if (text != nullptr) {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.FailDescription = text;
  }
  Succeeded = false;
  Finished = true;
}

// A failure another run cannot mend: the job gives up at once.
void CTransportTask::FailForGood(const wchar_t* text) {
  // This sets only the text and the try count. It doesn't end the run, so callers that need that
  // follow it with Fail(nullptr).
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.FailDescription = text;
  Element.TryTimes = MaxTrytimes;
}

void CTransportTask::FailWithoutAnswer() {
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.FailDescription = kNoAnswerText;
  }
  Fail(nullptr);
}

void CTransportTask::FailForSignIn() {
  FailForGood(kSignInRefusedText);
  Fail(nullptr);
}

// A result that matches none of the cases changes neither the text nor the flags, so the caller
// must end the run itself.
void CTransportTask::FailForService(int result) {
  if (IsNoAnswer(result)) {
    FailWithoutAnswer();
  } else if (result == kSignInRefused) {
    FailForSignIn();
  } else if (result == kTooLargeAnswer) {
    Fail(kTooLargeAnswerText);
  }
}

void CTransportTask::RefuseLocalFile(int check, const wchar_t* function, const std::wstring& path) {
  // A file held by another program may be free later, so this failure leaves the try count alone,
  // unlike the path length below.
  if (check == LOCAL_FILE_DENIED || check == LOCAL_FILE_IN_USE) {
    TMGR_LOG(CLog::kError, function, L"文件或文件夹被其他程序占用：%s", path);
    Fail(L"文件可能被占用");
  } else if (check == LOCAL_FILE_PATH_TOO_LONG) {
    TMGR_LOG(CLog::kError, function, L"本地文件路径过长：%s", path);
    FailForGood(kPathTooLongText);
    Fail(nullptr);
  } else {
    TMGR_LOG(CLog::kError, function, L"本地文件不存在：%s", path);
    Fail(L"文件被删除或移走");
  }
}

bool CTransportTask::DigestLocalFile(const std::wstring& path, const wchar_t* function, std::wstring& md5) {
  const int result = GetFileMd5Hex(path, md5, &StopRequested);
  if (result == 0) return true;
  // A digest ended by a stop request returns -2 and is not logged as an error. Either way the run
  // is finished, and Succeeded keeps the false that BeginRun gave it.
  if (result != -2) TMGR_LOG(CLog::kError, function, L"上传时计算MD5失败！%s", path);
  Finished = true;
  return false;
}

void CTransportTask::RefuseUploadRequest(int result, const wchar_t* function, const std::wstring& path) {
  TMGR_LOG(CLog::kError, function, L"调用SyncUploadFileRequest失败！ErrorCode：%d， %s", result, path);
  // The length is counted in UTF-16 units, which can exceed the number of visible characters: one
  // outside the basic plane counts as two.
  const std::size_t nameLength = plat::Utf16Length(Element.ElementName);
  if (result == kCloudFull) {
    TMGR_LOG(CLog::kError, function, L"网盘空间满！ErrorCode：%d，%s", result, path);
    FailForGood(L"云盘空间不足");
  } else if (result == kTooDeep) {
    TMGR_LOG(CLog::kError, function, L"超过最大目录层数限制！ErrorCode：%d，%s", result, path);
    FailForGood(L"目录层级超过20层限制");
  } else if (result == kBadRequest && nameLength > kNameLimit) {
    TMGR_LOG(CLog::kError, function, L"文件名长度超过限制[%d]！ErrorCode：%d，%s", static_cast<int>(nameLength), result,
             path);
    FailForGood(L"文件名长度超过限制");
  } else if (result == kSensitiveName) {
    TMGR_LOG(CLog::kError, function, L"文件名含有敏感字符！ErrorCode：%d，%s", result, path);
    FailForGood(L"文件名含有敏感词");
  } else {
    FailForService(result);
  }
  // Reached from every branch: it ends the run and, with a null text, keeps the reason chosen
  // above.
  Fail(nullptr);
}

CTransportTask::HeldUpload CTransportTask::ReadHeldUpload(const wchar_t* function, const std::wstring& path,
                                                          bool boundHeld, int emptyLevel, std::int64_t& held) {
  std::vector<tagUploadTaskInfo> tasks;
  const int result = QueryTaskInfo(tasks);
  if (result != 0) {
    FailForService(result);
    Fail(nullptr);
    TMGR_LOG(CLog::kError, function, L"断点续传文件查询任务接口异常! ErrorCode：%d，%s", result, path);
    return HeldUpload::kEnded;
  }
  if (tasks.empty() || tasks.front().fileUploadInfos.empty()) {
    Fail(nullptr);
    TMGR_LOG(emptyLevel, function, L"断点续传时QueryTaskInfo返回文件信息内容为空，上传失败！%s", path);
    return HeldUpload::kEnded;
  }
  // Only the first file of the first task is read, as the query asked for just one element.
  held = Untils::StringToInt64(tasks.front().fileUploadInfos.front().pgs);
  // The next poll counts from here: with 600 bytes held and a reading of 700, only 100 are added
  // as newly sent.
  lastPosition_ = held;
  const std::int64_t total = Element.TotalSize;
  const bool addressed = !tasks.front().uploadURL.empty();
  // With a total of 1000 and 1200 held, a bounded caller starts again, while an unbounded one
  // resumes. A count equal to the total still resumes when there is an address.
  if (addressed && (!boundHeld || (held >= 0 && held <= total))) {
    if (held == total) {
      TMGR_LOG(CLog::kInfo, function,
               L"断点续传时QueryTaskInfo返回发现UploadUrl不为空，并且文件大小一致，断点续传文件继续传输0kb，%s", path);
    }
    return HeldUpload::kResume;
  }
  // No address and a full count mean the service has the whole file, so the run ends as a success
  // without a transfer.
  if (!addressed && held == total) {
    Succeeded = true;
    Finished = true;
    TMGR_LOG(CLog::kInfo, function,
             L"断点续传时QueryTaskInfo返回发现UploadUrl为空，并且云端与本地文件大小一致，认为文件已经上传完成，%s",
             path);
    return HeldUpload::kEnded;
  }
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    // Task id, address and count are cleared together, so that the fresh start doesn't pick up
    // parts of the old task.
    Element.TaskId.clear();
    Element.TaskUrl.clear();
    Element.CompletedSize = 0;
  }
  lastPosition_ = 0;
  TMGR_LOG(CLog::kInfo, function,
           L"断点续传时QueryTaskInfo返回发现UploadUrl为空，并且云端与本地文件大小不一致，重新开始上传文件，%s", path);
  return HeldUpload::kStartAgain;
}

bool CTransportTask::PollUploadTransfer(bool itemDeleted, const wchar_t* function, const std::wstring& path,
                                        unsigned& flags) {
  if (EndUploadOnPauseOrCancel(ElementState(), itemDeleted, function, path)) return false;
  // The flags are read before the progress. If the transfer ends between the two, the caller sees
  // the end at the next poll, and a success seen here has its last bytes folded below.
  flags = Request->GetState();
  // An upload that ended well is committed next: a kill before that resumes from the rows
  // as they were at the transfer's start, as from any kill during the transfer.
  CommitFollows = (flags & STATUS_SUCC) != 0 && Item != nullptr;
  // The mark is set around this one fold only; left on, it would make later row writes do nothing
  // yet report success.
  FoldTransferProgress();
  CommitFollows = false;
  return true;
}

bool CTransportTask::EndUploadOnPauseOrCancel(int state, bool itemDeleted, const wchar_t* function,
                                              const std::wstring& path) {
  if (state == TASK_STATE_PAUSED || Paused) {
    if (Request->GetState() & STATUS_SUCC) {  // ended well before the pause came
      // The pause is withdrawn, so that the finished upload is committed as done and not kept as
      // paused.
      Paused = false;
      Succeeded = true;
      Finished = true;
      TMGR_LOG(CLog::kInfo, function, L"上传任务暂停时发现任务已经成功完成，%s", path);
    } else {
      Request->Stop();
      Finished = true;
      Paused = true;
      TMGR_LOG(CLog::kInfo, function, L"上传任务暂停，%s", path);
    }
    return true;
  }
  // Any one of three signs counts as a delete: the element's state, the item's state or the cancel
  // flag.
  if (state != TASK_STATE_DELETED && !itemDeleted && !Cancelled) return false;
  Request->Stop();
  // The transfer is stopped first, then the service is asked to drop its task; an element without
  // a task id has nothing to drop.
  DeleteUploadTask();
  Finished = true;
  Cancelled = true;
  TMGR_LOG(CLog::kInfo, function, L"上传任务取消，%s", path);
  return true;
}

void CTransportTask::EndFailedUpload(unsigned flags, const wchar_t* function, const std::wstring& path,
                                     int wholeLevel) {
  const auto state = static_cast<int>(flags);
  Finished = true;
  // If both bits are set, the sign-in text replaces this one and the try count is used up as well.
  if (flags & STATUS_NO_ANSWER) FailWithoutAnswer();
  if (flags & STATUS_SIGNIN_REFUSED) FailForSignIn();
  // For an empty file the size comparison below would prove nothing, as a held count of 0 always
  // matches.
  if (Element.TotalSize == 0) return;
  std::vector<tagUploadTaskInfo> tasks;
  const int result = QueryTaskInfo(tasks);
  Succeeded = false;
  // A failed query can replace the reason taken from the flags with its own.
  FailForService(result);
  if (result != 0) {
    TMGR_LOG(CLog::kError, function, L"SDK报错,QueryTaskInfo错误，上传文件失败！uState:%d, iRet:%d, %s", state, result,
             path);
    return;
  }
  if (tasks.empty() || tasks.front().fileUploadInfos.empty()) {
    TMGR_LOG(CLog::kError, function, L"SDK报错,QueryTaskInfo返回任务信息内容为空，上传任务失败！uState:%d, %s", state,
             path);
    return;
  }
  // With a size of 1000, only a held count of exactly 1000 is whole; 999 or 1001 leaves the upload
  // failed.
  const bool whole = Untils::StringToInt64(tasks.front().fileUploadInfos.front().pgs) == Element.TotalSize;
  // An address still given means the service's task is open, so even a full count is a failure
  // here.
  if (!tasks.front().uploadURL.empty()) {
    if (whole) {
      TMGR_LOG(CLog::kError, function,
               L"SDK报错,QueryTaskInfo返回UploadUrl不为空，并且云端已上传大小等于文件大小,上传文件失败！uState:%d, %s",
               state, path);
    } else {
      TMGR_LOG(
          CLog::kError, function,
          L"SDK报错,QueryTaskInfo返回UploadUrl不为空，并且云端已上传大小不等于文件大小,上传文件失败！uState:%d, %s",
          state, path);
    }
  } else if (!whole) {
    TMGR_LOG(CLog::kError, function,
             L"SDK报错,QueryTaskInfo返回UploadUrl为空，并且云端已上传大小不等于文件大小，上传任务失败！uState:%d, %s",
             state, path);
  } else {
    // This overrides the failure set above. The text left by it is cleared by StampEnd once the
    // element's state is done.
    Succeeded = true;
    TMGR_LOG(wholeLevel, function,
             L"SDK报错,QueryTaskInfo返回UploadUrl为空，并且云端已上传大小等于文件大小，上传任务成功，uState:%d, %s",
             state, path);
  }
}
