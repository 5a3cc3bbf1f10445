#include "TransferFixture.h"

#include <random>

#include "codec/Md5.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"

std::string TransferTest::Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::wstring TransferTest::LocalW(const std::string& name) const { return plat::FromUtf8(Local(name)); }

tagPcUploadFileRequestRet TransferTest::Announce(const std::string& name, const std::string& bytes, int* result) {
  support::WriteFile(Local(name), bytes);
  tagUploadContentInfo info;
  info.contentName = plat::FromUtf8(name);
  info.contentSize = std::to_wstring(bytes.size());
  std::string digest;
  MD5HexA(bytes.data(), static_cast<int>(bytes.size()), digest);
  info.digest = plat::FromUtf8(digest);
  tagPcUploadFileRequestParam param;
  param.ownerMSISDN = Account();
  param.fileCount = L"1";
  param.totalSize = info.contentSize;
  param.uploadContentList = {info};
  param.parentCatalogID = Root();
  param.manualRename = L"2";
  tagPcUploadFileRequestRet ret;
  *result = CIUploadAndDownload::PcUploadFileRequest(param, ret, false);
  return ret;
}

std::wstring TransferTest::Store(const std::string& name, const std::string& bytes) {
  int result = -1;
  tagPcUploadFileRequestRet ret = Announce(name, bytes, &result);
  if (result != 0 || ret.vecNewContentIDList.size() != 1) return {};
  const bool needed = ret.vecNewContentIDList[0].isNeedUpload == 1;
  if (needed && (UploadFrom(name, bytes.size(), ret) & STATUS_SUCC) == 0) return {};
  return ret.vecNewContentIDList[0].contentID;
}

std::wstring TransferTest::UploadHeader(const std::string& name, std::size_t size, const tagPcUploadFileRequestRet& ret,
                                        std::size_t offset) {
  tagMakeUploadFileHttpHeaderParam param;
  param.account = Account();
  param.fileName = plat::FromUtf8(name);
  param.rangeType = L"0";
  param.rangeStart = std::to_wstring(offset);
  param.rangeEnd = std::to_wstring(size - 1);
  param.contentSize = std::to_wstring(size);
  param.uploadTaskID = ret.uploadTaskID;
  param.contentLength = std::to_wstring(size - offset);
  tagMakeUploadFileHttpHeaderRet header;
  CIUploadAndDownload::MakeUploadFileHttpHeader(param, header);
  return header.strHeader;
}

plat::DWORD TransferTest::UploadFrom(const std::string& name, std::size_t size, const tagPcUploadFileRequestRet& ret,
                                     std::size_t offset) {
  tagTaskInfo task(LocalW(name), 0, 1, 128);
  task.m_strUrl = ret.redirectionUrl;
  task.m_strHeader = UploadHeader(name, size, ret, offset);
  task.SetResumePos(offset);
  if (CHttpX::AsyncUploadHttpFile(&task) != 0) return 0;
  EXPECT_TRUE(task.WaitFinished(kWaitMs));
  return task.GetState();
}

std::unique_ptr<tagTaskInfo> TransferTest::DownloadTask(const std::string& name, std::size_t offset, std::size_t size) {
  auto task = std::make_unique<tagTaskInfo>(LocalW(name), 0, 0, 128);
  tagMakeDownloadFileHttpHeaderParam param;
  if (offset > 0) {
    param.rangeStart = std::to_wstring(offset);
    param.rangeEnd = std::to_wstring(size - 1);
  }
  tagMakeDownloadFileHttpHeaderRet header;
  CIUploadAndDownload::MakeDownloadFileHttpHeader(param, header);
  task->m_strHeader = header.strHeader;
  task->SetResumePos(offset);
  return task;
}

plat::DWORD TransferTest::DownloadSync(const std::wstring& contentId, const std::string& name) {
  std::unique_ptr<tagTaskInfo> task = DownloadTask(name);
  EXPECT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(contentId), task.get(), false), 0);
  EXPECT_TRUE(task->WaitFinished(kWaitMs));
  return task->GetState();
}

DOWNLOADPARA TransferTest::Content(const std::wstring& id) {
  DOWNLOADPARA param;
  param.MSISDN = Account();
  param.contentID = id;
  return param;
}

std::string TransferTest::DataPath(const std::wstring& url) {
  const std::string text = plat::ToUtf8(url);
  const std::size_t path = text.find('/', text.find("://") + 3);
  return text.substr(path, text.find('?') == std::string::npos ? std::string::npos : text.find('?') - path);
}
