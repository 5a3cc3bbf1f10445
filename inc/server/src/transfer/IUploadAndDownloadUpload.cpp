// The upload requests of CIUploadAndDownload: the first step, the data request's header
// lines, and the server-side upload tasks.
#include "server/src/aas/Aas.h"
#include "server/src/frame/BasicCredential.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/transfer/TransferFrame.h"
#include "text/NumberText.h"

namespace {

// The last four elements go through AddChildIfAny and depend on their values; the first six and
// the resCID list are passed on for every file.
void AddUploadContent(plat::XmlCursor& xml, const tagUploadContentInfo& info) {
  AddChildren(xml, {{L"contentName", info.contentName},
                    {L"contentSize", info.contentSize},
                    {L"contentDesc", info.contentDesc},
                    {L"contentTAGList", info.contentTAGList},
                    {L"comlexFlag", info.comlexFlag},
                    {L"comlexCID", info.comlexCID}});
  AddTextList(xml, L"resCID", L"item", info.resCID);
  AddChildIfAny(xml, L"digest", info.digest);
  AddChildIfAny(xml, L"updateContentID", info.updateContentID);
  AddChildIfAny(xml, L"fileEtag", info.fileEtag);
  AddChildIfAny(xml, L"fileVersion", info.fileVersion);
}

std::wstring PcUploadDocument(const tagPcUploadFileRequestParam& param) {
  return BuildDocument(L"pcUploadFileRequest", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"ownerMSISDN", param.ownerMSISDN}, {L"fileCount", param.fileCount},
                      {L"totalSize", param.totalSize}});
    AddChildList(xml, L"uploadContentList", param.uploadContentList,
                 [](plat::XmlCursor& list, const tagUploadContentInfo& info) {
                   QS_LOG(LOG_TRACE, "CIUploadAndDownload::PcUploadFileRequest", L"上传文件第一阶段:%s",
                          info.contentName);
                   list.AddChildElem(L"uploadContentInfo");
                   list.IntoElem();
                   AddUploadContent(list, info);
                   list.OutOfElem();
                 });
    AddChildren(xml, {{L"newCatalogName", param.newCatalogName}, {L"parentCatalogID", param.parentCatalogID}});
    xml.AddChildElem(L"operation", param.operation);
    AddChildren(xml, {{L"path", param.path}, {L"manualRename", param.manualRename}});
  });
}

tagNewContentInfo ReadNewContent(plat::XmlCursor& xml) {
  tagNewContentInfo info;
  info.contentID = FirstChildText(xml, L"contentID");
  info.contentName = FirstChildText(xml, L"contentName");
  // Exactly "1" asks for an upload; a missing element, "0" or any other text such as "true" gives
  // 0.
  info.isNeedUpload = FirstChildText(xml, L"isNeedUpload") == L"1" ? 1 : 0;
  info.fileEtag = FirstChildText(xml, L"fileEtag");
  info.fileVersion = FirstChildText(xml, L"fileVersion");
  info.overridenFlag = FirstChildText(xml, L"overridenFlag");
  return info;
}

tagFileUploadInfo ReadFileProgress(plat::XmlCursor& xml) {
  tagFileUploadInfo info;
  info.fName = FirstChildText(xml, L"fName");
  info.pgs = FirstChildText(xml, L"pgs");
  info.contentID = FirstChildText(xml, L"contentID");
  return info;
}

tagUploadTaskInfo ReadUploadTask(plat::XmlCursor& xml) {
  tagUploadTaskInfo task;
  task.taskID = FirstChildText(xml, L"taskID");
  task.uploadURL = FirstChildText(xml, L"uploadURL");
  // The two reads above may have moved the child position; going back to the start lets the list
  // be found wherever it stands among the task's children.
  xml.ResetChildPos();
  // The result is not looked at, so a task without this list is kept with no file progress.
  IntoNextChild(xml, L"fileUploadInfos", [&](plat::XmlCursor& infos) {
    ForEachChild(infos, L"fileUploadInfo",
                 [&](plat::XmlCursor& info) { task.fileUploadInfos.push_back(ReadFileProgress(info)); });
  });
  return task;
}

