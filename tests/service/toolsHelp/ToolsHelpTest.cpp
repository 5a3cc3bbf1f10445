#include "toolsHelp/ToolsHelp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "service/LogFixture.h"
#include "service/TestBytes.h"
#include "codec/Md5.h"
#include "plat/FileSystem.h"
#include "support/ManualClock.h"
#include "support/ProgramRun.h"
#include "toolsHelp/OnceValue.h"

namespace {

using ::testing::HasSubstr;

// Tool tests log into a home of their own, unencoded, so log lines can be read back.
class ToolsHelp : public LogTest {
 protected:
  std::wstring Fixture(const std::string& bytes, const std::string& name = "file.bin") {
    const std::string path = home_.File(name);
    support::WriteFile(path, bytes);
    return plat::FromUtf8(path);
  }

  // What the log holds once it shows needle, the process-wide unit writing LogPath().
  std::string LoggedText(const std::string& needle) {
    CLog::StopLogInstance(nullptr);
    return WaitForFileText(LogPath(), needle);
  }

  void LogToFile() { CLog::Instance(plat::FromUtf8(LogPath()).c_str())->SetLevel(0); }
};

std::string Md5Sum(const std::wstring& path) {
  const std::string output = support::RunProgram({"md5sum", plat::ToUtf8(path)}).output;
  std::string digest = output.substr(0, 32);
  for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return digest;
}

std::string Md5Text(const std::string& bytes) {
  std::string out;
  MD5HexA(bytes.data(), static_cast<int>(bytes.size()), out);
  return out;
}

// The digest goes behind the text already in the buffer, which must hold it and a
// terminator: 33 characters for an empty buffer.
TEST_F(ToolsHelp, MD5FileBufferSizes) {
  const std::wstring path = Fixture(servicetest::RandomBytes(200000, 1));
  const std::string digest = Md5Sum(path);
  const std::tuple<std::wstring, int, int, std::string> cases[] = {
      {L"", 33, 0, digest}, {L"", 100, 0, digest}, {L"x", 34, 0, "x" + digest}, {L"x", 33, -1, "x"}, {L"", 32, -1, ""},
  };
  for (const auto& [before, size, result, after] : cases) {
    wchar_t buffer[128] = {};
    std::copy(before.begin(), before.end(), buffer);
    EXPECT_EQ(CToolsHelp::MD5File(buffer, size, path.c_str()), result) << size;
    EXPECT_EQ(plat::ToUtf8(buffer), after) << size;
  }
}

// An empty file has the digest of no bytes; a missing file or missing arguments give -1,
// and bad arguments are logged.
TEST_F(ToolsHelp, MD5FileFailures) {
  LogToFile();
  wchar_t buffer[64] = {};
  EXPECT_EQ(CToolsHelp::MD5File(buffer, 64, Fixture("").c_str()), 0);
  EXPECT_STREQ(buffer, L"D41D8CD98F00B204E9800998ECF8427E");
  buffer[0] = L'\0';
  EXPECT_EQ(CToolsHelp::MD5File(buffer, 64, plat::FromUtf8(home_.File("missing")).c_str()), -1);
  EXPECT_EQ(CToolsHelp::MD5File(nullptr, 64, L"/x"), -1);
  EXPECT_EQ(CToolsHelp::MD5File(buffer, 64, nullptr), -1);
  EXPECT_EQ(CToolsHelp::MD5File(buffer, 32, L"/x"), -1);
  EXPECT_STREQ(buffer, L"");
  const std::string log = LoggedText(",32,/x),");
  EXPECT_THAT(log, HasSubstr(",64,NULL),参数无效"));
  EXPECT_THAT(log, HasSubstr(",32,/x),参数无效"));
}

// Kind 2 is the file's MD5, kind 1 the digest of its block digests; the file is only read.
TEST_F(ToolsHelp, Md5CalFileKinds) {
  const std::string bytes = servicetest::RandomBytes(70000, 2);
  const std::wstring path = Fixture(bytes);
  EXPECT_EQ(CToolsHelp::Md5CalFile(path, 4096, 2), Md5Sum(path));
  EXPECT_EQ(CToolsHelp::Md5CalFile(path, 4096, 1),
            CToolsHelp::Md5PartiallyMd5(reinterpret_cast<const unsigned char*>(bytes.data()), 70000, 4096));
  EXPECT_EQ(CToolsHelp::Md5CalFile(path, 4096, 3), "");
  EXPECT_EQ(CToolsHelp::Md5CalFile(path, 0, 1), "");
}

// A missing file is not created (the old form opened it read-write, creating it); it and
// an empty file give an empty result, logged.
TEST_F(ToolsHelp, Md5CalFileNeverCreatesTheFile) {
  LogToFile();
  const std::string missing = home_.File("missing.bin");
  EXPECT_EQ(CToolsHelp::Md5CalFile(plat::FromUtf8(missing), 4096, 2), "");
  EXPECT_FALSE(plat::FileExists(missing));
  EXPECT_EQ(CToolsHelp::Md5CalFile(Fixture("", "empty.bin"), 4096, 2), "");
  EXPECT_THAT(LoggedText("empty.binFileMapping Error!"), HasSubstr("missing.binFileMapping Error!"));
}

// Every block's digest text, the last block zero-filled, then the digest of that text.
TEST_F(ToolsHelp, Md5PartiallyMd5) {
  const std::tuple<std::string, int, std::string> cases[] = {
      {"abc", 4, Md5Text(Md5Text(std::string("abc\0", 4)))},
      {"abcdefgh", 4, Md5Text(Md5Text("abcd") + Md5Text("efgh"))},
      {"abcdefghi", 4, Md5Text(Md5Text("abcd") + Md5Text("efgh") + Md5Text(std::string("i\0\0\0", 4)))},
      {"abc", 8, Md5Text(Md5Text(std::string("abc\0\0\0\0\0", 8)))},
      {"", 4, Md5Text("")},
  };
  for (const auto& [bytes, block, digest] : cases) {
    EXPECT_EQ(CToolsHelp::Md5PartiallyMd5(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), block),
              digest)
        << bytes << " / " << block;
  }
  const auto* abc = reinterpret_cast<const unsigned char*>("abc");
  EXPECT_EQ(CToolsHelp::Md5PartiallyMd5(abc, 3, 0), "");
  EXPECT_EQ(CToolsHelp::Md5PartiallyMd5(abc, -1, 4), "");
  EXPECT_EQ(CToolsHelp::Md5PartiallyMd5(nullptr, 3, 4), "");
}

