/*
 * Registers the "ping" operation, which answers with service code 0 without looking at the
 * request.
 */
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/Families.h"

namespace emu {

void InstallPing(FamilyContext& context) {
  context.registry.AddXmlOperation(std::string(kServiceBasePath) + "/devapp/IPing", "ping",
                                   [](const Request&) { return ServiceReply(0); });
}

}  // namespace emu
