#include "engine/behaviour.h"
#include "shell/BalloonRide.h"
#include "shell/DragAndDrop.h"
#include "shell/LimitRotation.h"
#include "shell/Rotate.h"
#include "shell/SegmentDistanceScale.h"
#include "shell/SmallBehaviours.h"

namespace game {

void RegisterSmallBehaviours() {
  rr::Registry::Add<Rotate>("Rotate");
  rr::Registry::Add<SegmentDistanceScale>("SegmentDistanceScale");
  rr::Registry::Add<LimitRotation>("LimitRotation");
  rr::Registry::Add<DragAndDrop>("DragAndDrop");
  rr::Registry::Add<BalloonRide>("BalloonRide");
}

}  // namespace game
