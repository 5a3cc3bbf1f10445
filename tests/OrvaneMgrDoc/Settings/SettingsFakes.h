#pragma once

#include <map>
#include <string>
#include <vector>

#include "Settings/ISettingsService.h"
#include "Settings/ISettingsSession.h"

// The signed-in session as the settings see it.
class FakeSession : public ISettingsSession {
 public:
  std::wstring Account() override { return account; }
  std::wstring PassId() override { return passId; }
  std::wstring UnifiedId() override { return unifiedId; }
  IConfigT* UserConfig() override { return config; }
  bool GetSpaceStatus(SpaceStatus& out) override {
    // Leaves out unchanged; only the return value tells.
    if (!hasSpace) return false;
    out = space;
    return true;
  }

  std::wstring account = L"13800000001";
  std::wstring passId;
  std::wstring unifiedId;
  IConfigT* config = nullptr;
  bool hasSpace = false;
  SpaceStatus space;
};

// Records the requests; the test answers them with the callbacks kept here.
class FakeService : public ISettingsService {
 public:
  int GetSvcSetting(const std::wstring& account, SvcSettingAnswer answer, void* userData) override {
    accounts.push_back(account);
    svcAnswer = answer;
    svcUserData = userData;
    return status;
  }
  int SetSvcSetting(const std::wstring& account, const std::wstring& loginNotify, SetSettingAnswer answer,
                    void* userData) override {
    accounts.push_back(account);
    setValues.push_back(loginNotify);
    setAnswer = answer;
    setUserData = userData;
    return status;
  }
  // A newer request overwrites the kept callback and user data, so a test that wants to answer an
  // older one must copy both first.
  int GetUserRankInfo(const std::wstring& account, RankAnswer answer, void* userData) override {
    accounts.push_back(account);
    rankAnswer = answer;
    rankUserData = userData;
    return status;
  }

  // Needs an earlier GetSvcSetting, as the callback starts null. The user data travels back inside
  // the record, while AnswerRank passes it as an argument.
  void AnswerSvc(int result, const std::wstring& loginNotify) {
    tagGetSvcSettingRes record;
    record.pUserData = svcUserData;
    record.loginNotify = loginNotify;
    svcAnswer(result, record);
  }
  void AnswerSet(int result) {
    tagSetSvcSettingRes record;
    record.pUserData = setUserData;
    setAnswer(result, record);
  }
  void AnswerRank(int result, int level) {
    UserRankInfo info;
    info.level = level;
    rankAnswer(result, info, rankUserData);
  }

  // What each request returns; the callback is kept whatever the value.
  int status = 0;
  std::vector<std::wstring> accounts;
  std::vector<std::wstring> setValues;
  SvcSettingAnswer svcAnswer = nullptr;
  void* svcUserData = nullptr;
  SetSettingAnswer setAnswer = nullptr;
  void* setUserData = nullptr;
  RankAnswer rankAnswer = nullptr;
  void* rankUserData = nullptr;
};
