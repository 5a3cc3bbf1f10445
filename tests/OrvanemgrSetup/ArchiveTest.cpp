#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <string>

#include "Archive/ArchivePath.h"
#include "Archive/ArchiveReader.h"
#include "Archive/ArchiveWriter.h"
#include "Package/TreeInstaller.h"
#include "Resource/ByteOrder.h"
#include "plat/UniqueFd.h"
#include "support/TempHome.h"

namespace {

constexpr char kCjkName[] = "皮肤 图片_100%.png";

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Reads an archive file in small chunks, as the package reads its own.
setuparchive::ChunkSource FileChunks(const std::string& path) {
  auto bytes = std::make_shared<std::string>(support::ReadFile(path));
  auto pos = std::make_shared<std::size_t>(0);
  return [bytes, pos](std::string* chunk) {
    *chunk = bytes->substr(*pos, 1000);
    *pos += chunk->size();
    return 0;
  };
}

setuparchive::ChunkSource TextChunks(std::string bytes) {
  auto done = std::make_shared<bool>(false);
  return [bytes, done](std::string* chunk) {
    *chunk = *done ? std::string() : bytes;
    *done = true;
    return 0;
  };
}

std::string Deflate(const std::string& plain) {
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
  out.resize(size);
  return out;
}

// An archive of one file record under path, with the header.
std::string ArchiveWithPath(const std::string& path) {
  std::string plain("ORVPKG01", 8);
  setupres::PutLe(plain, std::uint64_t{1});
  setupres::PutLe(plain, std::uint64_t{3});
  setupres::PutLe(plain, std::uint8_t{2});
  setupres::PutLe(plain, std::uint32_t{0644});
  setupres::PutLe(plain, static_cast<std::uint32_t>(path.size()));
  plain += path;
  setupres::PutLe(plain, std::uint64_t{3});
  plain += "bad";
  setupres::PutLe(plain, std::uint8_t{0});
  return Deflate(plain);
}

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(src_.File("UISkin").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(src_.File("UISkin/images").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(src_.File("empty").c_str(), 0755), 0);
    support::WriteFile(src_.File("Orvanemgr"), std::string(200000, 'p') + "program");
    ::chmod(src_.File("Orvanemgr").c_str(), 0755);
    support::WriteFile(src_.File("UISkin/images/") + kCjkName, "picture");
    support::WriteFile(src_.File("sdkconfig.ini"), "[SDK]\nVersion=1.0\n");
    support::WriteFile(src_.File("zero"), "");
  }
  // Installs the archive file into the folder; the reader's result.
  int Install(const setuparchive::ChunkSource& source, const std::string& folder) {
    plat::UniqueFd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    TreeInstaller tree(root.Get(), [this](const std::string& path, std::uint64_t done, std::uint64_t total) {
      progress_.push_back(path + " " + std::to_string(done) + "/" + std::to_string(total));
    });
    return setuparchive::ReadArchive(source, tree);
  }

  support::TempDir src_;
  support::TempDir dst_;
  std::vector<std::string> progress_;
};

// A tree goes through the archive whole: folders (an empty one too), CJK names, an empty
// file, modes; progress counts the bytes of the files in name order.
TEST_F(ArchiveTest, TreeRoundTrips) {
  std::string problem;
  ASSERT_EQ(setuparchive::WriteArchive(src_.Path(), src_.File("../archive.bin"), &problem), 0) << problem;
  const std::string archive = src_.File("../archive.bin");
  ASSERT_EQ(Install(FileChunks(archive), dst_.Path()), 0);
  ::unlink(archive.c_str());

  EXPECT_EQ(support::ReadFile(dst_.File("Orvanemgr")), support::ReadFile(src_.File("Orvanemgr")));
  EXPECT_EQ(ModeOf(dst_.File("Orvanemgr")), 0755u);
  EXPECT_EQ(support::ReadFile(dst_.File("UISkin/images/") + kCjkName), "picture");
  EXPECT_EQ(ModeOf(dst_.File("UISkin/images/") + kCjkName), 0644u);
  EXPECT_EQ(ModeOf(dst_.File("empty")), 040755u & 0777);
  EXPECT_EQ(support::ReadFile(dst_.File("zero")), "");
  const std::uint64_t total = 200007 + 7 + 18;
  ASSERT_EQ(progress_.size(), 4u);
  EXPECT_EQ(progress_.front(), "Orvanemgr 200007/" + std::to_string(total));
  EXPECT_EQ(progress_.back(), "zero " + std::to_string(total) + "/" + std::to_string(total));
}

