#include "families/Families.h"

namespace emu {

void InstallFamilies(FamilyContext& context) {
  InstallPing(context);
  InstallTestBlobs(context);
  InstallAccountCrypto(context);
  InstallAasAccount(context);
}

}  // namespace emu
