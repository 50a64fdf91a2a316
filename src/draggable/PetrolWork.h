// Which fuel-station job an object belongs to. The nozzle and the tank
// opening it goes into are both marked First.
#pragma once
#include <cstdint>

namespace game {

enum class PetrolWork : int32_t { First = 0, Second = 1, Thired = 2, Forth = 3 };

}  // namespace game
