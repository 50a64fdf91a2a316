#include "clinic/ClinicFrame.h"
#include "clinic/ClinicLevels.h"
#include "shell/GameSetup.h"

namespace game {

// The frame's check-up rules come before every level's treatment rules.
void RegisterClinic() {
  RegisterClinicFrame();
  RegisterClinicLevel1();
  RegisterClinicLevel2();
  RegisterClinicLevel3();
  RegisterClinicLevel4();
  RegisterClinicLevel5();
}

}  // namespace game