// This and the next two rows unpack the dispatcher's reply for the class's callback functions.
// User data is not forwarded, and the requests of this file pass nullptr for it.
void DispatchUpload(const DispatchReply& reply) {
  CIUploadAndDownload::PcUploadFileRequestCallBack(reply.body, reply.status, reply.callback);
}

void DispatchTaskInfo(const DispatchReply& reply) {
  CIUploadAndDownload::getUploadTaskCallback(reply.body, reply.status, reply.callback);
}

void DispatchDelTask(const DispatchReply& reply) {
  CIUploadAndDownload::delUploadTaskCallback(reply.body, reply.status, reply.callback);
}

// The codes must be those the requests below put into their posts, since the code is what leads an
// asynchronous reply to its reader.
const bool kUploadRows = CDispatchTable::AddRows({
    {EN_UPLOAD_UPLOAD_FILE, &DispatchUpload},
    {EN_UPLOAD_GET_TASK_INFO, &DispatchTaskInfo},
    {EN_UPLOAD_DELETE_TASK, &DispatchDelTask},
});

}  // namespace

// ret serves both ways: its lpFunction is read as the callback of the asynchronous form, and its
// other fields are filled by the synchronous one.
int CIUploadAndDownload::PcUploadFileRequest(const tagPcUploadFileRequestParam& param, tagPcUploadFileRequestRet& ret,
                                             bool async) {
  TransferPost post{{"CIUploadAndDownload::PcUploadFileRequest", EN_UPLOAD_UPLOAD_FILE, PcUploadDocument(param),
                     param.bIgnoreEvent},
                    CallForm::Flag(async, reinterpret_cast<void*>(ret.lpFunction), nullptr)};
  std::wstring reply;
  std::optional<int> result = PostTransfer(post, &reply);
  // PostTransfer gives no value just when a synchronous exchange succeeded; then the reply is
  // there to read. A queued request or an error returns its code directly.
  return result ? *result : ParsePcUploadFileRequest(reply, ret);
}

int CIUploadAndDownload::ParsePcUploadFileRequest(const std::wstring& reply, tagPcUploadFileRequestRet& ret) {
  plat::XmlCursor xml;
  EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, "CIUploadAndDownload::ParsePcUploadFileRequest",
                                               kTransferEnvelope);
  if (!opened.payload) return opened.result;
  // Read into a local first, so that a reply refused below leaves the caller's ret unchanged.
  tagPcUploadFileRequestRet read;
  bool found = IntoNextChild(xml, L"uploadResult", [&](plat::XmlCursor& result) {
    NextChildText(result, L"uploadTaskID", &read.uploadTaskID);
    NextChildText(result, L"redirectionUrl", &read.redirectionUrl);
    IntoNextChild(result, L"newContentIDList", [&](plat::XmlCursor& list) {
      ForEachChild(list, L"newContent", [&](plat::XmlCursor& item) { read.vecNewContentIDList.push_back(ReadNewContent(item)); });
    });
  });
  // A reply without uploadResult fails, but an empty redirectionUrl passes, because
  // IsUsableTransferAddress takes it as nothing to send.
  if (!found || !IsUsableTransferAddress(read.redirectionUrl)) return -50;
  ret.uploadTaskID = std::move(read.uploadTaskID);
  ret.redirectionUrl = std::move(read.redirectionUrl);
  // The new contents are appended while the id and address are replaced: a ret that holds two
  // entries and receives one ends with three. A caller that reuses ret clears the list first.
  ret.vecNewContentIDList.insert(ret.vecNewContentIDList.end(), read.vecNewContentIDList.begin(),
                                 read.vecNewContentIDList.end());
  return 0;
}

