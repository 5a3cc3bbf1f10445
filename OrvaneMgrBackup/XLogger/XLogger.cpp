/*
 * Ties a logger's life to one shared CMemWriter. Open prepares the optional configuration file,
 * asks the log server for a ring name and joins that ring; Write, Write2 and SendTrace each build
 * a Record on the stack and pass it to SendRecord. Copies share the writer with its level and
 * mode, and the last holder to close tells the server and cleans up.
 */
#include "XLogger/XLogger.h"

#include <cwchar>
#include <filesystem>

#include "XLogger/CMemWriter.h"
#include "XLogger/Connection.h"
#include "XLogger/RecordFormat.h"
#include "XLogger/XLogUtil.h"
#include "plat/Text.h"

namespace XLOGGER {

namespace {
constexpr int kUtf8CodePage = 65001;

std::wstring ModulePath() {
  std::error_code ec;
  return plat::FromUtf8(std::filesystem::read_symlink("/proc/self/exe", ec).string());
}

// Null becomes an empty string, and longer text is cut without notice.
std::wstring Bounded(const wchar_t* text, std::size_t max) {
  return text == nullptr ? std::wstring() : std::wstring(text, wcsnlen(text, max));
}
}  // namespace

XLogger::XLogger() = default;
XLogger::~XLogger() { Close(); }
XLogger::XLogger(const XLogger& other) = default;

XLogger& XLogger::operator=(const XLogger& other) {
  if (this != &other && writer_ != other.writer_) {
    // Replacing the pointer alone could drop the last reference without CloseWriter's steps, so
    // the old writer is closed first.
    Close();
    writer_ = other.writer_;
  }
  return *this;
}

int XLogger::Open(const wchar_t* baseFile, const wchar_t* section, int mode, const wchar_t* config) {
  if (writer_) return 0;
  // Built aside and stored in writer_ only at the end, so a failed Open leaves the logger closed.
  auto writer = std::make_shared<CMemWriter>();
  writer->Reset();
  writer->codePage = kUtf8CodePage;
  const std::wstring base = Bounded(baseFile, 259);
  const std::wstring part = Bounded(section, 259);
  std::wstring serverBase = base;
  if (config != nullptr) {
    // The bound of 1024 lies above the 512 at which pairs are refused, so an overlong config is
    // still seen as too long, not cut to an acceptable one.
    if (!MakeConfigFile(base, part, Bounded(config, 1024), &writer->configPath)) return 0;
    serverBase = writer->configPath;
  }
  std::wstring ring, second;
  if (LogServer().OpenLog(mode, ModulePath(), serverBase, part, &ring, &second) != 0) {
    XLOG_DIAG("从日志组件查询日志名称失败.");
    return 0;
  }
  if (!writer->Init(ring)) return 0;
  writer->ringName = ring;
  writer->secondName = second;
  writer->config = Bounded(config, 1023);
  writer->baseFile = base;
  writer->section = part;
  writer->mode = mode;
  writer->level = 0;
  writer->opened = true;
  writer_ = std::move(writer);
  return 1;
}

void XLogger::CloseWriter() {
  // Reset comes last because the steps before it still read ringName and configPath.
  CMemWriter& writer = *writer_;
  if (!writer.opened) return;
  LogServer().CloseLog(ModulePath(), writer.ringName);
  writer.Close();
  if (!writer.configPath.empty()) {
    std::error_code ec;
    std::filesystem::remove(plat::ToUtf8(writer.configPath), ec);
  }
  writer.Reset();
}

void XLogger::Close() {
  if (!writer_) return;
  // A count of 1 means no other logger holds the writer; otherwise only this logger's share is
  // given up.
  if (writer_.use_count() == 1) CloseWriter();
  writer_.reset();
}

void XLogger::SetLevel(XLogLevel level) {
  // The level lives in the shared writer, so this changes it for every copy too.
  if (writer_) writer_->level = level;
}

int XLogger::Write(const wchar_t* text, XLogLevel level, const char* file, int line) {
  if (text == nullptr || !writer_) return 0;
  // A dropped record counts as success: with the level at XLOG_WARN, an XLOG_INFO text returns 1.
  if (level < writer_->level) return 1;
  Record record;
  PutHead(&record, level);
  if (!PutWideText(&record, text, file, line)) {
    XLOG_DIAG("字符编码转换失败(UNICOUE=>CHAR):invalid character");
    return 0;
  }
  return SendRecord(*writer_, record);
}

int XLogger::Write2(const void* data, unsigned int length, XLogLevel level, const char* file, int line) {
  if (data == nullptr || !writer_) return 0;
  if (level < writer_->level) return 1;
  Record record;
  PutHead(&record, level);
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Raw records carry no source position; file and line are used only by the dump.
  if (writer_->mode != 0)
    PutRaw(&record, bytes, length);
  else
    PutHexDump(&record, bytes, length, file, line);
  return SendRecord(*writer_, record);
}

int SendTrace(XLogger& logger, const char* text, std::size_t size) {
  if (!logger.writer_) return 0;
  Record record;
  PutHead(&record, XLOG_DEBUG);
  // The null file leaves out the suffix, and size sets the length, so text needs no terminator.
  PutText(&record, std::string_view(text, size), nullptr, 0);
  return SendRecord(*logger.writer_, record);
}

}  // namespace XLOGGER
