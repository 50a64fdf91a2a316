// The workshop's contact rules. Sits on a tool's small contact object (or on
// an ambulance part). While it overlaps a target, the rule chosen by this
// object's name and the target's tag takes the target off (blows the leaf
// away, shrinks the mud, washes the grey dust, puts soap on or wipes it off,
// wets, polishes, buffs), fills the tool's bar, and when the tool's last
// target is done hands over to the next tool or ends the washing. A part
// that touches its place takes its final look, and the last part sends the
// finished ambulance off.
#pragma once

#include "engine/behaviour.h"
#include "engine/components.h"
#include "draggable/ToolsWork.h"

namespace game {

class GrageScript;
class SoundManager;

class ToolsCollisionScript : public rr::Behaviour {
 public:
  // Second: this object is an ambulance part to drop on its place.
  ToolsWork toolswork = ToolsWork::First;

  void Describe(rr::Fields& f) override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(rr::BoxTrigger* other) override;
  void OnTriggerStay2D(rr::BoxTrigger* other) override;

  // The tool's work is done: it touches nothing more, its bar empties and
  // the tool bar comes back for the next choice.
  void Commmon_Again_ToolCallingMethod();
  // The last tool's work is done: the washing is complete.
  void Done_This_Work();

 private:
  rr::Routine Wait_Next_ToolDelay();
  rr::Routine Done_Tool_Work();

  bool PlacePart(rr::BoxTrigger* other);
  void EnterRules(rr::BoxTrigger* other);
  void StayRules(rr::BoxTrigger* other);
  // Next tool, with a sound first.
  void NextTool(const rr::AudioClip SoundManager::*sound);
  void ContactEffect(GrageScript& g, rr::BoxTrigger* other);
  // The last target of an entry rule is off: next tool, then the stars.
  void ListDone(GrageScript& g);
  // Whether both polishing lists are done (the brush's work).
  bool PolishingDone(const GrageScript& g) const;
  void FinishPolishing(GrageScript& g);
  // The rubbing tools (water, wax, buffer): one physics step's worth of
  // work on the other's picture, towards clear (r < 0) or solid (r > 0).
  // Held on the spot it works at r a second; carried across the dirt it
  // works by the way it goes, so that a pass over a small patch, or two
  // passes over a coat as wide as the ambulance, do the job. Returns the
  // new alpha.
  float Rub(rr::Image* img, float r, const rr::BoxTrigger* other) const;
  // The step is as good as done: what is left goes as the tool would have
  // taken it, and the tool hands over.
  void FinishStep(GrageScript& g);
  void CheckStep();

  // Once a tool's work has been handed on, later contacts of the same
  // physics frame change nothing.
  bool finished_ = false;
  // How far the contact moved in this physics step while a finger carried
  // its tool (a tool springing back rubs nothing), and where it was.
  float moved_ = 0;
  rr::Vec2 last_;
  bool placed_ = false;
};

}  // namespace game