// A status other than 0 skips the reader and reaches the callback as the result, with a ret
// holding nothing from the reply. The ret lives until this function returns.
void CIUploadAndDownload::PcUploadFileRequestCallBack(const std::wstring& reply, int status, void* callback) {
  tagPcUploadFileRequestRet ret;
  const int result = status == 0 ? ParsePcUploadFileRequest(reply, ret) : status;
  if (callback) reinterpret_cast<RequestCallback<tagPcUploadFileRequestRet>>(callback)(result, ret);
}

// Builds the whole block in a local and hands it over at the end, replacing what strHeader held.
// Each line ends in CR LF, so a caller can append further lines directly.
void CIUploadAndDownload::MakeUploadFileHttpHeader(const tagMakeUploadFileHttpHeaderParam& param,
                                                   tagMakeUploadFileHttpHeaderRet& ret) {
  // The name goes through UploadNameParameter because a line break in it would otherwise end this
  // line and begin another header.
  std::wstring block = L"Content-Type: " + UploadNameParameter(param.fileName) + kCrLf;
  if (!param.acceptEncoding.empty()) block += HeaderLine(L"Accept-Encoding: ", param.acceptEncoding);
  // The token is fetched at each call, so a block that is kept for later still carries the token
  // of the time it was built.
  block += L"Authorization:Basic " + BasicCredential(param.account + L":" + CAas::GetToken()) + kCrLf;
  if (!param.rangeType.empty()) block += HeaderLine(L"rangeType: ", param.rangeType);
  // Both ends of an HTTP byte range are inclusive: start 0 and end 1023 give "bytes=0-1023", which
  // is 1024 bytes. The caller supplies contentLength separately, and nothing here compares it with
  // the range.
  block += L"Range: bytes=" + ByteRange(param.rangeStart, param.rangeEnd) + kCrLf;
  block += HeaderLine(L"contentSize: ", param.contentSize);
  block += HeaderLine(L"UploadtaskID: ", param.uploadTaskID);
  // HTTP does not allow Content-Length together with a chunked Transfer-Encoding, so exactly one
  // of them is written. With a content encoding set, param.contentLength is ignored.
  if (!param.contentEncoding.empty()) {
    block += HeaderLine(L"Content-Encoding: ", param.contentEncoding) + L"Transfer-Encoding: chunked\r\n";
  } else {
    block += HeaderLine(L"Content-Length: ", param.contentLength);
  }
  // The log unit writes the Authorization value as asterisks.
  QS_LOG(LOG_TRACE, "CIUploadAndDownload::MakeUploadFileHttpHeader", L"上传文件，请求头：%s", block);
  ret.strHeader = std::move(block);
}

// When the reply goes to the callback instead, getUploadTaskCallback reads it into a list of its
// own and tasks stays as it was.
int CIUploadAndDownload::syncUploadTaskInfo(const tagSyncUploadTaskInfoPara& param,
                                            std::vector<tagUploadTaskInfo>& tasks, UploadTaskCallback callback) {
  std::wstring document = BuildDocument(L"syncUploadTaskInfo", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", param.account);
    // Leaves the lambda and not the function: the request is still sent, holding the account and
    // no taskList element.
    if (param.taskList.empty()) return;
    AddChildList(xml, L"taskList", param.taskList, [](plat::XmlCursor& list, const tagLiteTaskInfo& task) {
      QS_LOG(LOG_TRACE, "CIUploadAndDownload::syncUploadTaskInfo", L"任务查询[TaskId = %s][ContentID=%s] :%s",
             task.taskID, task.contentID, task.path);
      list.AddChildElem(L"liteTaskInfo");
      list.IntoElem();
      AddChildren(list, {{L"taskID", task.taskID}, {L"contentID", task.contentID}});
      AddChildIfAny(list, L"path", task.path);
      list.OutOfElem();
    });
  });
  TransferPost post{{"CIUploadAndDownload::syncUploadTaskInfo", EN_UPLOAD_GET_TASK_INFO, std::move(document),
                     param.bIgnoreEvent},
                    CallForm::Callback(reinterpret_cast<void*>(callback), nullptr)};
  std::wstring reply;
  std::optional<int> result = PostTransfer(post, &reply);
  return result ? *result : ParseGetPcUploadTaskRequest(reply, tasks);
}

