#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "deltasum/DeltaSum.h"
#include "families/DeltaBody.h"
#include "server/src/deltabody/UploadXmlFile.h"
#include "support/TempHome.h"

namespace {

// Two hyphens and the boundary: 25 hyphens in all.
const std::string kDelimiter = "-------------------------7d9950509b4";

std::string Copy(const std::string& target, const std::string& source) {
  return "Context-Type:text/xml; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\nRange:bytes=" + target +
         "\r\nClientSrv:1\r\n\r\n<?xml version='1.0' encoding='utf-8'?>\r\n<root>\r\n<srcRange>" + source +
         "</srcRange>\r\n</root>\r\n";
}

std::string Bytes(const std::string& range, const std::string& bytes) {
  return "Context-Type:application/octect-stream\r\nContent-Transfer-Encoding: 8bit\r\nRange: bytes=" + range +
         "\r\nClientSrv:0\r\n\r\n" + bytes + "\r\n";
}

std::string Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class UploadBody : public ::testing::Test {
 protected:
  // Writes the body of records over the local file `local`; -1 or the body's bytes.
  std::string Body(const std::vector<DeltaRecord>& records, const std::string& local, int* result = nullptr) {
    support::WriteFile(dir_.File("local"), local);
    const int rc = CreateUploadXmlFile(records, dir_.File("local"), dir_.File("body"));
    if (result) *result = rc;
    EXPECT_TRUE(rc == 0 || rc == -1);
    return rc == 0 ? support::ReadFile(dir_.File("body")) : std::string();
  }

  bool BodyExists() const { return ::access(dir_.File("body").c_str(), F_OK) == 0; }

  support::TempDir dir_;
};

// A copy part counts the new file in its range and the cloud copy in <srcRange>.
TEST_F(UploadBody, CopyThenNewBytes) {
  const std::string local = Pattern(8197, 1);
  const std::string body = Body({{1, 0, 8192, 0}, {0, 8192, 5, 0}}, local);
  EXPECT_EQ(body, kDelimiter + "\r\n" + Copy("0-8191", "0-8191") + kDelimiter + "\r\n" +
                      Bytes("8192-8196", local.substr(8192)) + kDelimiter + "--");
}

TEST_F(UploadBody, FirstCopyFromElsewhere) {
  const std::string body = Body({{1, 4096, 4096, 0}}, Pattern(10, 2));
  EXPECT_EQ(body, kDelimiter + "\r\n" + Copy("0-4095", "4096-8191") + kDelimiter + "--");
}

TEST_F(UploadBody, EmptyList) {
  EXPECT_EQ(Body({}, "abc"),
            kDelimiter + "\r\nContext-Type: application/octect-stream;\r\nContent-Transfer-Encoding: 8bit\r\n"
                         "Range:bytes=0--1\r\nClientSrv:0\r\n" + kDelimiter + "--");
}

// Runs around the 64 KiB read block come through whole.
TEST_F(UploadBody, RunsAroundTheReadBlock) {
  for (int length : {65535, 65536, 65537, 3 * 65536 + 1}) {
    const std::string local = Pattern(static_cast<std::size_t>(length) + 7, 3);
    const std::string body = Body({{0, 7, length, 0}}, local);
    EXPECT_EQ(body, kDelimiter + "\r\n" + Bytes("7-" + std::to_string(6 + length), local.substr(7)) + kDelimiter + "--")
        << length;
  }
}

// The body never carries bytes the file does not hold, nor ranges the wire cannot hold; a
// failed body is not left behind.
TEST_F(UploadBody, Refusals) {
  const std::vector<std::vector<DeltaRecord>> cases = {
      {{0, 0, 11, 0}},                       // past the end of the file
      {{1, 0, 4, 0}, {0, 6, 5, 0}},          // the second run reaches past the end
      {{0, -1, 2, 0}},                       // negative offset
      {{1, 0, -5, 0}},                       // negative length
      {{1, 2147483647, 2, 0}},               // source range past 2^31 - 1
      {{1, 0, 2147483647, 0}, {1, 0, 2, 0}}, // target range past 2^31 - 1
  };
  for (const std::vector<DeltaRecord>& records : cases) {
    int result = 0;
    Body(records, "0123456789", &result);
    EXPECT_EQ(result, -1) << records.size() << " records, first offset " << records[0].offset;
    EXPECT_FALSE(BodyExists());
  }
  EXPECT_EQ(CreateUploadXmlFile({}, dir_.File("missing"), dir_.File("body")), -1);
  EXPECT_EQ(CreateUploadXmlFile({}, dir_.File("local"), dir_.File("no/such/folder/body")), -1);
}

TEST(UploadBodySize, NewBytesOnly) {
  EXPECT_EQ(GetDiffDataSize({{1, 0, 4096, 0}, {0, 4096, 10, 0}, {0, 9000, 3, 0}}), 13);
  EXPECT_EQ(GetDiffDataSize({}), 0);
}

// The emulator's reading of bodies written here: every delta of an edited file rebuilds it.
class DeltaRoundTrip : public UploadBody {
 protected:
  std::string Rebuild(const std::string& base, const std::string& edited, std::string* error) {
    support::WriteFile(dir_.File("base"), base);
    support::WriteFile(dir_.File("edited"), edited);
    EXPECT_EQ(CreateSummaryFile(dir_.File("base").c_str(), 4096, dir_.File("summary").c_str()), 1);
    std::vector<DeltaRecord> records;
    EXPECT_EQ(Diff2V(0, dir_.File("summary").c_str(), static_cast<int>(base.size()), dir_.File("edited").c_str(),
                     records, 4096), 0);
    EXPECT_EQ(CreateUploadXmlFile(records, dir_.File("edited"), dir_.File("body")), 0);
    const std::string body = support::ReadFile(dir_.File("body"));
    return emu::transfer::RebuildFromDelta(body, kMultipartBoundary, base, error).value_or("<refused>");
  }
};

TEST_F(DeltaRoundTrip, EditedFilesRebuild) {
  const std::string base = Pattern(100000, 4);
  std::string changed = base;
  changed.replace(5000, 3, "XYZ");
  std::string inserted = base;
  inserted.insert(40000, "inserted bytes");
  const std::string cases[] = {base, changed, inserted, base.substr(0, 12345), base.substr(777), "",
                               Pattern(9000, 5), base + "tail"};
  for (const std::string& edited : cases) {
    std::string error;
    EXPECT_EQ(Rebuild(base, edited, &error), edited) << edited.size() << " bytes: " << error;
  }
}

// Bodies that do not describe a file of the cloud copy are refused with a reason.
TEST(DeltaBodyReading, Refusals) {
  const std::string base = "0123456789";
  const std::string open = kDelimiter + "\r\n";
  const std::string end = kDelimiter + "--";
  const std::string cases[] = {
      "",
      open + Copy("0-3", "0-3"),                                         // no closing delimiter
      open + Copy("1-4", "0-3") + end,                                   // leaves a gap
      open + Copy("0-3", "8-11") + end,                                  // past the cloud copy
      open + Copy("0-3", "0-2") + end,                                   // lengths differ
      open + Bytes("0-4", "abc") + end,                                  // fewer bytes than named
      open + Copy("0-3", "0-3") + end + "junk",                          // bytes after the end
      open + "Range:bytes=0-3\r\nClientSrv:7\r\n\r\n" + end,             // unknown kind
      open + "no colon here\r\n\r\n" + end,                              // broken header
      open + "Range:bytes=0-3\r\nClientSrv:1\r\n\r\n<srcRange>0-3" + end,  // source not closed
  };
  for (const std::string& body : cases) {
    std::string error;
    EXPECT_FALSE(emu::transfer::RebuildFromDelta(body, kMultipartBoundary, base, &error)) << body;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_EQ(emu::transfer::RebuildFromDelta(open + Copy("0-3", "6-9") + kDelimiter + "\r\n" + Bytes("4-5", "ab") + end,
                                            kMultipartBoundary, base, &error),
            "6789ab");
}

}  // namespace
