// The incremental announcements of CIUploadAndDownload: the files of a delta upload or
// download, and the block summaries of their cloud copies written to local checksum files.
#include <memory>

#include "codec/Base64.h"
#include "plat/File.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/transfer/TransferFrame.h"

namespace {

// The names of one announcement's reply.
struct SyncReplyForm {
  const char* reader;
  // ParseSyncReply steps into this element and then into the one named by list; if either is
  // missing, the result is -50.
  const wchar_t* payload;
  const wchar_t* list;
};

constexpr SyncReplyForm kUploadReply{"CIUploadAndDownload::ParseSyncUploadFile", L"syncUploadFileRes",
                                     L"syncUploadRspList"};
constexpr SyncReplyForm kDownloadReply{"CIUploadAndDownload::ParseSyncDownloadFile", L"syncDownloadFileRes",
                                       L"syncDownloadRspList"};

// What an asynchronous announcement carries to its reply as user data.
struct SyncFileCarrier {
  // A copy of the caller's paths in their order, which matters because the entry at position i of
  // the reply is written to path i.
  std::vector<std::wstring> checkSumFiles;
  // The caller's pointer, passed through to the callback's record and never freed here.
  void* userData;
};

// The element updateContentID takes its text from contentID here, whereas AddUploadContent in the
// first upload step takes it from the field updateContentID.
void AddSyncContent(plat::XmlCursor& xml, const tagUploadContentInfo& info) {
  AddChildren(xml, {{L"contentName", info.contentName},
                    {L"contentSize", info.contentSize},
                    {L"contentDesc", info.contentDesc},
                    {L"contentTAGList", info.contentTAGList},
                    {L"comlexFlag", info.comlexFlag},
                    {L"comlexCID", info.comlexCID},
                    {L"updateContentID", info.contentID}});
  AddTextList(xml, L"resCID ", L"item", info.resCID);
  AddChildren(xml, {{L"digest", info.digest}, {L"fileEtag", info.fileEtag}, {L"fileVersion", info.fileVersion}});
}

// The checksum file paths of param are not part of the document; they stay on this side and meet
// the reply again through AddPathRecords.
std::wstring SyncUploadDocument(const SyncUploadFileParam& param) {
  return BuildDocument(L"syncUploadFile", L"syncUploadFileReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", param.account);
    AddChildList(xml, L"uploadFileInfoList", param.uploadFileInfoList,
                 [](plat::XmlCursor& list, const tagUploadContentInfo& info) {
                   list.AddChildElem(L"uploadContentInfo");
                   list.IntoElem();
                   AddSyncContent(list, info);
                   list.OutOfElem();
                 });
    xml.AddChildElem(L"syncType", param.syncType);
  });
}

// Each file is named by its id and version alone. As with the upload, the checksum paths of param
// are not sent.
std::wstring SyncDownloadDocument(const SyncDownloadFilePara& param) {
  return BuildDocument(L"syncDownloadFile", L"syncDownloadFileReq", [&](plat::XmlCursor& xml) {
    xml.AddChildElem(L"account", param.account);
    AddChildList(xml, L"downloadFileInfoList", param.downloadFileInfoList,
                 [](plat::XmlCursor& list, const tagLiteFileVerInfo& file) {
                   list.AddChildElem(L"liteFileVerInfo");
                   list.IntoElem();
                   AddChildren(list, {{L"contentID", file.contentID}, {L"fileVersion", file.fileVersion}});
                   list.OutOfElem();
                 });
  });
}

// One record per checksum file path, holding only that path, after those rsp holds.
void AddPathRecords(SyncFileRsp& rsp, const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    tagSyncUlDlRsp record;
    record.checkSumFile = path;
    rsp.vecSyncRsp.push_back(std::move(record));
  }
}

// Leaves checkSumFile and nCheckSumLength unset; ReadSyncList fills them once the entry has a path
// and its address has passed.
tagSyncUlDlRsp ReadSyncRecord(plat::XmlCursor& xml) {
  tagSyncUlDlRsp record;
  record.contentID = FirstChildText(xml, L"contentID");
  record.contentName = FirstChildText(xml, L"contentName");
  record.taskID = FirstChildText(xml, L"taskID");
  record.redirectionUrl = FirstChildText(xml, L"redirectionUrl");
  record.fileSize = FirstChildText(xml, L"fileSize");
  record.chunkSize = FirstChildText(xml, L"chunkSize");
  record.fileEtag = FirstChildText(xml, L"fileEtag");
  record.fileVersion = FirstChildText(xml, L"fileVersion");
  return record;
}

