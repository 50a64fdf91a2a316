// The small decorative and physical behaviours scenes put on their objects:
// Rotate, SegmentDistanceScale, LimitRotation and DragAndDrop.
#pragma once

namespace game {

void RegisterSmallBehaviours();

}  // namespace game
