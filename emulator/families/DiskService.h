#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "core/AccountTable.h"
#include "core/FamilyContext.h"
#include "core/Reply.h"
#include "core/Request.h"
#include "families/DiskState.h"
#include "families/DiskWire.h"

namespace emu::disk {

// What one operation's handler is given: the request, the element holding its fields, the
// signed-in account (whose disk exists by now) and what its entries' elements need.
struct DiskCall {
  const Request& request;
  pugi::xml_node fields;
  std::string account;
  WireContext wire;
};

class DiskService;

// One XML operation of the cloud disk.
struct DiskOperation {
  const char* interface;  // "ICatalog" or "IContent": the request path's last part
  const char* root;
  const char* inner;    // the element below the root that holds the fields; null: the root
  const char* account;  // the field naming the account, which must be the signed-in one
  Reply (*serve)(DiskService& service, const DiskCall& call);
};

std::vector<DiskOperation> CatalogOperations();
std::vector<DiskOperation> ContentOperations();
std::vector<DiskOperation> OpenContentOperations();

// The cloud disk family's service: checks each request's Authorization against the
// account's current token (kNotSignedIn otherwise), its body and its account field
// (kForeignAccount when it names another account; an empty one is the signed-in account),
// makes the account's disk on first use (the demo account's with the demo tree) and runs
// the operation. Handlers run on the server's workers, several at once.
class DiskService {
 public:
  explicit DiskService(FamilyContext& context);
  DiskService(const DiskService&) = delete;
  DiskService& operator=(const DiskService&) = delete;

  Reply Serve(const Request& request, const DiskOperation& operation);

  DiskState& State() { return state_; }
  AccountTable& Accounts() { return accounts_; }
  // The owner's user id; empty for an unknown account.
  std::string UserId(const std::string& account);
  // The account's disk, made on first use (the demo account's with the demo tree).
  int EnsureDisk(const std::string& account);
  // The owner's entries that have a share link or are shared with members, by id, as the
  // link and share families keep them; empty when the store cannot be read.
  std::map<std::string, int> ShareMarks(const std::string& owner);

  // Test hooks: POST disk-account?account=A&token=T makes the account (or keeps it) with
  // that service token; POST disk-put?account=A&parent=ID&name=N stores the body as a new
  // file or a new version and answers its id, version and digest as JSON; with
  // updated=yyyyMMddHHmmss the file gets that update time instead of the present one, so
  // that a listing sorted by time has a known order (400 for another form);
  // POST disk-fill?account=A&parent=ID&folders=N&files=M makes N folders "folder-0001"...
  // and M small files "file-0001.txt"... in folder ID (the root when empty) in one
  // transaction, for listings of many items (204; nothing made on failure);
  // POST disk-mkdir?account=A&parent=ID&name=N makes a folder and answers {"catalogID": ID};
  // POST disk-tree?account=A answers the account's live tree below the root as a JSON array
  // of {"path", "id", "folder"} with "size" and "digest" for files, paths of names joined
  // by "/", parents before their children;
  // POST disk-quota?account=A&bytes=N gives the account a quota of N bytes and answers
  // {"quota": N, "used": bytes of its live files}.
  Reply AccountHook(const Request& request);
  Reply PutHook(const Request& request);
  Reply FillHook(const Request& request);
  Reply MakeFolderHook(const Request& request);
  Reply TreeHook(const Request& request);
  Reply QuotaHook(const Request& request);

 private:
  // Makes the folders and files of FillHook; 0 or the first failing step's code.
  int Fill(const std::string& account, const std::string& parent, int folders, int files);

  AccountTable& accounts_;
  Store& store_;
  DiskState state_;
};

// The reply of a step's result: HTTP 500 for kStoreFailed, else <result> with the code.
Reply DiskResult(int code);
// The request's own scheme and host, for the addresses in replies.
std::string RequestBase(const Request& request);

// The demo account's tree: a few folders and files.
int SeedDemoDisk(DiskState& state, const std::string& owner);

}  // namespace emu::disk
