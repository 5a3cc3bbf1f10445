/*
 * Plain records that carry the parameters, reply elements and results of the public link
 * operations. Numbers start at 0 and texts and lists start empty, so a member that is never set
 * still has a defined value. Some results derive from tagShareRetHead and carry its common
 * members, while others stand alone and hold only their own data.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/src/share/ShareRecords.h"

// Records of CIOutLink, the public links. Integers are read from decimal texts; an absent or
// non-numeric text gives 0. Sizes are 64-bit.

// --- Parameters ---

struct tagGetOutLinkParam {
  std::wstring account;
  int linkType = 0;
  int encrypt = 0;
  std::vector<std::wstring> coIDLst;
  std::vector<std::wstring> caIDLst;
  int pubType = 0;
  std::wstring desc;
  std::vector<std::wstring> viewerLst;
  std::wstring dedicatedName;
};

struct tagDelOutLinkParam {
  std::wstring account;
  std::vector<std::wstring> linkIDs;
};

struct tagGetOutLinkLstReq {
  std::wstring account;
  int linkType = 0;
  int srt = 0;
  int srtDr = 0;
  int bNum = 0;
  int eNum = 0;
  // The time bounds are texts, unlike the numeric bounds above, so their format is not checked by
  // the type.
  std::wstring bTime;
  std::wstring eTime;
};

// passwd is the link's password, empty for a link without one.
struct tagGetOutLinkInfoReq {
  std::wstring account;
  std::wstring linkID;
  std::wstring passwd;
  std::wstring pCaID;
  int caSrt = 0;
  int coSrt = 0;
  int srtDr = 0;
  int bNum = 0;
  int eNum = 0;
};

struct tagDlFromOutLinkReq {
  std::wstring account;
  std::wstring linkID;
  std::vector<std::wstring> coIDLst;
  std::vector<std::wstring> caIDLst;
};

struct tagDl2DFromOutLinkReq {
  std::wstring account;
  std::wstring linkID;
  std::wstring pCaID;
  std::vector<std::wstring> coIDLst;
  std::vector<std::wstring> caIDLst;
};

struct tagModOutLinkReq {
  std::wstring account;
  std::wstring linkID;
  // A number that selects an operation; the record has no member for a password text.
  int passwdOpr = 0;
  std::wstring desc;
  std::wstring linkName;
};

// --- Reply elements ---

struct tagOutLinkResOne {
  std::wstring objID;
  std::wstring linkID;
  std::wstring linkUrl;
  std::wstring linkUrlMin;
  std::wstring passwd;
};

struct tagOutLink {
  std::wstring linkID;
  int encrypt = 0;
  std::wstring url;
  std::wstring linkUrlMin;
  std::wstring lkName;
  std::wstring ctTime;
  std::wstring lastUdTime;
  std::wstring lastAudTime;
  std::wstring passwd;
  int fNum = 0;
  // A sum of sizes can pass the limit of a 32-bit int: 3000000000 bytes fit here but not in an
  // int, which ends at 2147483647.
  std::int64_t tolSize = 0;
  std::wstring audRes;
  std::wstring audDesc;
  int linkType = 0;
  int objType = 0;
  int coType = 0;
  std::wstring desc;
  int pubType = 0;
  // The three counters are texts here, so an absent one stays empty and can be told from "0". In
  // the records where dlTimes is an int, both cases read as 0.
  std::wstring dlTimes;
  std::wstring svTimes;
  std::wstring brwTimes;
  std::wstring smallThumbnail;
};

struct tagOutLinkCaInfo {
  std::wstring caID;
  std::wstring caName;
  std::wstring ctTime;
  std::wstring udTime;
  int dlTimes = 0;
};

struct tagOutLinkCoInfo {
  std::wstring coID;
  std::wstring coName;
  int coType = 0;
  std::wstring coSuffix;
  std::int64_t coSize = 0;
  std::wstring udTime;
  std::wstring thumbnailURL;
  std::wstring bthumbnailURL;
  std::wstring presentURL;
  std::wstring presentLURL;
  std::wstring presentHURL;
  int safestate = 0;
  int auditResult = 0;
  int transferstate = 0;
  int dlTimes = 0;
};

// --- Results ---

struct tagGetOutLinkRet : tagShareRetHead {
  std::vector<tagOutLinkResOne> getOutLinkResSet;
};

// Adds no member, but remains a type of its own so that its callback cannot be confused with that
// of another operation.
struct tagDelOutLinkRet : tagShareRetHead {};

struct tagModOutLinkRes : tagShareRetHead {
  std::wstring String;
};

// Has no tagShareRetHead base, so code written against that head cannot take it. count is text
// from the reply and is not tied to outLinks.size().
struct tagGetOutLinkLstRes {
  std::wstring count;
  std::vector<tagOutLink> outLinks;
};

struct tagGetOutLinkInfoRes {
  std::wstring pCaID;
  // 0 can mean a true zero as well as an absent or unreadable number.
  int nodNum = 0;
  std::vector<tagOutLinkCaInfo> caLst;
  std::vector<tagOutLinkCoInfo> coLst;
  std::wstring nikeName;
  std::wstring isCreator;
  std::wstring lkName;
  std::wstring ctTime;
  int dlTimes = 0;
  std::wstring desc;
};

struct tagDlFromOutLinkRes {
  std::wstring redrUrl;
};

// Stands without the common head too; result is a text member of its own, not the operation's int
// return value.
struct tagDl2DFromOutLinkRes {
  std::wstring result;
  int fNum = 0;
  std::int64_t tolSize = 0;
};