// The list handed to the callback is empty for a status other than 0 and also when the reader
// fails, since the reader adds tasks only after all of them passed.
void CIUploadAndDownload::getUploadTaskCallback(const std::wstring& reply, int status, void* callback) {
  QS_LOG(LOG_INFO, "CIUploadAndDownload::getUploadTaskCallback", L"iRetStatus = %d", status);
  std::vector<tagUploadTaskInfo> tasks;
  const int result = status == 0 ? ParseGetPcUploadTaskRequest(reply, tasks) : status;
  if (callback) reinterpret_cast<UploadTaskCallback>(callback)(result, tasks);
}

int CIUploadAndDownload::ParseGetPcUploadTaskRequest(const std::wstring& reply, std::vector<tagUploadTaskInfo>& tasks) {
  plat::XmlCursor xml;
  EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, "CIUploadAndDownload::ParseGetPcUploadTaskRequest",
                                               kTransferEnvelope);
  if (!opened.payload) return opened.result;
  std::vector<tagUploadTaskInfo> read;
  // A missing array is not an error here: the result is 0 and no task is added, unlike the missing
  // uploadResult of the first step.
  IntoNextChild(xml, L"array", [&](plat::XmlCursor& array) {
    ForEachChild(array, L"uploadTaskInfo", [&](plat::XmlCursor& task) { read.push_back(ReadUploadTask(task)); });
  });
  // Every address is checked before the first task is handed over, so one unusable address among
  // three refuses the whole reply and leaves tasks unchanged.
  for (const tagUploadTaskInfo& task : read) {
    if (!IsUsableTransferAddress(task.uploadURL)) return -50;
  }
  tasks.insert(tasks.end(), read.begin(), read.end());
  return 0;
}

// The asynchronous form returns the queueing result; the service's result code then reaches the
// callback through delUploadTaskCallback.
int CIUploadAndDownload::delUploadTask(const std::wstring& account, const std::wstring& taskID,
                                       const std::wstring& fileName, const std::wstring& path,
                                       DelUploadTaskCallback callback, bool async) {
  std::wstring document = BuildDocument(L"delUploadTask", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", account}, {L"taskID", taskID}, {L"fileName", fileName}});
    AddChildIfAny(xml, L"path", path);
  });
  TransferPost post{{"CIUploadAndDownload::delUploadTask", EN_UPLOAD_DELETE_TASK, std::move(document)},
                    CallForm::Flag(async, reinterpret_cast<void*>(callback), nullptr)};
  std::wstring reply;
  std::optional<int> result = PostTransfer(post, &reply);
  // Needed for the reader's out parameter alone; the code comes back as the return value too.
  int code = 0;
  return result ? *result : ParseGetPcDelTaskRequest(reply, code);
}

void CIUploadAndDownload::delUploadTaskCallback(const std::wstring& reply, int status, void* callback) {
  int result = status;
  // The assignment matters when no result is found: the reader then returns -1 without writing its
  // out parameter, and result would otherwise stay 0.
  if (status == 0) result = ParseGetPcDelTaskRequest(reply, result);
  if (callback) reinterpret_cast<DelUploadTaskCallback>(callback)(result);
}

// Reads the resultCode attribute and no payload. When a result is found, the return value and the
// out parameter are the same; when none is, the return is -1 and the out parameter keeps its
// value.
int CIUploadAndDownload::ParseGetPcDelTaskRequest(const std::wstring& reply, int& result) {
  plat::XmlCursor xml;
  if (!CReplyEnvelope::FindResult(reply, xml)) return -1;
  result = CReplyEnvelope::ResultCode(xml.GetAttrib(L"resultCode"));
  return result;
}
