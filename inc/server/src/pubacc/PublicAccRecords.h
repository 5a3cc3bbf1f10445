#pragma once

#include <string>
#include <vector>

// Records of the public-account requests (CPublicAcc). They belong to the caller; a record
// handed to a callback lives only for that call.

struct tagGetPublicAccReq {
  std::wstring account;
  std::wstring pubaccount;
  std::wstring name;
  std::wstring desc;
  std::wstring status;
  std::wstring suffix_url;
  std::wstring sharelevel;
  std::wstring recommflag;
  std::wstring cntlabel;
  std::wstring agreeflag;
  std::wstring subflag;
  std::wstring hide;
  std::wstring provCode;
  std::wstring fansnum;
  std::wstring order;
  std::wstring orderField;
  std::wstring startRange;
  std::wstring endRange;
};

struct tagGetPubAccRsp {
  std::wstring pubaccount;
  std::wstring name;
  std::wstring desc;
  std::wstring status;
  std::wstring suffix_url;
  std::wstring catalogID;
  std::wstring path;
  std::wstring sharelevel;
  std::wstring recommflag;
  std::wstring cntlabel;
  std::wstring logo_b;
  std::wstring logo_s;
  std::wstring agreeflag;
  std::wstring subflag;
  std::wstring fansnum;
  std::wstring twoDimCode;
  std::wstring hide;
  std::wstring provCode;
  std::wstring readStatus;
};

struct tagGetPubAccRspList {
  std::vector<tagGetPubAccRsp> pubAccList;  // in reply order
  int totalNum = 0;
  std::wstring resultCode;  // the "resultCode" attribute of "result"
};

struct tagCrtPubAccReq {
  std::wstring account;
  std::vector<std::wstring> pubaccounts;
  std::wstring subflag;  // the server's flag: subscribe or cancel
};

struct tagPubAccResult {
  std::wstring pubaccount;
  std::wstring retCode;
};

struct tagCrtPubAccRsp {
  std::wstring resultCode;
  std::vector<tagPubAccResult> results;
};
