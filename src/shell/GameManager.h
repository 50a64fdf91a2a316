// The game state carried from scene to scene for the life of the process:
// the selected level and the workshop mode. Never saved.
#pragma once
#include <cstdint>

namespace game {

class GameManager {
 public:
  static GameManager& Instance() {
    static GameManager g;
    return g;
  }
  bool CamerMovement = false;
  bool Tapped = false;
  bool ForUI = false;
  bool HandlingInstrumentSounds = false;
  bool GrageSet = false;
  int32_t SelectedLevel = 0;
  int32_t RescueMakeObj = 0;
  int32_t CleanRescueMakeObj = 0;
  int32_t CharacterSelection = 0;
  bool MakingWork = false;
  bool CleaningWork = false;
  // Back to the values of a fresh process (tests).
  void Reset() { *this = GameManager(); }
};

}  // namespace game
