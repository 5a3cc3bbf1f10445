/*
 * Holds the common entry steps of the signed share operations: it checks the session, parses the
 * body, settles the account and makes sure its disk exists before the handler runs, and it turns
 * page texts into bounds.
 */
#include "families/SharedCall.h"

#include <cstdlib>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "families/DiskCodes.h"
#include "families/DiskXml.h"
#include "families/FullIds.h"

namespace emu::shared {

Reply ServeSigned(disk::DiskService& disk, const Request& request, const char* inner, const char* accountField,
                  const std::function<Reply(const SignedCall&)>& serve) {
  std::optional<Session> session = Authenticate(request, disk.Accounts());
  if (!session || session->form != AuthForm::Service) return ServiceReply(disk::kNotSignedIn);
  disk::RequestBody body;
  if (!body.Load(request.body)) return ServiceReply(disk::kBadRequest);
  // fields points into body, so it is valid only until this function returns.
  pugi::xml_node fields = body.Node(inner);
  if (!fields) return ServiceReply(disk::kBadRequest);
  disk::ReadFullIds(fields, session->account.userId);
  const std::string& account = session->account.account;
  const std::string named = accountField ? disk::ChildText(fields, accountField) : std::string();
  if (!named.empty() && named != account) return ServiceReply(disk::kForeignAccount);
  if (int rc = disk.EnsureDisk(account)) return disk::DiskResult(rc);
  return serve({request, fields, account, {disk::RequestBase(request), session->account.userId}});
}

Page PageOf(const std::string& first, const std::string& last) {
  const long long from = std::atoll(first.c_str());
  const long long to = std::atoll(last.c_str());
  // Texts without a number read as 0, so empty ranges give first 1 and last 0, while "0" and "20"
  // give 1 and 20.
  return {from > 1 ? static_cast<std::size_t>(from) : 1, to > 0 ? static_cast<std::size_t>(to) : 0};
}

}  // namespace emu::shared
