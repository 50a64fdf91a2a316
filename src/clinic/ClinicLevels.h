// Each level's clinic registers its own controller type, its treatment
// contact rules (AccidentCollisionScript::AddRules, after the frame's
// check-up rules), its relay hooks (AnimControllerScript::AddHook) and its
// play script. RegisterClinic calls the frame's registration first, then
// these in level order. Each is defined in src/clinic/Level<N>Treatment.cpp.
#pragma once

namespace game {

void RegisterClinicLevel1();
void RegisterClinicLevel2();
void RegisterClinicLevel3();
void RegisterClinicLevel4();
void RegisterClinicLevel5();

}  // namespace game
