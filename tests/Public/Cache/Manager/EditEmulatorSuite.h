#pragma once

#include <string>
#include <vector>

#include "Cache/Manager/CSdkCatalogEditService.h"
#include "support/EmulatorSuite.h"

class CTaskItem;

namespace cachetest {

// The service library signed in to the emulator as its demo account, once per suite; each
// test works in folders of its own below the root.
class EditEmulatorSuite : public support::EmulatorSuite {
 public:
  static constexpr const wchar_t* kRoot = L"00019700101000000001";

  static std::wstring Account();
  // A new folder through the service; its id (empty on failure).
  static std::wstring MakeFolder(const std::wstring& parent, const std::wstring& name);
  // A new file of a few bytes stored into the folder; its id (empty on failure).
  static std::wstring PutFile(const std::wstring& parent, const std::string& name);
  // The names of a folder's child folders, then of its files, as the service lists them.
  static std::vector<std::wstring> Names(const std::wstring& folder);
  // POST /__admin/hooks/<name>?<query>; the reply's body, empty unless 2xx.
  static std::string PostHook(const std::string& name, const std::string& query, const std::string& body = "");
  // Runs the task on an edit worker over the service library; true once it is done (15 s).
  static bool Run(CTaskItem& task);

 protected:
  static void SetUpTestSuite();
};

}  // namespace cachetest
