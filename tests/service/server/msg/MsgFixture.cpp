/*
 * Builds test messages, submits them through CIMsg and reads saved files back, with Content
 * supplying the Base64 parts that AddMessage sends.
 */
#include "MsgFixture.h"

#include <fstream>
#include <sstream>

#include "plat/Folders.h"
#include "plat/Text.h"

std::wstring MsgTest::Base64(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::wstring out;
  // Each group of up to three bytes fills 24 bits from the top and yields four characters, so
  // "abc" gives "YWJj" and "ab" gives "YWI=".
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    // Without the unsigned cast, a byte such as 0xE4 could sign-extend and overwrite the bits of
    // the byte before it.
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

tagMsgCtn MsgTest::Content(const std::wstring& sn, const std::wstring& name, const std::string& bytes) {
  tagMsgCtn content;
  content.sn = sn;
  content.name = name;
  content.type = L"application/octet-stream";
  content.cid = L"cid-" + sn;
  content.ctn = Base64(bytes);
  return content;
}

std::wstring MsgTest::AddMessage(const std::wstring& folder, const std::wstring& receiver, const std::wstring& title,
                                 const std::vector<tagMsgCtn>& contents) {
  tagAddMsgParam param;
  param.uniMsg.usr = Account();
  param.uniMsg.snd = Account();
  param.uniMsg.rcv = receiver;
  param.uniMsg.ttl = title;
  param.uniMsg.ctlg = folder;
  param.uniMsg.mType = L"1";
  param.uniMsg.ctnLst = contents;
  param.usrType = L"1";
  tagAddMsgRet ret;
  // Any nonzero status becomes an empty id, so callers cannot see the code itself.
  return CIMsg::AddMsg(param, ret, false) == 0 ? ret.msgID : std::wstring();
}

std::string MsgTest::ReadFile(const std::wstring& path) {
  std::ifstream in(plat::ToUtf8(path), std::ios::binary);
  // The marker tells a file that cannot be opened from an empty one, which returns "".
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string MsgTest::MmsFolder() {
  return plat::DocumentsDir() + "/Orvane/" + std::string(kAccount) + "/MMS";
}