// Creates or truncates the file and writes the decoded summary; a file that cannot be made
// is left out.
void WriteCheckSumFile(const std::wstring& path, const std::wstring& base64) {
  plat::File file;
  // Opening comes before decoding, so an empty summary still leaves an empty file in place of an
  // older one.
  if (file.Open(path, plat::FileAccess::Write, plat::FileDisposition::CreateAlways) != plat::ERROR_SUCCESS) return;
  // Four Base64 characters give three units, and the three extra ones take up a remainder: 8
  // characters reserve 9 units for 6 decoded ones, 10 characters reserve 9 as well.
  std::unique_ptr<wchar_t[]> units(new wchar_t[base64.size() / 4 * 3 + 3]);
  const int count = CBase64::DecodeEx(base64.c_str(), units.get());
  // DecodeEx stores one decoded byte in each wide unit, so the units are narrowed one by one;
  // writing the wide buffer itself would put extra bytes between them.
  std::string bytes(static_cast<std::size_t>(count), '\0');
  for (int i = 0; i < count; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(units[static_cast<std::size_t>(i)]);
  file.Write(bytes.data(), bytes.size());
}

// The entries of the reply's list, each taking the next path of rsp; -50 when an entry
// names an address that is not trusted.
int ReadSyncList(plat::XmlCursor& xml, const SyncReplyForm& form, const std::vector<tagSyncUlDlRsp>& paths,
                 std::vector<tagSyncUlDlRsp>& read) {
  // The next unused path. It advances with an accepted entry, which keeps records and paths paired
  // by position.
  std::size_t next = 0;
  while (xml.FindChildElem(L"syncUlDlRsp")) {
    xml.IntoElem();
    tagSyncUlDlRsp record = ReadSyncRecord(xml);
    const std::wstring checkSum = FirstChildText(xml, L"fileCheckSumList");
    // Back to the list's level before any exit or the next search, since FindChildElem has to look
    // for the following sibling and not inside this entry.
    xml.OutOfElem();
    // Running out of paths is no failure: the entries read so far are kept and the result stays 0.
    // Three entries with two paths give two records. An empty path ends the reading too, even if
    // later paths are filled.
    if (next >= paths.size() || paths[next].checkSumFile.empty()) {
      QS_LOG(LOG_ERROR, form.reader, L"not enough files for syncfile response");
      break;
    }
    // Checked before the file is written, so a refused entry leaves its path alone; the files of
    // earlier entries are already on disk by then.
    if (!IsUsableTransferAddress(record.redirectionUrl)) return -50;
    record.checkSumFile = paths[next++].checkSumFile;
    // The length of the Base64 text and not of the file: 8 characters give 8, while the file holds
    // at most 6 bytes.
    record.nCheckSumLength = static_cast<std::int32_t>(checkSum.size());
    WriteCheckSumFile(record.checkSumFile, checkSum);
    read.push_back(std::move(record));
  }
  return 0;
}

// rsp must come in holding the path records. They are replaced on success alone; after any failure
// rsp still holds them as they were.
int ParseSyncReply(const std::wstring& reply, SyncFileRsp& rsp, const SyncReplyForm& form) {
  plat::XmlCursor xml;
  EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, form.reader, kTransferEnvelope);
  if (!opened.payload) return opened.result;
  if (!xml.FindChildElem(form.payload) || !xml.IntoElem() || !xml.FindChildElem(form.list) || !xml.IntoElem()) {
    return -50;
  }
  // A separate list, because rsp.vecSyncRsp is still the source of the paths while the entries are
  // read.
  std::vector<tagSyncUlDlRsp> read;
  if (ReadSyncList(xml, form, rsp.vecSyncRsp, read) != 0) return -50;
  // Paths without an entry disappear here: three paths and two entries leave two records.
  rsp.vecSyncRsp = std::move(read);
  return 0;
}

