/*
 * Keeps a local table of busy voices and forwards changes over the link, so Playing and Uses
 * answer without a round trip. A slot is freed by Stop, FreeClip or Ended, whichever comes first.
 */
#include "engine/remote_mix.h"

namespace rr {

int RemoteMix::AddClip(const int16_t* samples, int frames) {
  if (!samples || frames <= 0) return 0;
  const int clip = nextClip_++;
  if (nextClip_ <= 0) nextClip_ = 1;
  link_.Clip(clip, samples, frames);
  return clip;
}

void RemoteMix::FreeClip(int clip) {
  if (clip <= 0) return;
  for (Voice& v : voices_)
    if (v.clip == clip) v = {};
  // No Stop goes out for the voices cleared above, so the receiver must end them itself on this
  // command.
  link_.FreeClip(clip);
}

int RemoteMix::Play(int clip, bool loop, float volume, bool spoken) {
  if (clip <= 0) return -1;
  for (Voice& v : voices_)
    if (!v.id) {
      v = {nextVoice_++, clip};
      if (nextVoice_ <= 0) nextVoice_ = 1;
      link_.Play(v.id, clip, loop, volume, spoken);
      return v.id;
    }
  return -1;
}

void RemoteMix::Stop(int voice) {
  for (Voice& v : voices_)
    if (voice > 0 && v.id == voice) {
      v = {};
      link_.Stop(voice);
    }
}

void RemoteMix::SetVolume(int voice, float volume) {
  if (Playing(voice)) link_.SetVolume(voice, volume);
}

bool RemoteMix::Playing(int voice) const {
  if (voice <= 0) return false;
  for (const Voice& v : voices_)
    if (v.id == voice) return true;
  return false;
}

bool RemoteMix::Uses(int clip) const {
  for (const Voice& v : voices_)
    if (v.id && v.clip == clip) return true;
  return false;
}

void RemoteMix::Pause(bool paused) { link_.Pause(paused); }

// Sends nothing back. Voice numbers are not slot indexes: if voice 1 stops and its slot is reused
// as voice 3, a late Ended(1) matches nothing.
void RemoteMix::Ended(int voice) {
  for (Voice& v : voices_)
    if (voice > 0 && v.id == voice) v = {};
}

}  // namespace rr
