#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "service/TestBytes.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "toolsHelp/GZipFile.h"
#include "toolsHelp/ToolsHelp.h"

namespace {

using servicetest::RandomBytes;

class ToolsGzip : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return home_.File(name); }
  std::wstring WidePath(const std::string& name) const { return plat::FromUtf8(Path(name)); }

  // gzip -dc of a file; "<gzip failed>" when gzip refuses it.
  std::string GunzipFile(const std::string& path) {
    const support::ProgramRun result = support::RunProgram({"gzip", "-dc", path});
    return result.exitCode == 0 ? result.output : "<gzip failed>";
  }
  std::string Gunzip(const std::string& compressed) {
    support::WriteFile(Path("check.gz"), compressed);
    return GunzipFile(Path("check.gz"));
  }
  std::string Gzip(const std::string& bytes) {
    support::WriteFile(Path("plain.bin"), bytes);
    return support::RunProgram({"gzip", "-c", "-n", Path("plain.bin")}).output;
  }

  // Names in the home folder that are left-over temporary files.
  std::vector<std::string> TempFiles() {
    std::vector<plat::DirEntry> entries;
    plat::ListDir(home_.Path(), &entries);
    std::vector<std::string> temps;
    for (const plat::DirEntry& e : entries) {
      if (e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".tmp") temps.push_back(e.name);
    }
    return temps;
  }

  support::TempHome home_;
};

struct Result {
  int code;
  std::string bytes;
};

Result Compress(const std::string& in, unsigned long capacity, bool gzip) {
  std::string out(capacity, '\0');
  unsigned long length = capacity;
  const int code = CToolsHelp::gzcompress(reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                                          reinterpret_cast<unsigned char*>(out.data()), &length, gzip);
  out.resize(code == 0 ? length : 0);
  return {code, out};
}

using Inflater = int (*)(const unsigned char*, unsigned long, unsigned char*, unsigned long*);

Result Inflate(Inflater fn, const std::string& in, unsigned long capacity) {
  std::string out(capacity, '\0');
  unsigned long length = capacity;
  const int code = fn(reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                      reinterpret_cast<unsigned char*>(out.data()), &length);
  out.resize(code == 0 ? length : 0);
  return {code, out};
}

std::string ZlibWrapped(const std::string& bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  out.resize(size);
  return out;
}

