/*
 * Carries the values of the public-opening, ranking, vote and statistics operations between the
 * caller and the code that builds requests and reads replies. Members are texts or lists, so
 * counts and positions are not converted here and a fresh record starts out empty. No record holds
 * a callback, so none has to be set before a call.
 */
#pragma once

#include <string>
#include <vector>

#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"

// Requests and results of opening contents to the public, rankings and votes. Every text
// of a request is sent as it stands; records are plain values owned by the caller.

struct tagSetCtnCtlgOpenParam {
  std::wstring MSISDN;
  std::wstring openType;
  std::vector<std::wstring> ctnIDs;
  std::vector<std::wstring> ctlgIDs;
  std::wstring noSendFeed;
  std::wstring sendAuditFlag;
};

struct tagContentAuditResult {
  std::wstring contentID;
  std::wstring auditResult;
};

// Entries name contents only; there is no field for the folders given in ctlgIDs.
struct tagSetCtnCtlgOpenRet {
  std::vector<tagContentAuditResult> array;
};

struct tagCancelCtnCtlgOpenParam {
  std::wstring MSISDN;
  std::vector<std::wstring> ctnIDs;
  std::vector<std::wstring> ctlgIDs;
};

struct tagCancelCtnCtlgOpenRet {};

struct tagGetOpenCtnByTypeParam {
  std::wstring MSISDN;
  std::wstring ownerMSISDN;
  std::wstring isSumnum;
  std::wstring type;
  std::wstring suffix;
  std::wstring srtType;
  std::wstring srtDrct;
  std::wstring startNumber;
  std::wstring endNumber;
  std::wstring auditType;
};

// nodeCount stays text here, unlike the int in tagGetContentInfosByTypeRet, so code that
// calculates with it converts it first.
struct tagGetOpenCtnByTypeRet {
  std::wstring parentCatalogID;
  std::wstring nodeCount;
  std::vector<tagCatalogInfo> catalogList;
  std::vector<tagContentInfo> contentList;
};

struct tagGetTopnParam {
  std::wstring ctnType;
  std::wstring oprType;
  std::wstring period;
  std::wstring startNumber;
  std::wstring endNumber;
};

struct tagTopRec {
  std::wstring id;
  std::wstring userID;
  std::wstring entryID;
  std::wstring msisdn;
  std::wstring accumbr;
  std::wstring accumcmt;
  std::wstring accumclt;
  std::wstring accum;
  std::wstring ctnName;
};

// ctnType, oprType and period bear the names of the tagGetTopnParam fields, which lets a caller
// holding several tables tell them apart. count is a text of its own; loop over recLst by its
// size.
struct tagTopTbl {
  std::wstring ctnType;
  std::wstring oprType;
  std::wstring period;
  std::wstring count;
  std::vector<tagTopRec> recLst;
};

struct tagGetTopnRet {
  std::vector<tagTopTbl> array;
};

struct tagSubmitCntVoteParam {
  std::wstring msisdn;
  std::wstring contentID;
  std::wstring action;
};

struct tagSubmitCntVoteRet {
  std::wstring contentID;
  std::wstring propCount;
  std::wstring denyCount;
};

struct tagGetCntVoteInfoParam {
  std::vector<std::wstring> array;  // content ids
};

struct tagCntVoteInfo {
  std::wstring contentID;
  std::wstring propCount;
  std::wstring denyCount;
};

struct tagGetCntVoteInfoRet {
  std::vector<tagCntVoteInfo> array;
};

struct tagGetCntStatisticsParam {
  std::wstring contentID;
};

struct tagCntStatistics {
  std::wstring contentID;
  std::wstring propCount;
  std::wstring denyCount;
  std::wstring accumbr;
  std::wstring accumcmt;
  std::wstring accumdl;
};

// A list although the request names a single content id, so check for an empty array before taking
// the first entry.
struct tagGetCntStatisticsRet {
  std::vector<tagCntStatistics> array;
};
