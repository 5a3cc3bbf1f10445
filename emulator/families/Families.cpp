#include "families/Families.h"

namespace emu {

void InstallFamilies(FamilyContext& context) {
  InstallPing(context);
}

}  // namespace emu
