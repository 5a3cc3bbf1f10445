#pragma once

#include <string>
#include <vector>

#include "server/src/dispatch/BaseRet.h"

// Records of the contacts open API (CIAdressOP). They belong to the caller; the records an
// asynchronous call hands to its callback live only for that call.

// Read by no operation; kept for the uniform form of the calls.
struct tagAuthGetTokenParam {};
struct tagGroupGetListParam {};

struct tagAuthGetTokenRet : tagBaseRet {
  int nErrorCode = -1;           // "error_code"
  std::wstring strErrorMsg;      // left empty by this reply
  std::wstring strAccessToken;   // "access_token"
  std::wstring strAccessSecret;  // "access_secret"
  int nExpireTime = 0;           // "expire_time"
};

struct tagGroupInfo {
  std::wstring groupId;        // "groupId"
  int isFake = 0;              // "isFake"
  int totalCount = 0;          // "totalCount"
  std::wstring contactUserId;  // "contactUserId"
  std::wstring groupName;      // "groupName"
  std::wstring createTime;     // "createTime", as sent
};

struct tagGroupGetListRet : tagBaseRet {
  int nErrorCode = -1;       // "error_code"
  std::wstring strErrorMsg;  // "error_msg"
  std::vector<tagGroupInfo> groups;
};

// The contact query: every non-empty text is sent as the JSON string member named beside it.
struct tagItemGetListParam {
  std::wstring matchHint;       // "matchHint"
  std::wstring unused;          // never sent
  std::wstring filterChar;      // "filterChar"
  std::wstring hasMobile;       // "hasMobile"
  std::wstring hasEmail;        // "hasEmail"
  std::wstring operatorText;    // "operator"
  std::wstring commonFlag;      // "commonFlag"
  std::wstring dataFromFlag;    // "dataFromFlag"
  std::wstring syncMobileFlag;  // "syncMobileFlag"
  std::wstring blackFlag;       // "blackFlag"
  std::vector<std::wstring> contactIds;  // "contactIds", an array when not empty
  std::vector<std::wstring> groupIds;    // "groupIds", an array when not empty
  std::wstring withGroup;       // "withGroup"
  std::wstring offset;          // "offset"
  std::wstring rowCount;        // "rowCount"
  std::wstring sort;            // "sort"
};

struct tagItemInfo {
  std::wstring contactId;           // "contactId"
  std::vector<int> groups;          // "groups"
  std::wstring name;                // the display name
  std::vector<std::wstring> phones; // every phone array, normalised
  std::wstring familyName;          // "familyName"
  std::wstring givenName;           // "givenName"
  std::wstring nickName;            // "nickName"
  std::wstring middleName;          // "middleName"
  std::wstring namePinyin;          // per character of the name: a blank and its pinyin
};

struct tagItemGetListRet : tagBaseRet {
  int nErrorCode = -1;       // "error_code"
  std::wstring strErrorMsg;  // "error_msg"
  int nTotalCount = 0;       // "totalCount"
  std::vector<tagItemInfo> items;
};