// Only folders and plain files are packed: a link in the tree stops the archive.
TEST_F(ArchiveTest, LinksAreNotPacked) {
  ASSERT_EQ(::symlink("/etc/passwd", src_.File("UISkin/link").c_str()), 0);
  std::string problem;
  EXPECT_EQ(setuparchive::WriteArchive(src_.Path(), dst_.File("archive.bin"), &problem), EINVAL);
  EXPECT_EQ(problem, src_.File("UISkin/link"));
  EXPECT_NE(::access(dst_.File("archive.bin").c_str(), F_OK), 0);
}

// Paths that could leave the install folder are refused before anything is written.
TEST_F(ArchiveTest, UnsafePathsAreRefused) {
  struct Case {
    const char* path;
    bool safe;
  };
  for (const Case& c : {Case{"a/b.txt", true}, Case{"../setup-escape", false}, Case{"a/../../setup-escape", false}, Case{"/etc/x", false},
                        Case{"a//b", false}, Case{"./a", false}, Case{"a/", false}, Case{"", false},
                        Case{"..", false}, Case{"a..b/c", true}}) {
    EXPECT_EQ(setuparchive::IsSafeArchivePath(c.path), c.safe) << c.path;
    if (!c.safe && *c.path != '\0') {
      EXPECT_EQ(Install(TextChunks(ArchiveWithPath(c.path)), dst_.Path()), EBADMSG) << c.path;
    }
  }
  EXPECT_EQ(Install(TextChunks(ArchiveWithPath("ok.txt")), dst_.Path()), 0);
  EXPECT_EQ(support::ReadFile(dst_.File("ok.txt")), "bad");
  EXPECT_NE(::access(dst_.File("../setup-escape").c_str(), F_OK), 0);
}

// A cut or padded archive is damaged; what was cut off is not reported as installed.
TEST_F(ArchiveTest, CutArchiveIsDamaged) {
  std::string problem;
  const std::string archive = dst_.File("archive.bin");
  ASSERT_EQ(setuparchive::WriteArchive(src_.Path(), archive, &problem), 0);
  const std::string whole = support::ReadFile(archive);
  support::TempDir out;
  EXPECT_EQ(Install(TextChunks(whole.substr(0, whole.size() / 2)), out.Path()), EBADMSG);
  EXPECT_EQ(Install(TextChunks("not an archive at all"), out.Path()), EBADMSG);
  EXPECT_NE(::access(out.File("zero").c_str(), F_OK), 0);
}

// Installing over an earlier install replaces its files by renaming, so a program that has
// the old file open keeps reading the old bytes; a link planted in the install folder is
// never followed out of it.
TEST_F(ArchiveTest, InstallReplacesFilesAndFollowsNoLink) {
  std::string problem;
  const std::string archive = dst_.File("../archive2.bin");
  ASSERT_EQ(setuparchive::WriteArchive(src_.Path(), archive, &problem), 0);
  support::WriteFile(dst_.File("Orvanemgr"), "old program");
  plat::UniqueFd running(::open(dst_.File("Orvanemgr").c_str(), O_RDONLY));
  ASSERT_EQ(Install(FileChunks(archive), dst_.Path()), 0);
  EXPECT_EQ(support::ReadFile(dst_.File("Orvanemgr")), support::ReadFile(src_.File("Orvanemgr")));
  char old[11] = {};
  ASSERT_EQ(::pread(running.Get(), old, 11, 0), 11);
  EXPECT_EQ(std::string(old, 11), "old program");

  support::TempDir outside;
  ASSERT_EQ(::system(("rm -rf '" + dst_.File("UISkin") + "'").c_str()), 0);
  ASSERT_EQ(::symlink(outside.Path().c_str(), dst_.File("UISkin").c_str()), 0);
  const int rc = Install(FileChunks(archive), dst_.Path());
  EXPECT_TRUE(rc == ENOTDIR || rc == ELOOP) << rc;
  EXPECT_NE(::access(outside.File("images").c_str(), F_OK), 0);
  ::unlink(archive.c_str());
}

}  // namespace
