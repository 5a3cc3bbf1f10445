#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/config/ConfigParam.h"

// The service library's settings file sdkconfig.ini. The file is the configured directory
// followed directly by "sdkconfig.ini" (no separator is added), or sdkconfig.ini in the
// program folder while no directory is configured. A file in the program folder is read
// through the per-user overlay (a key set for the user wins over the shipped copy) and
// written to the per-user copy.
//
// All members are static and may be called from any thread. The configuration lock is taken
// before the platform's ini lock and nothing of the caller's is called under it.
class ORVANE_EXPORT CIConfig {
 public:
  // The process-wide record, filled from the file by the first call (a caller arriving
  // during that fill waits for it). The pointer stays valid for the life of the library and
  // may be kept: InitConfigParam updates the record in place, writing only the members whose
  // value changed, under the configuration lock, and texts without reallocating them. A
  // reader without the lock so never meets freed memory; one that races a change of a text
  // may see it partly written.
  static tagConfigParam* GetConfigParam();
  // Null re-reads the file into the process-wide record; a record is copied into it (texts
  // cut at 254 characters, as read from the file).
  static void InitConfigParam(const tagConfigParam* param);

  // Set once at set-up, before the first read: they decide the file and the client-type keys.
  static void SetConfigDir(const std::wstring& dir);
  // The program folder with its trailing '/'.
  static std::wstring GetConfigDir();
  // 0 reads "ClientType", "Channel", "VDShellExChannel"; 1 reads "OrvanemgClientType",
  // "OrvanemgChannel", "OrvanemgVDShellExChannel" into the same members; any other value
  // (-1 until set) leaves them as they are.
  static void SetUserType(int userType);
  static int GetUserType();

  // A value of the file, up to 1,023 characters; fallback when the key is missing (a key
  // with an empty value reads empty).
  static std::wstring GetConfigValue(const std::wstring& key, const std::wstring& section,
                                     const std::wstring& fallback = {});
  static void SetConfigValue(const std::wstring& value, const std::wstring& key,
                             const std::wstring& section);
  // Writes into the file, or with a file name into that file in the program folder. 0 when
  // not written: the write failed, the file name is not a plain name, or the value holds a
  // line break.
  static int UpLoadConfig(const std::wstring& section, const std::wstring& key,
                          const std::wstring& value, const std::wstring& fileName);

  // Applies a server configuration: each child of <serverinfo> is written where section
  // "ServerConfigMatchConfig" maps its name ("[file] [section] key"); <srvInfoVer> goes to
  // "srvInfoVer" of section "ServerConfigVersion". 1 when every write succeeded, else 0; the
  // result of the srvInfoVer write, when there is one, is the result.
  static int UpLoadConfigFromServer(const std::wstring& xml);
  // "ServerConfigVersion" of section "ServerConfigMatchConfig".
  static std::wstring GetConfigOfServerVer();
  // The scheme an address lacks: empty when it starts with "http://" or "https://"; else
  // by its port, "https://" when only the mapping's "UsingHttpsHeadPort" lists it, "http://"
  // otherwise.
  static std::wstring CheckHeadString(const std::wstring& address);
};
