#pragma once

#include <string>
#include <vector>

#include "server/src/share/ShareRecords.h"

// Records of CNotify: the service tells recipients about a public link by SMS or e-mail.

struct tagSendNotifySMSReq {
  std::wstring account;
  int type = 0;
  std::wstring linkID;
  std::vector<std::wstring> recvMSISDN;
};

struct tagSendNotifyEmailReq {
  std::wstring account;
  int type = 0;
  std::wstring linkID;
  std::vector<std::wstring> recvEmail;
};

// desc holds the service's description of the outcome; userData stays null.
struct tagSendNotifySMSRet : tagShareRetHead {};
struct tagSendNotifyEmailRet : tagShareRetHead {};
