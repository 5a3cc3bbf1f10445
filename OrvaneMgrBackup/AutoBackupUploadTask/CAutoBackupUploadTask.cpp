/*
 * Prepares and records full uploads and the creation of cloud folders. PrepareRun finds the
 * parent's cloud id and checks the local item, then Run either starts the upload or creates the
 * folder at once. Progress and the final state leave through UpdateProgress and Commit, which
 * share StoreRecord so that an unchanged row is not written twice. StampLocalFile and
 * LocalFileUnchanged tie the record to the size and write time of the file on disk.
 */
#include "AutoBackupUploadTask/CAutoBackupUploadTask.h"

#include <sys/stat.h>

#include <utility>

#include "Database/Backup/CBackupDB.h"
#include "Log/Log.h"
#include "Records/IBackupProcessor.h"
#include "Services/BackupPaths.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Services/CreateDirCodes.h"
#include "Transfer/LocalFileProbe.h"
#include "Transfer/TempFiles.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr const wchar_t* kPrepare = L"CAutoBackupUploadTask::PrepareRun";

// The size and the write time (as the records keep it) of a file.
std::pair<std::int64_t, std::wstring> SizeAndTime(const FileStamp& stamp) {
  if (!stamp.exists) return {0, std::wstring()};
  // Nanoseconds are cut to whole seconds: 1700000000900000000 counts as second 1700000000.
  return {stamp.size, UtcTimeText(stamp.writeTimeNs / 1000000000)};
}

}  // namespace

CAutoBackupUploadTask::CAutoBackupUploadTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor,
                                             const tagBackupTask& task)
    : CAutoBackupTask(app, processor, task) {
  // The text that remains when a run ends with Fail(nullptr); Commit clears it after a success.
  m_task.FAIL_DESCRIPTION = L"上传文件失败";
}

// The folder's cloud id from the local row of the item's folder, when the task has none.
bool CAutoBackupUploadTask::PrepareRun() {
  const std::wstring path = FullPath();
  if (m_task.PARENT_ID.empty() && m_app.Database() != nullptr) {
    // LOCAL_PATH ends in a separator, which must go before the split: "/a/b/" becomes "/a/b",
    // whose name is "b".
    const std::wstring folder = RemoveLastChar(m_task.LOCAL_PATH);
    tagBackupLocalInfo row;
    row.LOCAL_RELPATH = GetFileDirectory(folder);
    row.LOCAL_NAME = GetFileNameFromPath(folder);
    if (m_app.Database()->SelectLocalByPathAndName(row)) {
      std::lock_guard<std::mutex> hold(m_taskLock);
      m_task.PARENT_ID = row.FILE_ID;
    }
  }
  if (m_task.PARENT_ID.empty()) {
    MGR_LOG(CLog::kError, kPrepare, L"云端父目录不存在，FilePath:[%s]", path);
    Fail(L"云端文件夹创建失败");
    return false;
  }
  const int check = CheckLocalPath(path);
  if (check == LOCAL_FILE_PATH_TOO_LONG) {
    MGR_LOG(CLog::kError, kPrepare, L"本地文件路径过长：%s", path);
    FailForGood(kPathTooLongText);
    return false;
  }
  if (check != LOCAL_FILE_OK) {
    const bool busy = check == LOCAL_FILE_DENIED || check == LOCAL_FILE_IN_USE;
    MGR_LOG(CLog::kError, kPrepare, busy ? L"文件或文件夹被其他程序占用：%s" : L"本地文件不存在：%s", path);
    Fail(busy ? L"文件可能被占用" : L"文件被删除或移走");
    return false;
  }
  // Folder creation needs no more than the path check; the probe, the size and compression concern
  // file contents.
  if (m_task.TASK_TYPE != BACKUP_TASK_UPLOAD) return true;
  const int probe = ProbeLocalFile(path);
  if (probe != LOCAL_FILE_OK) {
    const bool busy = probe == LOCAL_FILE_DENIED || probe == LOCAL_FILE_IN_USE;
    if (busy) MGR_LOG(CLog::kError, kPrepare, L"文件或文件夹被其他程序占用：%s", path);
    Fail(busy ? L"文件可能被占用" : nullptr);
    return false;
  }
  struct stat info {};
  stat(plat::ToUtf8(path).c_str(), &info);
  if (m_task.TASK_ID.empty()) {  // a resumed upload keeps the size it began with, to compare
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.TOTAL_SIZE = static_cast<std::int64_t>(info.st_size);
  }
  // The limit is tested against the size on disk, since a resumed upload may still carry an older
  // TOTAL_SIZE.
  if (static_cast<std::int64_t>(info.st_size) >= kSizeLimit) {
    MGR_LOG(CLog::kError, kPrepare, L"备份文件大小超过最大限制：%s", path);
    Fail(L"文件超过4G限制");
    return false;
  }
  m_bGzip = IsGzip(path);
  return true;
}

