#pragma once

#include <string>
#include <vector>

#include "core/Store.h"

// The message service's mailboxes: messages per account with their contents (kept as the
// Base64 text the client sent) and receipts, in tables msg_message, msg_content,
// msg_receipt and msg_counter. Every call is one store call or one transaction; failures are
// SQLite codes, or kMsgMissing when a named message is not the account's.
namespace emu::msg {

inline constexpr int kMsgMissing = 204039400;

struct Content {
  std::string sn;
  std::string name;
  std::string type;
  std::string cid;
  std::string data;  // Base64
};

struct Message {
  std::string id;
  std::string owner;
  std::string folder;
  std::string snd;
  std::string rcv;
  std::string ttl;
  std::string ttlType;
  std::string mType;
  std::string drct;
  std::string time;
  std::string readFlag = "0";
  std::string comment;
  std::vector<Content> contents;
};

struct Receipt {
  std::string rcv;
  std::string stat;
};

// What a listing takes: empty texts match everything.
struct Filter {
  std::string folder;
  std::string mType;
  std::string readFlag;
};

class MsgState {
 public:
  explicit MsgState(Store& store);
  static void AddSchema(Store& store);

  // Stores message (its id is given here) with its contents.
  int Add(Message& message);
  // The account's messages that pass filter, oldest first, without contents.
  int List(const std::string& owner, const Filter& filter, std::vector<Message>* out);
  // One message with its contents and receipts; kMsgMissing when it is not the owner's.
  int Get(const std::string& owner, const std::string& id, Message* message, std::vector<Receipt>* receipts);
  // The Base64 text of one content of one of the owner's messages; kMsgMissing otherwise.
  int ContentData(const std::string& owner, const std::string& id, const std::string& sn, std::string* data);

  // Edits of listed messages, all or nothing; kMsgMissing when one is not the owner's.
  int SetRead(const std::string& owner, const std::vector<std::string>& ids, const std::string& flag);
  int SetComment(const std::string& owner, const std::vector<std::string>& ids, const std::string& comment);
  int Move(const std::string& owner, const std::vector<std::string>& ids, const std::string& folder);
  int Delete(const std::string& owner, const std::vector<std::string>& ids);
  // Every message of the folders.
  int DeleteFolders(const std::string& owner, const std::vector<std::string>& folders);
  int SetReceipts(const std::string& owner, const std::string& id, const std::vector<Receipt>& receipts);

 private:
  int Check(const std::string& owner, const std::vector<std::string>& ids);
  int EachListed(const std::string& owner, const std::vector<std::string>& ids, const std::string& sql,
                 const std::string& value);
  int NextId(std::string* id);

  Store& store_;
};

}  // namespace emu::msg
