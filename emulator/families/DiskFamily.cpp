/*
 * Plugs the cloud disk into the emulator: it prepares the store's tables, makes one service and
 * registers the XML operations and test hooks that all run on it.
 */
#include <memory>

#include "core/ServicePaths.h"
#include "families/DiskService.h"
#include "families/Families.h"

namespace emu {

void InstallDisk(FamilyContext& context) {
  disk::DiskState::AddSchema(context.store);
  // Each handler captures its own copy of this pointer, so the service lives as long as any of
  // them.
  auto service = std::make_shared<disk::DiskService>(context);
  for (const auto& list : {disk::CatalogOperations(), disk::ContentOperations(), disk::OpenContentOperations()}) {
    for (const disk::DiskOperation& operation : list) {
      const std::string path = std::string(kServiceBasePath) + "/devapp/" + operation.interface;
      // The operation is captured by value because the lists are temporaries that end with the
      // loop. Operations of one interface share a path, so the root element tells them apart.
      context.registry.AddXmlOperation(path, operation.root,
                                       [service, operation](const Request& r) { return service->Serve(r, operation); });
    }
  }
  context.registry.AddTestHook("POST", "disk-account", [service](const Request& r) { return service->AccountHook(r); });
  context.registry.AddTestHook("POST", "disk-put", [service](const Request& r) { return service->PutHook(r); });
  context.registry.AddTestHook("POST", "disk-fill", [service](const Request& r) { return service->FillHook(r); });
  context.registry.AddTestHook("POST", "disk-mkdir", [service](const Request& r) { return service->MakeFolderHook(r); });
  context.registry.AddTestHook("POST", "disk-tree", [service](const Request& r) { return service->TreeHook(r); });
  context.registry.AddTestHook("POST", "disk-quota", [service](const Request& r) { return service->QuotaHook(r); });
}

}  // namespace emu
