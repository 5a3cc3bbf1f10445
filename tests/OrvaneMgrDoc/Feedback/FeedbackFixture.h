#pragma once

#include <set>
#include <string>

#include "Feedback/IFeedbackHost.h"

namespace feedbacktest {

class FakeHost final : public IFeedbackHost {
 public:
  std::wstring account = L"13911112222";
  std::wstring version = L"1.5.0.33";

  std::wstring CurrentAccount() override { return account; }
  std::wstring ClientVersion() override { return version; }
};

// A data folder as the client leaves it: log and dump files, the account's folder with a
// database, a cache file and its "我的文件夹"; links to a folder and a file outside the data
// folder inside the log folder and the account's folder. Without logAndDump only the
// account's folder is made. Paths are those of the current ORVANEMGR_HOME.
void MakeDataFolder(const std::string& account, bool logAndDump);

// What MakeDataFolder puts into an archive.
std::set<std::string> PackedNames(const std::string& account, bool logAndDump);

}  // namespace feedbacktest
