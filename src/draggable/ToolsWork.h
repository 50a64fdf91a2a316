// The small setting that tells the workshop's contact pieces apart: Second
// marks an ambulance part and the places where parts go; the other values
// carry no meaning of their own.
#pragma once
#include <vector>

namespace game {

enum class ToolsWork { First, Second, Thired, Forth, Fifth, Sixth, Seventh, Eighth, Ninth, Tenth, Elevn, twelve };

inline std::vector<const char*> ToolsWorkNames() {
  return {"First", "Second", "Thired", "Forth", "Fifth", "Sixth", "Seventh", "Eighth", "Ninth", "Tenth", "Elevn", "twelve"};
}

}  // namespace game
