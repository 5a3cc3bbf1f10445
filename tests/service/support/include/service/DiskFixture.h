#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/ServiceEmulator.h"
#include "plat/XmlCursor.h"
#include "support/FreshProcess.h"

struct tagGetDiskRet;

// A fresh account for each test, whose token the emulator knows, signed in through
// CAas::SetTokenInfo, which initialises the catalogue and content classes with the
// configured service address (HTTPS) and that session.
class DiskTest : public ServiceTest {
 public:
  static constexpr char kAccount[] = "13911112222";
  static constexpr char kToken[] = "disk-token-1";
  static constexpr char kDevice[] = "disk-device";
  static constexpr char kRoot[] = "00019700101000000001";
  static constexpr char kCatalogPath[] = "/lumoraApp/devapp/ICatalog";
  static constexpr char kContentPath[] = "/lumoraApp/devapp/IContent";

  static std::wstring Account();
  static std::wstring Root();
  // Makes account (kept when it exists) with the service token through the emulator.
  static void AddAccount(const std::string& account, const std::string& token);
  // A file stored straight into the account's disk (a new version when the name exists);
  // its content id, empty on failure.
  static std::wstring PutFile(const std::wstring& parent, const std::string& name, const std::string& body,
                              const std::string& account = kAccount);
  // A new folder through CICatalog::CreateCatalog; its id, empty on failure.
  static std::wstring MakeFolder(const std::wstring& parent, const std::wstring& name);
  // The bodies the emulator received on path, oldest first.
  static std::vector<std::string> Bodies(const std::string& path);
  // The last request on path as an XML document (declaration skipped).
  static plat::XmlCursor LastDocument(const std::string& path);
  // The folder names of a listing, then its file names, each in the listing's order.
  static std::vector<std::wstring> Names(const tagGetDiskRet& page);
  // The fixture account's listing of the folder through CICatalog::GetDisk (a failure is a
  // test failure and an empty listing).
  static tagGetDiskRet Listing(const std::wstring& folder);

 protected:
  void SetUp() override;
};

// True when the emulator's journal has no request on path.
bool NothingSentTo(const std::string& path);

// Runs body in a fresh process of this test program, where no request class has been
// initialised; the test passes when body returns true.
#define EXPECT_IN_FRESH_PROCESS(body) support::InFreshProcess([&] { EXPECT_TRUE(body); })
