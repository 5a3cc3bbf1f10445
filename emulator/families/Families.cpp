/*
 * Runs the installers one after another on a single shared context. They return nothing, so no
 * result is checked between them, and a family whose call is absent from this list is not
 * installed from here.
 */
#include "families/Families.h"

namespace emu {

void InstallFamilies(FamilyContext& context) {
  InstallPing(context);
  InstallTestBlobs(context);
  InstallAccountCrypto(context);
  InstallPortal(context);
  InstallCentre(context);
  InstallUpgrade(context);
  InstallNotePackages(context);
  InstallSettings(context);
  InstallRegister(context);
  InstallAasAccount(context);
  InstallDisk(context);
  InstallTransfers(context);
  InstallUser(context);
  InstallOprLog(context);
  InstallOffline(context);
  InstallFeedback(context);
  InstallMessages(context);
  InstallContacts(context);
  InstallTimeline(context);
  InstallMarket(context);
  InstallPublicAccounts(context);
  InstallShares(context);
  InstallLinks(context);
  InstallWebPages(context);
}

}  // namespace emu