// The same over the text's ANSI code page bytes, keeping 6 bytes (12 digits) of every digest.
TEST_F(ToolsHelp, Md5GuidMd5KeepsSixBytes) {
  EXPECT_EQ(CToolsHelp::Md5GuidMd5(L"abc", 0, 4),
            plat::FromUtf8(Md5Text(Md5Text(std::string("abc\0", 4)).substr(0, 12)).substr(0, 12)));
  const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87";
  EXPECT_EQ(CToolsHelp::Md5GuidMd5(L"\u4E2D\u6587", 7, 4),
            plat::FromUtf8(Md5Text(Md5Text(utf8.substr(0, 4)).substr(0, 12) +
                                   Md5Text(utf8.substr(4) + std::string(2, '\0')).substr(0, 12))
                               .substr(0, 12)));
  EXPECT_EQ(CToolsHelp::Md5GuidMd5(L"abc", 0, -4), L"");
}

// The once value: the last 6 digits of seconds + tick, ".", the last 5 characters of the
// tick 10 ms later read as a signed 32-bit number (so a tick past 2^31 shows a minus).
TEST_F(ToolsHelp, OnceValueComposition) {
  const std::tuple<plat::DWORD, std::int64_t, std::wstring> cases[] = {
      {1000, 1700000000, L"001000.1010"},
      {123456789, 1700000000, L"456789.56799"},
      {0xFFFFFFF0u, 1700000000, L"967280.-6"},
      {0x7FFFFFFFu, 1700000000, L"483647.83639"},
  };
  for (const auto& [tick, unix, once] : cases) {
    support::ManualClock clock(tick, unix);
    EXPECT_EQ(MakeOnceValue(clock), once) << tick;
  }
  std::wstring real;
  EXPECT_EQ(CToolsHelp::GetMD5_GUID(real), 1);
  EXPECT_TRUE(std::regex_match(plat::ToUtf8(real), std::regex(R"([0-9]{6}\.-?[0-9]{1,5})"))) << plat::ToUtf8(real);
}

