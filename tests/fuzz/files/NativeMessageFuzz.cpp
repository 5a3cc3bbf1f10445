// The native-messaging door of the web hand-over as a browser (and through it the web
// extension and a page) feeds it: messages of a 32-bit length and UTF-8 JSON on standard
// input, served until the input ends, each answered on standard output. The object the
// door calls is a stand-in that records what it was asked. Every answer is a frame of JSON
// with a "result"; a page's command reaches the object only after the page's origin was
// set on it (the origin check hangs on that), and one object serves one message.

#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "webplug/NativeMessage.h"

namespace {

// Objects made and commands handed over during one input.
int g_made = 0;
int g_commands = 0;

class RecordingPlug final : public IPlugInterface {
 public:
  void AddRef() override { ++refs_; }
  void Release() override {
    if (--refs_ == 0) delete this;
  }
  plat::HRESULT SetSite(const std::wstring&) override {
    hasSite_ = true;
    return plat::S_OK;
  }
  // The door keeps its origin check: a page's origin is always known there.
  plat::HRESULT SetUnknownSite() override { std::abort(); }
  plat::HRESULT WebCommandToOrvanemgr(const WebArg& login, const WebArg&, std::wstring* ret) override {
    if (!hasSite_ || used_) std::abort();
    used_ = true;
    ++g_commands;
    if (login.kind == WebArg::Kind::kString && ret != nullptr) *ret = L"0";
    return plat::S_OK;
  }
  int WaitForHandOver(plat::DWORD) override { return used_ ? 0 : -1; }
  plat::HRESULT GetVersion(std::wstring* ret) override {
    if (ret != nullptr) *ret = L"3.2.1.15 \"版本\"";
    return plat::S_OK;
  }
  plat::HRESULT InitWebPlugCallBack(WebPlugCallBackFun, void*) override { std::abort(); }
  plat::HRESULT StopService() override { std::abort(); }
  plat::HRESULT SetReturnCode(int) override { std::abort(); }
  plat::HRESULT FetchLoginText(int, std::wstring*) override { std::abort(); }
  plat::HRESULT ReportLoginDecided(int) override { std::abort(); }

 private:
  ~RecordingPlug() = default;
  int refs_ = 1;
  bool hasSite_ = false;
  bool used_ = false;
};

IPlugInterface* MakePlug() {
  ++g_made;
  return new RecordingPlug;
}

// The answers as the browser reads them: each one JSON object with a "result".
int CheckAnswers(const std::string& out) {
  int answers = 0;
  for (std::size_t pos = 0; pos < out.size(); ++answers) {
    std::uint32_t length = 0;
    if (out.size() - pos < sizeof length) std::abort();
    std::memcpy(&length, out.data() + pos, sizeof length);
    pos += sizeof length;
    if (out.size() - pos < length) std::abort();
    Json::Value answer;
    std::istringstream stream(out.substr(pos, length));
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, stream, &answer, &errors) || !answer.isObject() || !answer.isMember("result"))
      std::abort();
    pos += length;
  }
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_made = g_commands = 0;
  std::FILE* in = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (in == nullptr && size > 0) return 0;  // fmemopen takes no empty buffer on older systems
  char* outBytes = nullptr;
  std::size_t outSize = 0;
  std::FILE* out = ::open_memstream(&outBytes, &outSize);
  if (out == nullptr) std::abort();
  const int status = in != nullptr ? nativemessage::Serve(in, out, &MakePlug) : 0;
  std::fclose(out);
  if (in != nullptr) std::fclose(in);
  const std::string answers(outBytes, outSize);
  std::free(outBytes);
  if (status != 0) std::abort();
  if (CheckAnswers(answers) < g_made || g_commands > g_made) std::abort();
  return 0;
}
