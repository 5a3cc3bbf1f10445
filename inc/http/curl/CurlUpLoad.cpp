/*
 * Feeds an upload's body from the task's file, block by block, as the HTTP library asks for it.
 * Prepare runs once before sending and settles the total and the starting position; ReadBlock then
 * serves the library's reads, plain or compressed, from wherever the file stands. Both work on the
 * task's progress record, whose bytes done decide at the end whether the upload was complete.
 */
#include "http/curl/CurlUpLoad.h"

#include <algorithm>
#include <map>

#include "http/curl/FileGate.h"
#include "http/curl/HttpHeaderText.h"
#include "plat/http/HttpRequest.h"
#include "server/src/log/Log.h"

namespace {

constexpr char kRead[] = "CCurlNetRequest::ReadFileFunc";

}  // namespace

tagCurlUpLoad::tagCurlUpLoad(plat::File* file, tagTaskInfo* task, void* owner)
    : tagDownLoadUpLoadBase(file, task, owner, KIND_UPLOAD), m_gzip(nullptr, {}) {
  m_gzip.SetSource(file, m_strLocalPath);
}

bool tagCurlUpLoad::Prepare(const std::wstring& header) {
  if (!m_pTask) return false;
  std::map<std::wstring, std::wstring> headers;
  ParseHeaderText(header, headers);
  tagTaskProgress* progress = m_pTask->LockProgress();
  if (progress->nTotalSize == 0) progress->nTotalSize = RequestedSize(headers);
  plat::INT64 size = 0;
  // The progress lock is held across measuring and moving, so the total and the position belong to
  // the same state. With no total from the task or the header, a file of 1000 bytes and 400 done,
  // the total becomes 1000 and reading starts at 400.
  plat::DWORD error = WithOpenFile([&](plat::File& file) {
    plat::DWORD measured = progress->nTotalSize == 0 ? file.Size(&size) : plat::ERROR_SUCCESS;
    return measured ? measured : file.Seek(static_cast<plat::INT64>(progress->nDoneSize), plat::SeekOrigin::Begin);
  });
  if (progress->nTotalSize == 0 && error == plat::ERROR_SUCCESS) progress->nTotalSize = static_cast<plat::UINT64>(size);
  m_pTask->UnlockProgress();
  QS_LOG(LOG_TRACE, "CCurlNetRequest::sUpLoadFile", m_pTask->IsCompressed() ? L"压缩上传文件：%s" : L"非压缩上传文件：%s",
         m_strLocalPath);
  return error == plat::ERROR_SUCCESS;
}

int tagCurlUpLoad::ReadBlock(plat::http::HttpRequest* request, char* buffer, unsigned int size) {
  FileGate gate(30);
  unsigned int chunk = ChunkSize(size);
  m_nBytesPassed += chunk;
  if (!m_pTask) return -1;
  plat::INT64 id = request->getRequestID();
  return m_pTask->IsCompressed() ? ReadCompressed(id, buffer, chunk) : ReadPlain(id, buffer, chunk);
}

// Never 0 for a non-zero size: a read of 0 would end the body.
unsigned int tagCurlUpLoad::ChunkSize(unsigned int size) const {
  float factor = GetSlowDownFactor();
  if (factor <= 0 || size == 0) return size;
  // With a factor of 0.75, a size of 16384 becomes 4096. With 0.9 and a size of 5 the product
  // truncates to 0 and is raised to 1.
  return std::max(1u, static_cast<unsigned int>((1 - factor) * static_cast<float>(size)));
}

int tagCurlUpLoad::ReadPlain(plat::INT64 id, char* buffer, unsigned int chunk) {
  std::size_t read = 0;
  plat::DWORD error = WithOpenFile([&](plat::File& file) { return file.Read(buffer, chunk, &read); });
  if (error == plat::ERROR_INVALID_HANDLE) {
    QS_LOG(LOG_INFO, kRead, L"Request[ID=%lld] 上传任务停止", id);
    return -1;
  }
  if (error != plat::ERROR_SUCCESS) {
    QS_LOG(LOG_ERROR, kRead, L"Requset [Id = %lld] 读文件内容失败[%s]。", id, m_strLocalPath);
    return -3;
  }
  AddDone(read);
  return static_cast<int>(read);
}

int tagCurlUpLoad::ReadCompressed(plat::INT64 id, char* buffer, unsigned int chunk) {
  unsigned consumed = 0, produced = 0;
  int pulled = 0;
  // The lambda itself reports success, so an error afterwards means the file was not open; a
  // compression failure travels through pulled instead.
  plat::DWORD error = WithOpenFile([&](plat::File&) {
    pulled = m_gzip.GetNextChunk(reinterpret_cast<unsigned char*>(buffer), chunk, &consumed, &produced);
    return plat::ERROR_SUCCESS;
  });
  if (error != plat::ERROR_SUCCESS) {
    QS_LOG(LOG_INFO, kRead, L"Request[ID=%lld] 上传任务停止", id);
    return -1;
  }
  if (!pulled) {
    QS_LOG(LOG_ERROR, kRead, L"Requset [Id = %lld] 压缩文件内容失败[%s]。", id, m_strLocalPath);
    return -2;
  }
  // Progress counts file bytes, the library gets compressed bytes: 8000 consumed and 1500 produced
  // add 8000 to the bytes done and return 1500.
  AddDone(consumed);
  return static_cast<int>(produced);
}
