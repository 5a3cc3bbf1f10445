/*
 * Checks on real files how CertFolder lists and replaces the numbered certificate files, and on a
 * table how CertHost takes the host out of a URL. Each folder test first makes its own TempHome.
 * InFolder, Put and Names all go through CertFolder::Dir(), so they look at the folder CertFolder
 * itself uses at that moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/certstore/CertHost.h"
#include "support/TempHome.h"

namespace {

std::string InFolder(const std::string& name) { return plat::JoinPath(CertFolder::Dir(), name); }

void Put(const std::string& name, const std::string& text = "x") {
  plat::MakeDirs(CertFolder::Dir());
  support::WriteFile(InFolder(name), text);
}

std::vector<std::string> Names() {
  std::vector<plat::DirEntry> entries;
  plat::ListDir(CertFolder::Dir(), &entries);
  std::vector<std::string> names;
  for (const plat::DirEntry& entry : entries) names.push_back(entry.name);
  // Sorted so that comparisons do not depend on the order in which the directory is listed.
  std::sort(names.begin(), names.end());
  return names;
}

const CertFolder::Check kAccept = [](const std::string&, const std::vector<std::string>&) { return true; };

// The numbered files count up to the first gap; names are matched without case.
TEST(CertFolderList, NumberedFilesUpToTheFirstGap) {
  support::TempHome home;
  std::string main;
  std::vector<std::string> others;
  EXPECT_FALSE(CertFolder::List(&main, &others));
  EXPECT_TRUE(main.empty());
  // With 0003.pem absent, 0004.pem lies beyond the gap and must not be listed, and base.pem has no
  // number. 0001.PEM has to come back in its spelling on disk.
  for (const char* name : {"0000.pem", "0001.PEM", "0002.pem", "0004.pem", "base.pem"}) Put(name);
  ASSERT_TRUE(CertFolder::List(&main, &others));
  EXPECT_EQ(main, InFolder("0000.pem"));
  EXPECT_EQ(others, (std::vector<std::string>{InFolder("0001.PEM"), InFolder("0002.pem")}));
  EXPECT_EQ(CertFolder::MainCertPath(), InFolder("0000.pem"));
}

// An existing folder spelt otherwise is the one used.
TEST(CertFolderList, FolderNameIgnoresCase) {
  support::TempHome home;
  ASSERT_EQ(plat::MakeDirs(plat::JoinPath(plat::ConfigDir(), "CERT")), 0);
  EXPECT_EQ(CertFolder::Dir(), plat::JoinPath(plat::ConfigDir(), "CERT"));
}

// The check sees the new files in place before anything changes; a refusal leaves the
// folder, or its absence, as it was.
TEST(CertFolderReplace, CheckDecidesBeforeAnythingChanges) {
  support::TempHome home;
  std::vector<std::string> seen;
  // Reads through the paths it is given while Replace is still running, so seen shows that the
  // files already exist and that the first text of the set is the main certificate.
  auto refuse = [&seen](const std::string& main, const std::vector<std::string>& others) {
    seen.push_back(support::ReadFile(main));
    for (const std::string& path : others) seen.push_back(support::ReadFile(path));
    return false;
  };
  EXPECT_EQ(CertFolder::Replace({"a", "b"}, refuse), CertFolder::Outcome::Refused);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(plat::DirExists(CertFolder::Dir()));
  EXPECT_EQ(CertFolder::Replace({"a"}, kAccept), CertFolder::Outcome::Replaced);
  // Three refused files against one stored: both the number of files and the text "a" must
  // survive.
  EXPECT_EQ(CertFolder::Replace({"c", "d", "e"}, refuse), CertFolder::Outcome::Refused);
  EXPECT_EQ(Names(), std::vector<std::string>{"0000.pem"});
  EXPECT_EQ(support::ReadFile(InFolder("0000.pem")), "a");
  // An empty set gives Failed, not Refused, even with a check that accepts everything.
  EXPECT_EQ(CertFolder::Replace({}, kAccept), CertFolder::Outcome::Failed);
}

// Refreshes racing each other leave one whole set, never a mix of two.
TEST(CertFolderReplace, ConcurrentReplacesLeaveOneWholeSet) {
  support::TempHome home;
  auto run = [](std::vector<std::string> set) {
    for (int i = 0; i < 25; ++i) EXPECT_EQ(CertFolder::Replace(set, kAccept), CertFolder::Outcome::Replaced);
  };
  // The sets differ in letter and size on purpose. If A0 and A1 were merely written over the B
  // files, B2 would stay behind as 0002.pem and give the mix away.
  std::thread a(run, std::vector<std::string>{"A0", "A1"});
  std::thread b(run, std::vector<std::string>{"B0", "B1", "B2"});
  a.join();
  b.join();
  const std::vector<std::string> names = Names();
  const std::string first = support::ReadFile(InFolder("0000.pem"));
  // Which thread finishes last is not fixed, so the first file tells whose set the rest must
  // match.
  if (first == "A0") {
    EXPECT_EQ(names, (std::vector<std::string>{"0000.pem", "0001.pem"}));
  } else {
    EXPECT_EQ(names, (std::vector<std::string>{"0000.pem", "0001.pem", "0002.pem"}));
  }
  // File i holds the winner's letter followed by i: if B won, 0001.pem must read B1.
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(support::ReadFile(InFolder(names[i])), first.substr(0, 1) + std::to_string(i));
}

// The host part of the account server's address.
TEST(CertHostOfUrl, HostPart) {
  // User info, port, path, query and fragment are cut off and IPv6 brackets removed. An address
  // without a scheme or with an unclosed bracket gives an empty host.
  struct Case {
    const wchar_t* url;
    const char* host;
  } const cases[] = {
      {L"https://aas.orvane.example:443", "aas.orvane.example"},
      {L"https://127.0.0.1:18443/fernix", "127.0.0.1"},
      {L"http://user:pw@host.example/path?q=1", "host.example"},
      {L"https://[::1]:8443/", "::1"},
      {L"https://host.example#frag", "host.example"},
      {L"host.example:443", ""},
      {L"https://[::1", ""},
      {L"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CertHost::OfUrl(c.url), c.host) << c.url;
}

}  // namespace