// With the gzip flag the output is a gzip file whose operating-system byte is 255; without
// it, raw deflate data that only a raw inflater reads.
TEST_F(ToolsGzip, CompressWrappers) {
  const std::string plain = RandomBytes(5000, 1) + std::string(20000, 'z');
  const Result gzip = Compress(plain, 40000, true);
  ASSERT_EQ(gzip.code, 0);
  EXPECT_EQ(gzip.bytes.substr(0, 4), std::string("\x1f\x8b\x08\x00", 4));
  EXPECT_EQ(static_cast<unsigned char>(gzip.bytes[9]), 255);
  EXPECT_EQ(Gunzip(gzip.bytes), plain);

  const Result raw = Compress(plain, 40000, false);
  ASSERT_EQ(raw.code, 0);
  EXPECT_NE(raw.bytes.substr(0, 2), "\x1f\x8b");
  z_stream stream{};
  inflateInit2(&stream, -15);
  std::string back(plain.size() + 1, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.bytes.data()));
  stream.avail_in = static_cast<uInt>(raw.bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(back.data());
  stream.avail_out = static_cast<uInt>(back.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  back.resize(stream.total_out);
  inflateEnd(&stream);
  EXPECT_EQ(back, plain);
}

// Output that does not fit never passes for a result: input left over is counted, a
// stream that cannot be finished is -1; exactly enough room succeeds. Empty input is -1.
TEST_F(ToolsGzip, CompressCapacity) {
  const std::string plain = RandomBytes(100000, 2);
  const Result fits = Compress(plain, 200000, true);
  ASSERT_EQ(fits.code, 0);
  EXPECT_EQ(Compress(plain, fits.bytes.size(), true).bytes, fits.bytes);
  EXPECT_NE(Compress(plain, fits.bytes.size() - 1, true).code, 0);
  const Result small = Compress(plain, 1000, true);
  EXPECT_GT(small.code, 0);
  EXPECT_LE(small.code, 100000);
  EXPECT_EQ(Compress("", 100, true).code, -1);
}

// gzdecompress reads gzip only, httpgzdecompress gzip or zlib; raw deflate, damaged and cut
// streams fail; the inflated text must fit (exactly fitting is fine).
TEST_F(ToolsGzip, Decompress) {
  const std::string plain = RandomBytes(3000, 3) + std::string(30000, 'q');
  const std::string gzip = Gzip(plain), zlib = ZlibWrapped(plain), raw = Compress(plain, 40000, false).bytes;
  const std::tuple<Inflater, std::string, unsigned long, int> cases[] = {
      {CToolsHelp::gzdecompress, gzip, 40000, 0},
      {CToolsHelp::gzdecompress, gzip, 33000, 0},
      {CToolsHelp::gzdecompress, gzip, 32999, -1},
      {CToolsHelp::gzdecompress, zlib, 40000, -1},
      {CToolsHelp::gzdecompress, raw, 40000, -1},
      {CToolsHelp::gzdecompress, gzip.substr(0, gzip.size() - 4), 40000, -1},
      {CToolsHelp::gzdecompress, "", 40000, -1},
      {CToolsHelp::httpgzdecompress, gzip, 40000, 0},
      {CToolsHelp::httpgzdecompress, zlib, 40000, 0},
      {CToolsHelp::httpgzdecompress, zlib, 32999, -1},
      {CToolsHelp::httpgzdecompress, raw, 40000, -1},
      {CToolsHelp::httpgzdecompress, RandomBytes(100, 4), 40000, -1},
  };
  for (const auto& [fn, in, capacity, code] : cases) {
    const Result result = Inflate(fn, in, capacity);
    EXPECT_EQ(result.code, code) << in.size() << " into " << capacity;
    if (code == 0) {
      EXPECT_EQ(result.bytes, plain);
    }
  }
}

// Whole files round-trip through the system's gzip; the target is complete or absent.
TEST_F(ToolsGzip, FileFunctions) {
  const std::string plain = RandomBytes(50000, 5) + std::string(50000, '-');
  support::WriteFile(Path("a.txt"), plain);
  ASSERT_TRUE(CToolsHelp::gzcompressFile(WidePath("a.txt"), WidePath("a.txt.gz")));
  EXPECT_EQ(GunzipFile(Path("a.txt.gz")), plain);

  support::WriteFile(Path("b.gz"), Gzip(plain));
  ASSERT_TRUE(CToolsHelp::gzDecompressFile(WidePath("b.gz"), WidePath("b.txt")));
  EXPECT_EQ(support::ReadFile(Path("b.txt")), plain);
  EXPECT_TRUE(TempFiles().empty());
}

// A missing source is not created and gives false, like an empty one; a source that
// inflates beyond 30 times its size, or is not gzip, leaves no target.
TEST_F(ToolsGzip, FileFunctionFailures) {
  EXPECT_FALSE(CToolsHelp::gzcompressFile(WidePath("missing"), WidePath("out.gz")));
  EXPECT_FALSE(plat::FileExists(Path("missing")));
  EXPECT_FALSE(CToolsHelp::gzDecompressFile(WidePath("missing"), WidePath("out")));
  EXPECT_FALSE(plat::FileExists(Path("missing")));
  support::WriteFile(Path("empty"), "");
  EXPECT_FALSE(CToolsHelp::gzcompressFile(WidePath("empty"), WidePath("out.gz")));
  support::WriteFile(Path("bomb.gz"), Gzip(std::string(1 << 20, '\0')));
  EXPECT_FALSE(CToolsHelp::gzDecompressFile(WidePath("bomb.gz"), WidePath("out")));
  support::WriteFile(Path("plain.txt"), "not gzip at all");
  EXPECT_FALSE(CToolsHelp::gzDecompressFile(WidePath("plain.txt"), WidePath("out")));
  EXPECT_FALSE(plat::FileExists(Path("out.gz")));
  EXPECT_FALSE(plat::FileExists(Path("out")));
}

// CGZipFile: an empty source gives a valid gzip file of nothing; a source that does not
// compress goes in whole; an existing target is replaced.
TEST_F(ToolsGzip, ZipFileWritesCompleteArchives) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "empty.gz"},
      {RandomBytes(123457, 6), "random.gz"},
      {std::string(300000, 'L'), "replaced.gz"},
  };
  support::WriteFile(Path("replaced.gz"), "old content");
  for (const auto& [bytes, target] : cases) {
    support::WriteFile(Path("source.log"), bytes);
    CGZipFile zip(WidePath("source.log"), WidePath(target));
    EXPECT_EQ(zip.ZipFile(1), 1) << target;
    EXPECT_EQ(GunzipFile(Path(target)), bytes) << target;
  }
  EXPECT_TRUE(TempFiles().empty());
}

// Flag 0 does nothing; a missing source leaves the target as it was and no temporary file.
TEST_F(ToolsGzip, ZipFileFailuresKeepTheTarget) {
  support::WriteFile(Path("source.log"), "text");
  CGZipFile idle(WidePath("source.log"), WidePath("idle.gz"));
  EXPECT_EQ(idle.ZipFile(0), 0);
  EXPECT_FALSE(plat::FileExists(Path("idle.gz")));

  support::WriteFile(Path("kept.gz"), "old");
  CGZipFile missing(WidePath("missing.log"), WidePath("kept.gz"));
  CGZipFile copy = missing;
  EXPECT_EQ(copy.ZipFile(1), 0);
  EXPECT_EQ(support::ReadFile(Path("kept.gz")), "old");
  CGZipFile noFolder(WidePath("source.log"), WidePath("no/such/folder.gz"));
  EXPECT_EQ(noFolder.ZipFile(1), 0);
  EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