// A GUID is a random (version 4) one in braces and upper case; two are never equal.
TEST_F(ToolsHelp, NewGuid) {
  std::wstring first, second;
  ASSERT_TRUE(CToolsHelp::NewGuid(first));
  ASSERT_TRUE(CToolsHelp::NewGuid(second));
  const std::regex form(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})");
  EXPECT_TRUE(std::regex_match(plat::ToUtf8(first), form)) << plat::ToUtf8(first);
  EXPECT_NE(first, second);
}

// Replacement goes on after the inserted text, so it ends even when the insert contains
// the search text.
TEST_F(ToolsHelp, StringReplace) {
  const std::tuple<std::wstring, std::wstring, std::wstring, std::wstring> cases[] = {
      {L"aaa", L"a", L"aa", L"aaaaaa"}, {L"abc", L"", L"x", L"abc"},   {L"a.b.c", L".", L"", L"abc"},
      {L"xyz", L"q", L"r", L"xyz"},     {L"abab", L"ab", L"b", L"bb"}, {L"aaa", L"aa", L"a", L"aa"},
  };
  for (auto [text, find, put, result] : cases) {
    CToolsHelp::stringReplace(text, find, put);
    EXPECT_EQ(text, result);
  }
}

// Every folder before a '/' but the first is made; the last part is a folder only with a
// trailing '/'; the result says whether the last one was new.
TEST_F(ToolsHelp, CreateMultipleDirectory) {
  const std::string base = home_.File("dirs");
  const std::wstring wide = plat::FromUtf8(base);
  EXPECT_TRUE(CToolsHelp::createMultipleDirectory(wide + L"/a/b/c"));
  EXPECT_TRUE(plat::DirExists(base + "/a/b"));
  EXPECT_FALSE(plat::DirExists(base + "/a/b/c"));
  EXPECT_FALSE(CToolsHelp::createMultipleDirectory(wide + L"/a/b/c"));
  EXPECT_TRUE(CToolsHelp::createMultipleDirectory(wide + L"/a/b/c/"));
  EXPECT_TRUE(plat::DirExists(base + "/a/b/c"));
  EXPECT_FALSE(CToolsHelp::createMultipleDirectory(L"noslash"));
  EXPECT_FALSE(CToolsHelp::createMultipleDirectory(L"/"));
  support::WriteFile(base + "/file", "x");
  EXPECT_FALSE(CToolsHelp::createMultipleDirectory(wide + L"/file/sub/"));
  EXPECT_TRUE(CToolsHelp::createMultipleDirectory(wide + L"/w\\v/x"));
  EXPECT_TRUE(plat::DirExists(base + "/w\\v"));
}

// The status code sits between the first blank after "HTTP" and the next blank.
TEST_F(ToolsHelp, GetReturnCode) {
  const std::pair<std::wstring, int> cases[] = {
      {L"HTTP/1.1 200 OK", 200},
      {L"HTTP/1.0 404", 404},
      {L"HTTP/1.1", -1},
      {L"x HTTP/1.1 301 Moved", 301},
      {L"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-1/2", 206},
      {L"HTTP/1.1  200 OK", 0},
      {L"HTTP/1.1 20x OK", 20},
      {L"http/1.1 200 OK", -1},
      {L"", -1},
  };
  for (const auto& [line, code] : cases) EXPECT_EQ(CToolsHelp::GetReturnCode(line), code) << plat::ToUtf8(line);
}

}  // namespace
