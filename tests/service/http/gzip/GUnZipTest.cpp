#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "service/Compressed.h"
#include "service/TestBytes.h"
#include "http/gzip/CheckAndGUnzip.h"
#include "http/gzip/GUnZipString.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

using servicetest::Compressed;
using servicetest::RandomBytes;

class GUnZip : public ::testing::Test {
 protected:
  // gzip -c of bytes: the system's gzip is the oracle of the gzip wrapper.
  std::string Gzip(const std::string& bytes) {
    const std::string path = home_.File("plain.bin");
    support::WriteFile(path, bytes);
    return support::RunProgram({"gzip", "-c", "-n", path}).output;
  }

  support::TempHome home_;
};

int Unzip(std::string& out, const std::string& compressed, const wchar_t* headers) {
  return CCheckAndGUnzip::GetUnZipString(out, compressed, headers);
}

// The header check: a Content-Encoding header of any name case whose value holds "gzip" or
// "deflate" exactly as written; no headers at all means no check.
TEST_F(GUnZip, HeaderCheck) {
  const std::string body = Gzip("<result/>");
  const std::pair<const wchar_t*, int> cases[] = {
      {nullptr, 1},
      {L"", 1},
      {L"Content-Encoding: gzip", 1},
      {L"CONTENT-ENCODING: gzip", 1},
      {L"content-encoding:deflate", 1},
      {L"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\n\r\n", 1},
      {L"Content-Encoding: x-gzip", 1},
      {L"Content-Encoding: GZIP", 0},
      {L"Content-Encoding: br", 0},
      {L"Content-Type: text/xml\r\nX-Content-Encoding: gzip\r\n", 0},
      {L"HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\n", 0},
  };
  for (const auto& [headers, result] : cases) {
    std::string out;
    EXPECT_EQ(Unzip(out, body, headers), result) << (headers ? headers : L"(null)");
    EXPECT_EQ(out, result ? "<result/>" : "");
  }
}

// Both wrappers are detected; the inflated text is appended to what out holds.
TEST_F(GUnZip, InflatesGzipAndZlibAndAppends) {
  const std::string plain = RandomBytes(10000, 1) + std::string(300000, 'x');
  std::string out = "before:";
  EXPECT_EQ(Unzip(out, Gzip(plain), nullptr), 1);
  EXPECT_EQ(out, "before:" + plain);
  out.clear();
  EXPECT_EQ(Unzip(out, Compressed(plain, 15), nullptr), 1);
  EXPECT_EQ(out, plain);
}

// Input that is not a whole stream fails and leaves out alone: a cut stream (also one cut
// inside highly compressed data, where the inflater still holds output), raw deflate data
// without a wrapper, random bytes, a stream that needs a dictionary. An empty body is an
// empty text; bytes after the end of the stream are ignored.
TEST_F(GUnZip, OnlyWholeStreamsSucceed) {
  std::string plain(1 << 20, '\0');
  plain += "tail";
  const std::string whole = Gzip(plain);
  const std::pair<std::string, int> cases[] = {
      {whole.substr(0, whole.size() - 8), 0},
      {whole.substr(0, whole.size() / 2), 0},
      {Compressed(plain, -15), 0},
      {RandomBytes(500, 2), 0},
      {Compressed("text", 15, "dictionary"), 0},
      {whole + "garbage", 1},
      {"", 1},
  };
  for (const auto& [compressed, result] : cases) {
    std::string out = "kept";
    EXPECT_EQ(Unzip(out, compressed, nullptr), result) << compressed.size();
    if (result == 0) {
      EXPECT_EQ(out, "kept");
    }
  }
  std::string out;
  ASSERT_EQ(Unzip(out, whole + "garbage", nullptr), 1);
  EXPECT_EQ(out, plain);
}

// A step reports what it took and made; a dictionary request is a data error with nothing
// reported; no output room is -1.
TEST_F(GUnZip, InflateStep) {
  const std::string compressed = Gzip("abcdef");
  CGUnZipString inflater;
  unsigned char out[4];
  unsigned consumed = 0, produced = 0;
  EXPECT_EQ(inflater.InflateStep(out, 0, nullptr, 0, &consumed, &produced), -1);
  EXPECT_EQ(inflater.InflateStep(out, sizeof out, reinterpret_cast<const unsigned char*>(compressed.data()),
                                 static_cast<unsigned>(compressed.size()), &consumed, &produced), 0);
  EXPECT_EQ(produced, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "abcd");

  const std::string needsDictionary = Compressed("text", 15, "dictionary");
  CGUnZipString other;
  EXPECT_EQ(other.InflateStep(out, sizeof out, reinterpret_cast<const unsigned char*>(needsDictionary.data()),
                              static_cast<unsigned>(needsDictionary.size()), &consumed, &produced), Z_DATA_ERROR);
  EXPECT_EQ(consumed, 0u);
  EXPECT_EQ(produced, 0u);
}

}  // namespace