bool CAutoBackupUploadTask::Run() {
  if (!BeginRun()) return true;
  return m_task.TASK_TYPE == BACKUP_TASK_UPLOAD ? UploadFile() : CreateRemoteDir();
}

// The service call finishes within Run, so success sets both flags here and no polling follows. A
// refusal uses up the tries, so it is not retried.
bool CAutoBackupUploadTask::CreateRemoteDir() {
  tagCreateCatalogRet ret;
  const int result = m_app.CreateServerDir(m_task.FILE_NAME, m_task.PARENT_ID, ret, L"2");
  if (result != 0) {
    FailForGood(GetCreateDirErrorText(result).c_str());
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    m_task.FILE_ID = ret.catalogInfo.catalogID;
    m_task.FILE_ETAG = ret.catalogInfo.dirEtag;
    m_task.CatalogLevel = static_cast<int>(Untils::StringToInt64(ret.catalogInfo.catalogLevel));
  }
  m_bSuccess = true;
  m_bFinished = true;
  return true;
}

// Compression needs the switch in the ini file and the name's last extension in the Gzip list;
// "a.tar.gz" is looked up as ".gz". The lookup is a plain, case-sensitive substring search in the
// first 258 characters, so entries beyond them have no effect.
bool CAutoBackupUploadTask::IsGzip(const std::wstring& path) {
  if (path.empty()) return false;
  std::wstring dir;
  if (!Untils::GetModuleDir(dir)) return false;
  const std::wstring ini = dir + L"/sdkconfig.ini";
  if (plat::IniGetInt(ini, L"SDK", L"IsCompressHttp", 0) != 1) return false;
  const std::wstring name = GetFileNameFromPath(path);
  const std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  const std::wstring gzip = plat::IniGetString(ini, L"SDK", L"Gzip", L"").substr(0, 258);
  if (gzip.find(name.substr(dot)) == std::wstring::npos) return false;
  MGR_LOG(CLog::kInfo, L"CAutoBackupUploadTask::IsGzip", L"需要压缩上传，%s", path);
  return true;
}

void CAutoBackupUploadTask::UpdateProgress(bool save) {
  const tagBackupTask task = CopyTask();
  // While m_commitFollows is set the row is not written here, but the processor hears of the
  // progress either way.
  if (save && !m_commitFollows) StoreRecord(task);
  if (m_processor != nullptr) m_processor->UpdateTaskProgress(task);
}

// Only this task writes its row while it runs: a record equal to the one it wrote last
// changes nothing stored.
void CAutoBackupUploadTask::StoreRecord(const tagBackupTask& task) {
  CBackupDB* db = m_app.Database();
  if (db == nullptr || (m_lastStored && SameStoredRow(*m_lastStored, task))) return;
  if (db->UpdateTaskTable(task)) {
    m_lastStored = task;
  } else {
    // After a failed write the stored row is unknown, so the next call must write even an equal
    // record.
    m_lastStored.reset();
  }
}

// Needs the state DecideOutcome has set. An ended task goes to the processor, and a true answer
// there completes the commit. Paused and cancelled tasks, and ended ones the processor did not
// take, only have their row stored.
void CAutoBackupUploadTask::Commit() {
  {
    std::lock_guard<std::mutex> hold(m_taskLock);
    if (m_task.TASK_STATE == BACKUP_TASK_DONE) m_task.FAIL_DESCRIPTION.clear();
    m_task.END_TIME = m_app.Clock().UnixTime();
  }
  const tagBackupTask task = CopyTask();
  const bool ended = task.TASK_STATE != BACKUP_TASK_PAUSED && task.TASK_STATE != BACKUP_TASK_CANCELLED;
  if (ended && m_processor != nullptr && m_processor->CommitBackupTask(task)) return;
  StoreRecord(task);
}

// The file is looked at before the lock is taken. A changed size or time makes the old MD5
// worthless, so it is cleared along with the update; a missing file leaves size 0 and an empty
// time.
void CAutoBackupUploadTask::StampLocalFile() {
  const auto [size, time] = SizeAndTime(StampOf(FullPath()));
  std::lock_guard<std::mutex> hold(m_taskLock);
  if (size != m_task.TOTAL_SIZE || time != m_task.MODIFYTIME) m_task.MD5.clear();  // of the content scanned
  m_task.TOTAL_SIZE = size;
  m_task.MODIFYTIME = time;
}

bool CAutoBackupUploadTask::LocalFileUnchanged() const {
  const FileStamp stamp = StampOf(FullPath());
  const auto [size, time] = SizeAndTime(stamp);
  const tagBackupTask task = CopyTask();
  // The exists test matters for empty files, because a missing file also yields size 0. Without a
  // recorded time, the size alone decides.
  return stamp.exists && size == task.TOTAL_SIZE && (task.MODIFYTIME.empty() || time == task.MODIFYTIME);
}
