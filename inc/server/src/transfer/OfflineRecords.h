#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"

// Records of the transfer class's offline tasks, log upload and feedback. Texts are sent
// as they stand (the form posts encode them); records are plain values owned by the caller.

// One offline task: a web file the service fetches into the user's cloud. The list reply
// fills every field but dlUrl; an update sends the first five.
struct OFFLINE {
  std::wstring contentID;
  std::wstring dlUrl;
  std::wstring decodeUrl;
  std::wstring urlHash;
  std::wstring priority;
  std::wstring ctnName;
  std::wstring state;
  std::wstring startTime;
  std::wstring createTime;
  std::wstring endTime;
  std::wstring revSize;
  std::wstring totalSize;
};

struct ADDOFFLINEPARA {
  std::wstring MSISDN;
  std::wstring url;  // the web address to fetch
};

struct ADDOFFLINERET {
  RequestCallback<ADDOFFLINERET> lpFunction = nullptr;  // the asynchronous form's callback
};

using OfflineListCallback = void (*)(int result, const std::vector<OFFLINE>& tasks);

struct GETOFFLINEPARA {
  std::wstring MSISDN;
  std::int32_t status = 0;
  std::int32_t startNumber = 0;
  std::int32_t endNumber = 0;
};

struct GETOFFLINERET {
  std::vector<OFFLINE> vecOffline;  // the reader appends
  OfflineListCallback lpFunction = nullptr;
};

struct UPDATEOFFLINEPARA {
  std::vector<OFFLINE> vecOffline;
  std::wstring MSISDN;
  std::int32_t state = 0;  // the new state of every task listed
};

struct UPDATEOFFLINERET {
  RequestCallback<UPDATEOFFLINERET> lpFunction = nullptr;
};

// The announcement of a log archive to the feedback service at url (its base address).
struct tagUploadLogRequestParam {
  std::wstring product;
  std::wstring tokenType;
  std::wstring token;
  std::wstring fileName;
  std::wstring fileSize;  // decimal
  std::wstring uploadType;
  std::wstring url;
};

// Where the archive goes: the upload address and the ids the feedback names it by.
struct tagUploadLogRequestRet {
  std::wstring url;
  std::wstring fileId;
  std::wstring taskId;
};

// The user's feedback to the feedback service at url (its base address). device and
// browser are sent only when not empty.
struct tagFeedbackParam {
  std::wstring product;
  std::wstring clientType;
  std::wstring clientVersion;
  std::wstring device;
  std::wstring os;
  std::wstring browser;
  std::wstring title;
  std::wstring content;
  std::wstring fileId;
  std::wstring tokenType;
  std::wstring token;
  std::wstring contentType;
  std::wstring url;
};
