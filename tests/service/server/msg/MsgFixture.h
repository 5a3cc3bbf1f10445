#pragma once

#include <string>
#include <vector>

#include "service/DiskFixture.h"
#include "server/src/msg/IMsg.h"

// A signed-in account (DiskTest) whose message class is initialised through the account
// service, with helpers over the emulator's message service.
class MsgTest : public DiskTest {
 public:
  static constexpr char kMessagePath[] = "/lumoraApp/devapp/IMessage";
  static constexpr char kExtIntfPath[] = "/lumoraApp/extIntf/IMessage";
  static constexpr char kLumoraPath[] = "/lumoraApp/lumoraApp/devapp/IMessage";
  static constexpr char kAttachPath[] = "/lumoraApp/msgattach/";

  // The Base64 text of bytes.
  static std::wstring Base64(const std::string& bytes);
  // A content to send, its data the Base64 of bytes.
  static tagMsgCtn Content(const std::wstring& sn, const std::wstring& name, const std::string& bytes);
  // Adds a message of the account to folder with the contents; its id, empty on failure.
  static std::wstring AddMessage(const std::wstring& folder, const std::wstring& receiver, const std::wstring& title,
                                 const std::vector<tagMsgCtn>& contents = {});
  // The whole file, or "<missing>".
  static std::string ReadFile(const std::wstring& path);
  // Documents/Orvane/<account>/MMS.
  static std::string MmsFolder();
};