// The reply of an asynchronous syncUploadFile: the carrier's paths are the checksum files,
// its user data goes into the record after the reader ran.
void SyncFileRow(const DispatchReply& reply) {
  // Takes over the carrier that syncUploadFile released and frees it when the row ends, after the
  // callback and also when there is none.
  std::unique_ptr<SyncFileCarrier> carrier(static_cast<SyncFileCarrier*>(reply.userData));
  SyncFileRsp rsp;
  if (carrier) AddPathRecords(rsp, carrier->checkSumFiles);
  const int result = reply.status == 0 ? CIUploadAndDownload::ParseSyncUploadFile(reply.body, rsp) : reply.status;
  // After a transport failure the callback sees no records; after a reader's failure it still sees
  // those holding just the paths.
  if (reply.status != 0) rsp.vecSyncRsp.clear();
  rsp.pUserData = carrier ? carrier->userData : nullptr;
  if (reply.callback) reinterpret_cast<SyncFileCallback>(reply.callback)(result, rsp);
}

// Defined for its side effect: the row is registered during static initialisation, before a reply
// can be dispatched to it.
const bool kSyncRows = CDispatchTable::AddRow(EN_UPLOAD_SYNC_FILE, &SyncFileRow);

}  // namespace

// The asynchronous form returns the queueing result and leaves rsp untouched, as SyncFileRow
// builds its own. The synchronous form fills rsp and does not call callback itself.
int CIUploadAndDownload::syncUploadFile(const SyncUploadFileParam& param, SyncFileRsp& rsp, SyncFileCallback callback,
                                        bool async, void* userData) {
  std::wstring document = SyncUploadDocument(param);
  QS_LOG(LOG_INFO, "CIUploadAndDownload::syncUploadFile", L"%s", document);
  auto carrier = std::make_unique<SyncFileCarrier>(SyncFileCarrier{param.vecCheckSumFile, userData});
  // The document is moved into the post, so it has to be logged before this. The -2 is the result
  // when Init has not run.
  TransferPost post{{"CIUploadAndDownload::syncUploadFile", EN_UPLOAD_SYNC_FILE, std::move(document),
                     param.bIgnoreEvent},
                    CallForm::Flag(async, reinterpret_cast<void*>(callback), carrier.get()), -2};
  std::wstring reply;
  std::optional<int> sent = PostTransfer(post, &reply);
  if (async) {
    // Once queued, the carrier belongs to SyncFileRow; on any other result the unique_ptr frees it
    // here. release() drops the pointer without reading behind it, so it holds even if the reply
    // has already been handled.
    if (*sent == 0) carrier.release();
    return *sent;
  }
  if (sent) return *sent;
  rsp.pUserData = userData;
  // Records already in rsp come first and would lend their paths to the first entries, so the
  // caller passes an empty list.
  AddPathRecords(rsp, param.vecCheckSumFile);
  return ParseSyncUploadFile(reply, rsp);
}

int CIUploadAndDownload::syncUploadFile_Old(const SyncUploadFileParam& param, SyncFileCallback callback, bool async,
                                            void* userData) {
  SyncFileRsp rsp;
  const int result = syncUploadFile(param, rsp, callback, async, userData);
  // The synchronous call reports through the callback here, transport errors included; the
  // asynchronous one reports from SyncFileRow, so calling it here as well would report twice.
  if (!async && callback) callback(result, rsp);
  return result;
}

// With no path record in rsp, reading stops at the first entry and gives 0 with an empty list.
int CIUploadAndDownload::ParseSyncUploadFile(const std::wstring& reply, SyncFileRsp& rsp) {
  return ParseSyncReply(reply, rsp, kUploadReply);
}

int CIUploadAndDownload::ParseSyncDownloadFile(const std::wstring& reply, SyncFileRsp& rsp) {
  return ParseSyncReply(reply, rsp, kDownloadReply);
}

// Blocks whatever the unnamed flag says, and runs the callback on the calling thread before
// returning.
int CIUploadAndDownload::syncDownloadFile(const SyncDownloadFilePara& param, SyncFileCallback callback, bool,
                                          void* userData) {
  std::wstring document = SyncDownloadDocument(param);
  QS_LOG(LOG_INFO, "CIUploadAndDownload::syncDownloadFile", L"%s", document);
  TransferPost post{{"CIUploadAndDownload::syncDownloadFile", EN_CALLBACK{}, std::move(document), param.bIgnoreEvent},
                    CallForm::Sync(), -2};
  std::wstring reply;
  // A failed exchange is told by the return value alone; the callback runs once a reply has been
  // read, whether or not the reading succeeded.
  if (std::optional<int> sent = PostTransfer(post, &reply)) return *sent;
  SyncFileRsp rsp;
  rsp.pUserData = userData;
  AddPathRecords(rsp, param.vecCheckSumFile);
  const int result = ParseSyncDownloadFile(reply, rsp);
  if (callback) callback(result, rsp);
  return result;
}
