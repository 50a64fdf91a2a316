// The workshop pieces that the cleaning tools set going while they are held:
// the blower's air ring, the guns' tanks, the spray's trigger lever and mist,
// and the sponge's scrubbing area. The workshop controller owns them and
// hands them out through this face, so the tools need not know the
// controller itself.
#pragma once

namespace rr {
class GameObject;
class ParticleSystem;
}  // namespace rr

namespace game {

struct GrageToolEffects {
  // The workshop of the running scene (set by its controller when its scene
  // starts, cleared when it goes). Null outside the workshop.
  static inline GrageToolEffects* current = nullptr;
  virtual ~GrageToolEffects() = default;

  virtual rr::GameObject* GetBlourRound() = 0;             // preset tween "BlourRing"
  virtual rr::GameObject* GetLiquidGunBack() = 0;          // "DustCleanIn" / "DustCleanOut"
  virtual rr::GameObject* GetWaterGunBack() = 0;           // "WaterIn" / "WaterOut"
  virtual rr::GameObject* GetSoapGunHandle() = 0;          // "WaterIn" / "WaterOut"
  virtual rr::ParticleSystem* GetSaprayParticle() = 0;     // the spray's mist
  virtual rr::GameObject* GetSoapCleanerColliderObj() = 0; // box trigger on while the sponge is held
};

}  // namespace game
