// The disk-information requests of "/devapp/IUser": the quota of the account's disk and its
// log-in history entry, over the disk family's state.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <variant>

#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/DiskService.h"
#include "families/DiskXml.h"
#include "families/Families.h"

namespace emu {

namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// Both sizes in whole megabytes, the free one rounded down.
Reply GetDiskInfo(disk::DiskService& service, const disk::DiskCall& call) {
  std::int64_t quota = 0;
  std::int64_t used = 0;
  if (service.State().Rows().Space(call.account, &quota, &used)) return disk::DiskResult(disk::kStoreFailed);
  const std::int64_t free = std::max<std::int64_t>(quota - used, 0) / kMiB;
  return ServiceReply(0, disk::Wrap("diskInfo", disk::Element("freeDiskSize", static_cast<long long>(free)) +
                                                    disk::Element("diskSize", static_cast<long long>(quota / kMiB))));
}

// The version at the end of the client's "x-UserAgent" line ("PC|PC|system|version").
std::string ClientVersion(const Request& request) {
  const std::string agent = request.Header("x-UserAgent");
  return agent.substr(agent.rfind('|') + 1);
}

// The log-in id that the account server gave the account's last log-in; empty without one.
std::string AasLoginId(Store& store, const std::string& account) {
  std::vector<SqlRow> rows;
  if (store.Query("SELECT login_id FROM aas_session WHERE account = ?", {account}, &rows) || rows.empty()) return {};
  const std::string* id = std::get_if<std::string>(&rows[0][0]);
  return id ? *id : std::string();
}

// The entry of the current session. Time, proxy, MAC and status text are not known here and
// left out, as the service leaves out what it does not hold.
Reply GetLoginLog(disk::DiskService& service, const disk::DiskCall& call) {
  const std::string loginId = AasLoginId(service.State().Rows().Raw(), call.account);
  std::string log = disk::Element("usr", call.account) + disk::Element("userID", call.wire.userId) +
                    disk::Element("loginType", disk::ChildText(call.fields, "type")) +
                    disk::Element("clientType", "PC") + disk::Element("clientIP", call.request.peer) +
                    disk::Element("clientVersion", ClientVersion(call.request));
  if (!loginId.empty()) log += disk::Element("aasLoginID", loginId);
  return ServiceReply(0, disk::Wrap("loginLog", log + disk::Element("status", "1")));
}

}  // namespace

void InstallUser(FamilyContext& context) {
  auto service = std::make_shared<disk::DiskService>(context);
  const std::string path = std::string(kServiceBasePath) + "/devapp/IUser";
  for (const disk::DiskOperation& operation : {disk::DiskOperation{"IUser", "getDiskInfo", nullptr, "MSISDN", &GetDiskInfo},
                                               disk::DiskOperation{"IUser", "getLoginLog", nullptr, "user", &GetLoginLog}}) {
    context.registry.AddXmlOperation(path, operation.root,
                                     [service, operation](const Request& r) { return service->Serve(r, operation); });
  }
}

}  // namespace emu
