/*
 * Turns the contents of a message reply into files on disk. BeginParseAttachment makes the folder,
 * picks a file name for each content and takes its Base64 text either from the reply's tail or
 * from a download address. One read position runs through the whole loop, so the tail's blocks go
 * in list order to the contents without an address. Both routes end in WriteBase64File, which
 * checks and decodes the text before it touches the disk.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>

#include "codec/Base64.h"
#include "http/httpx/HttpX.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/log/Log.h"
#include "server/src/msg/IMsg.h"
#include "server/src/msg/MsgAttachmentPath.h"
#include "server/src/transfer/TransferAddress.h"

namespace {

constexpr wchar_t kResultEnd[] = L"</result>";
constexpr wchar_t kBlockStart[] = L"\r\n\r\n";
constexpr wchar_t kLineEnd[] = L"\r\n";

// ShortWrite also stands for a failed close or a failed rename, so its byte count can equal the
// full size.
enum class WriteResult { Ok, NotBase64, NoBuffer, OpenFailed, ShortWrite };

struct Written {
  WriteResult result = WriteResult::Ok;
  long long written = 0;  // bytes written
  int error = 0;          // errno of a failed open
};

bool IsBase64Letter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'+' || c == L'/';
}

// Whole groups of the alphabet, "=" only as the pad of the last group; an empty text is
// the Base64 of nothing.
bool IsBase64(const std::wstring& text) {
  if (text.size() % 4 != 0) return false;
  // With "QQ==" two pads are set aside and "QQ" is checked. In "Q=I=" only the last "=" counts as
  // a pad, so the inner one fails the letter check.
  const std::size_t pads = text.ends_with(L"==") ? 2 : text.ends_with(L"=") ? 1 : 0;
  return std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(pads), IsBase64Letter);
}

// The decoded bytes of a Base64 text; false when no buffer could be had.
bool DecodeBytes(const std::wstring& base64, std::string* bytes) {
  wchar_t* buffer = nullptr;
  if (!CBase64::AllocDecodeBuffer(base64.c_str(), &buffer)) return false;
  // The buffer holds one byte per wide character. The loop goes by the returned count and not by a
  // closing zero, so zero bytes inside a picture or sound survive.
  const int count = CBase64::DecodeEx(base64.c_str(), buffer);
  bytes->resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) (*bytes)[static_cast<std::size_t>(i)] = static_cast<char>(buffer[i]);
  CBase64::FreeBuffer(buffer);
  return true;
}

// Returns how many bytes went out. A partial write is continued from where it stopped and an
// interrupted one is repeated; another error ends the loop, which the caller sees as a count below
// bytes.size().
long long WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

// For "/a.jpg" this gives "", and the "/" that the caller appends then puts the temporary file in
// the root, still beside its target.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Writes the decoded Base64 text to a temporary file beside path and renames it into place,
// replacing what was there (a symbolic link in its place is replaced, never followed).
// Nothing is written for a text that is not Base64.
Written WriteBase64File(const std::wstring& base64, const std::wstring& file) {
  Written out;
  if (!IsBase64(base64)) return {WriteResult::NotBase64};
  std::string bytes;
  if (!DecodeBytes(base64, &bytes)) return {WriteResult::NoBuffer};
  const std::string path = plat::ToUtf8(file);
  // The temporary file has to share the target's folder because rename cannot cross file systems.
  // mkostemp overwrites the six X in place, so from then on temp holds the real name that rename
  // and unlink need.
  std::string temp = FolderOf(path) + "/.attachment-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return {WriteResult::OpenFailed, 0, errno};
  out.written = WriteAll(fd, bytes);
  const bool closed = close(fd) == 0;
  // The order matters: rename runs only after a complete write and a clean close, so a failure up
  // to that point leaves the earlier file at path as it was and removes only the temporary one.
  if (out.written != static_cast<long long>(bytes.size()) || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    out.result = WriteResult::ShortWrite;
  }
  return out;
}

// The header block without its credential lines (Authorization, the session line, ...).
std::wstring WithoutCredentials(const std::wstring& header) {
  std::wstring kept;
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find(kLineEnd, start);
    // A line keeps its "\r\n", so the kept lines join up unchanged. For "A: 1\r\nB: 2" the first
    // line ends at 6 and the last, without a line end, runs to the end of the text.
    end = end == std::wstring::npos ? header.size() : end + 2;
    const std::wstring line = header.substr(start, end - start);
    if (!CTransferAddress::CarriesCredentials(line)) kept += line;
    start = end;
  }
  return kept;
}

}  // namespace

int CIMsg::BeginParseAttachment(const std::wstring& reply, tagGetUniMsgByIDRet& ret) {
  std::vector<tagMsgCtn>& contents = ret.uniMsg.ctnLst;
  if (contents.empty()) {
    QS_LOG(LOG_TRACE, "CIMsg::BeginParseAttachment", L"Not MsgAttachment");
    return 0;
  }
  std::wstring folder;
  if (CreateMsgAttachmentPath(folder, ret.uniMsg.msgID) != 1) {
    QS_LOG(LOG_ERROR, "CIMsg::BeginParseAttachment", L"CreateMsgAttachmentPath Fail ");
    return -50;
  }
  // One set serves the whole message and is passed to FileName for each content; the loop itself
  // adds nothing to it.
  std::set<std::wstring> taken;
  std::size_t pos = 0;
  for (tagMsgCtn& content : contents) {
    const std::wstring file = folder + L"/" + CMsgAttachmentPath::FileName(content.name, taken);
    // Only contents without an address move pos. If the second of three has an address, the first
    // and third take the tail's first and second blocks.
    const int result = content.url.empty() ? parseMsgAttachMent(reply, file, pos)
                                           : DownLoadMsgAttachmentByURL(content, file);
    if (result != 0) return result;
    content.localPath = file;
  }
  return 0;
}

int CIMsg::CreateMsgAttachmentPath(std::wstring& folder, const std::wstring& msgId) {
  std::string path;
  if (!CMsgAttachmentPath::MakeFolder(plat::DocumentsDir(), CAas::GetUser(), msgId, &path)) return 0;
  folder = plat::FromUtf8(path);
  return 1;
}

int CIMsg::parseMsgAttachMent(const std::wstring& reply, const std::wstring& file, std::size_t& pos) {
  const std::size_t end = reply.find(kResultEnd);
  // On the first call pos is 0 and the search starts at "</result>", so a blank line inside the
  // XML is not taken for a block. Later calls go on from pos.
  const std::size_t from = end == std::wstring::npos ? pos : std::max(end, pos);
  const std::size_t blank = reply.find(kBlockStart, from);
  if (blank == std::wstring::npos) return -1;
  // For "</result>\r\n\r\nQUJD\r\n" blank is 9, start 13 and stop 17, and pos becomes 19. The next
  // block needs a full "\r\n\r\n" from there on, since the line end after "QUJD" is already used
  // up.
  const std::size_t start = blank + 4;
  const std::size_t stop = reply.find(kLineEnd, start);
  if (stop == std::wstring::npos) return -1;
  const std::wstring base64 = reply.substr(start, stop - start);
  QS_LOG(LOG_INFO, "CIMsg::parseMsgAttachMent", L"size = %d", static_cast<int>(base64.size()));
  const Written written = WriteBase64File(base64, file);
  if (written.result == WriteResult::NotBase64) QS_LOG(LOG_ERROR, "CIMsg::parseMsgAttachMent", L"not Base64");
  if (written.result == WriteResult::ShortWrite) QS_LOG(LOG_ERROR, "CIMsg::parseMsgAttachMent", L"stWrite Fail!!!");
  // Moves on even when the file could not be written; the two earlier returns leave pos where it
  // was.
  pos = stop + 2;
  return written.result == WriteResult::Ok ? 0 : -1;
}

int CIMsg::DownLoadMsgAttachmentByURL(const tagMsgCtn& content, const std::wstring& file) {
  constexpr const char* kName = "CIMsg::DownLoadMsgAttachmentByURL";
  tagDownloadToStringParam param;
  param.strUrl = content.url;
  const std::wstring header = GetHttpHeader();
  // An address that fails the check is still fetched, with whatever header lines remain.
  param.strHeader = CTransferAddress::IsTrusted(content.url, L"") ? header : WithoutCredentials(header);
  CHttpX::DownloadToString(param);
  QS_LOG(LOG_TRACE, kName, L"DownloadToString size = %d status = %d", static_cast<int>(param.ret.strResult.size()),
         param.ret.nStatus);
  // Empty text counts as valid Base64 and would produce an empty file, so it has to be turned away
  // before WriteBase64File.
  if (param.ret.strResult.empty()) {
    QS_LOG(LOG_ERROR, kName, L"DownLoadToString Fail!!!");
    return -50;
  }
  const Written written = WriteBase64File(param.ret.strResult, file);
  switch (written.result) {
    case WriteResult::Ok:
      QS_LOG(LOG_TRACE, kName, L"Write To File OK");
      return 0;
    case WriteResult::NotBase64:
      QS_LOG(LOG_ERROR, kName, L"not Base64");
      return -50;
    case WriteResult::NoBuffer:
      QS_LOG(LOG_ERROR, kName, L"Base64DeCodeAlloc");
      return -50;
    case WriteResult::OpenFailed:
      QS_LOG(LOG_ERROR, kName, L"Fail open: error %d", written.error);
      return -50;
    case WriteResult::ShortWrite:
      break;
  }
  QS_LOG(LOG_ERROR, kName, L"Fail Write To File iWriteLen=%I64d", written.written);
  return -50;
}
