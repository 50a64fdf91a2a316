// Scene controllers with tutorial hands. Pressing any draggable tool calls
// the active scene's controller to hide its hands; the controller of each
// scene is looked up by the scene's name in the draggable tool's table.
#pragma once

namespace game {

class HandIndicationController {
 public:
  virtual ~HandIndicationController() = default;
  // Hide every entry of the scene's HandIndications.
  virtual void Hand_IndicationMethod() = 0;
};

}  // namespace game
