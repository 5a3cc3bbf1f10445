#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/src/disk/ContentEditRecords.h"  // tagLiteFileVerInfo
#include "server/src/dispatch/BaseRet.h"

// Parameter and result records of the transfer class CIUploadAndDownload. Members are named
// after the elements they are sent or read as. Result records start empty; the caller owns
// every record.

// --- Upload ---

// One file of an upload announcement. The first step sends updateContentID (the content it
// replaces) and never contentID; the incremental announcement sends contentID as its
// "updateContentID" and never updateContentID. digest, updateContentID, fileEtag and
// fileVersion go out in the first step only when not empty.
struct tagUploadContentInfo {
  std::wstring contentID;
  std::wstring contentName;
  std::wstring contentSize;  // decimal
  std::wstring contentDesc;
  std::wstring contentTAGList;
  std::wstring comlexFlag;
  std::wstring comlexCID;
  std::vector<std::wstring> resCID;
  std::wstring digest;  // MD5 of the file, upper-case hexadecimal
  std::wstring updateContentID;
  std::wstring fileEtag;
  std::wstring fileVersion;
};

struct tagPcUploadFileRequestParam {
  std::wstring ownerMSISDN;
  std::wstring fileCount;  // decimal
  std::wstring totalSize;  // decimal
  std::vector<tagUploadContentInfo> uploadContentList;
  std::wstring newCatalogName;
  std::wstring parentCatalogID;
  std::int32_t operation = 0;
  std::wstring deviceID;  // not sent: the flat API's device id for Init, when not empty
  std::wstring path;
  std::wstring manualRename;
  bool bIgnoreEvent = false;
};

struct tagNewContentInfo {
  std::wstring contentID;
  std::wstring contentName;
  std::int32_t isNeedUpload = 0;  // 1 only for the text "1": the data must be sent
  std::wstring fileEtag;
  std::wstring fileVersion;
  std::wstring overridenFlag;
};

struct tagPcUploadFileRequestRet {
  std::wstring uploadTaskID;
  std::wstring redirectionUrl;  // the data request's address
  std::vector<tagNewContentInfo> vecNewContentIDList;
  RequestCallback<tagPcUploadFileRequestRet> lpFunction = nullptr;
};

// The header lines of an upload data request. Range start and end are decimal.
struct tagMakeUploadFileHttpHeaderParam {
  std::wstring account;
  std::wstring unused2;
  std::wstring fileName;
  std::wstring rangeType;
  std::wstring rangeStart;
  std::wstring rangeEnd;
  std::wstring contentSize;
  std::wstring uploadTaskID;
  std::wstring contentEncoding;  // not empty: chunked, no Content-Length
  std::wstring contentLength;
  std::wstring unused11;
  std::wstring acceptEncoding;
};

struct tagMakeUploadFileHttpHeaderRet {
  std::wstring strHeader;
};

struct tagLiteTaskInfo {
  std::wstring taskID;
  std::wstring contentID;
  std::wstring path;  // sent only when not empty
};

struct tagSyncUploadTaskInfoPara {
  std::wstring account;
  std::vector<tagLiteTaskInfo> taskList;  // not sent when empty
  bool bIgnoreEvent = false;
};

struct tagFileUploadInfo {
  std::wstring fName;
  std::wstring pgs;  // bytes the server holds, decimal
  std::wstring contentID;
  std::wstring strReserved;
};

struct tagUploadTaskInfo {
  std::wstring taskID;
  std::wstring uploadURL;
  std::vector<tagFileUploadInfo> fileUploadInfos;
};

using UploadTaskCallback = void (*)(int result, const std::vector<tagUploadTaskInfo>& tasks);
using DelUploadTaskCallback = void (*)(int& result);

// --- Download ---

struct DOWNLOADPARA {
  std::wstring appName;
  std::wstring MSISDN;
  std::wstring contentID;
  std::wstring OwnerMSISDN;
  std::wstring entryShareCatalogID;
  std::int32_t operation = 0;
  std::wstring fileVersion;  // always sent
  std::wstring path;         // sent only when not empty
  bool bIgnoreEvent = false;  // honoured by pcDownloadFileRequest only
};

// DOWNLOADPARA with the operation as text.
struct tagDownloadRequestParam {
  std::wstring appName;
  std::wstring MSISDN;
  std::wstring contentID;
  std::wstring OwnerMSISDN;
  std::wstring entryShareCatalogID;
  std::wstring operation;
  std::wstring fileVersion;
  std::wstring path;
  bool bIgnoreEvent = false;
};

struct RealUrls {
  std::wstring strUrl;
};

struct tagDownloadRequestRet {
  std::wstring strUrl;               // the single address, when the list is empty
  std::vector<std::wstring> vecUrls;
  RequestCallback<tagDownloadRequestRet> lpFunction = nullptr;
};

struct tagDownloadFileExRet {
  std::wstring strLocalPath;
};

using DownloadFileExCallback = void (*)(int result, const tagDownloadFileExRet& ret);

// The header lines of a download data request; account and token do not reach the block.
struct tagMakeDownloadFileHttpHeaderParam {
  std::wstring account;
  std::wstring token;
  std::wstring rangeStart;  // empty: no Range line
  std::wstring rangeEnd;
  std::wstring unused5;
  std::wstring acceptEncoding;
};

struct tagMakeDownloadFileHttpHeaderRet {
  std::wstring strHeader;
};

// --- Incremental transfers ---

struct SyncUploadFileParam {
  std::vector<std::wstring> vecCheckSumFile;  // local summary file of each file, in order
  std::wstring account;
  std::vector<tagUploadContentInfo> uploadFileInfoList;
  std::int32_t syncType = 0;
  bool bIgnoreEvent = false;
};

struct SyncDownloadFilePara {
  std::vector<std::wstring> vecCheckSumFile;
  std::wstring account;
  std::vector<tagLiteFileVerInfo> downloadFileInfoList;
  bool bIgnoreEvent = false;
};

// One file of an incremental announcement's reply ("syncUlDlRsp").
struct tagSyncUlDlRsp {
  std::wstring contentID;
  std::wstring contentName;
  std::wstring taskID;
  std::wstring redirectionUrl;  // the servlet address of this file
  std::wstring fileSize;        // decimal
  std::wstring chunkSize;       // block length of the summary, decimal
  std::wstring strReserved;
  std::int32_t nCheckSumLength = 0;  // characters of the "fileCheckSumList" text; 0: no summary
  std::wstring checkSumFile;         // where the decoded summary was written
  std::wstring fileEtag;
  std::wstring fileVersion;
};

struct SyncFileRsp : tagBaseRet {
  std::vector<tagSyncUlDlRsp> vecSyncRsp;
};

using SyncFileCallback = void (*)(int result, const SyncFileRsp& rsp);

struct SyncUploadServletPara {
  std::wstring url;
  std::wstring boundary;
  std::wstring bodyFile;  // the prepared multipart body
  bool bIgnoreEvent = false;
  std::int64_t nFileSize = 0;  // the local file's size; carried for the caller, not sent
};

struct SyncUploadServletRsp : tagBaseRet {
  std::wstring contentID;
};

using SyncUploadServletCallback = void (*)(int result, const SyncUploadServletRsp& rsp);

struct SyncDownloadServletPara {
  std::wstring localPath;
  std::wstring url;
  bool completed = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> diffRangeList;  // start and end, inclusive
  bool bIgnoreEvent = false;
};

struct SyncDownloadServletRsp : tagBaseRet {
  std::wstring localPath;
  std::int32_t nResult = 0;
};

using SyncDownloadServletCallback = void (*)(int result, const SyncDownloadServletRsp& rsp);
