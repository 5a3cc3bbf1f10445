/*
 * Builds hexadecimal digests and AES text on OpenSSL's EVP calls and the helpers in Hex. For the
 * password cipher, GetPasswordKeyText hashes the machine id and pass phrase into a key text, which
 * AesEcbEncryptHex can then take as its keyText. Settings are asked for on each call, and nothing
 * is kept between calls here.
 */
#include "Crypt/Crypt.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "Crypt/Hex.h"
#include "Crypt/MachineId.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kAesKeyBytes = 16;
constexpr std::size_t kAesBlockBytes = 16;
// systemd's file, then the D-Bus copy on systems without systemd.
constexpr const char* kMachineIdFiles[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// A config.ini value of section ORVANEMGR as narrow text; empty when missing.
std::string OrvaneSetting(const wchar_t* key) {
  std::wstring value;
  if (!Untils::ReadConfigIni(key, L"ORVANEMGR", value)) return {};
  return plat::ToUtf8(value);
}

// The pass phrase of sdkconfig.ini [SDK] in the program folder; empty when missing.
std::string PassPhrase() {
  std::wstring dir;
  if (!Untils::GetModuleDir(dir)) return {};
  return plat::ToUtf8(plat::IniGetString(dir + L"/sdkconfig.ini", L"SDK", L"PwdKeyPhrase"));
}

}  // namespace

std::string Md5Hex(const std::string& data) { return Md5HexCase(data, true); }

std::string AesEcbEncryptHex(const std::string& plain, const std::string& keyText) {
  // EVP takes the length as int, and the padded output, up to 16 bytes longer, must fit one too.
  if (plain.size() > static_cast<std::size_t>(INT_MAX) - kAesBlockBytes) return {};
  unsigned char key[kAesKeyBytes] = {};
  keyText.copy(reinterpret_cast<char*>(key), kAesKeyBytes);
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) != 1) return {};
  std::string cipher(plain.size() + kAesBlockBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(cipher.data());
  int written = 0;
  int last = 0;
  // Update writes the whole blocks, Final the padded rest: 20 bytes of plain text give 16 + 16 =
  // 32 bytes, or 64 characters.
  if (EVP_EncryptUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + written, &last) != 1) {
    return {};
  }
  return ToHex(out, static_cast<std::size_t>(written + last), true);
}

int GetMachineId(std::string& out) {
  for (const char* file : kMachineIdFiles) {
    // A missing or malformed file leaves out alone, so the next one can be tried.
    if (MachineIdFromFile(file, out) == 0) return 0;
  }
  return -1;
}

std::string GateIdDigest(const std::string& text) {
  const std::string inner = Md5HexCase(text, false);
  // Empty means the digest failed; going on would hash GateIDKey alone.
  if (inner.empty()) return {};
  return Md5HexCase(inner + OrvaneSetting(L"GateIDKey"), false);
}

int GetPasswordKeyText(std::string& keyText) {
  const std::string phrase = PassPhrase();
  if (phrase.empty()) return -1;
  std::string machine;
  // The result is ignored: without an id, machine stays empty and the phrase alone makes the key.
  GetMachineId(machine);
  const std::string key = Md5Hex(machine + phrase);
  if (key.empty()) return -1;
  keyText = key;
  return 0;
}
