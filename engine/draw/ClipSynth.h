#pragma once
// The game's sounds, made in code: there are no audio files. A clip's name picks what it sounds
// like, so every name the data uses gets a fitting sound without a table to keep in step:
//
//   music_*             a looping tune (bass, chords, a melody and light drums), different per name
//   *click*, *button*   a short soft tick
//   *win*, *pass*       a rising fanfare
//   *lose*, *fail*      a falling phrase
//   *smoke*, *whoosh*   a swell of noise
//   *spark*, *pop*      a quick upward chirp
//   anything else       a short two-note chime, its notes picked from the name
//
// The same name always gives the same samples.

#include <string_view>
#include <vector>

namespace zq::audio {

struct SynthClip {
    std::vector<float> samples;  // mono, -1..1
    int sampleRate = 44100;
    bool music = false;          // made to loop seamlessly
};

SynthClip Synthesize(std::string_view clip, int sampleRate);
// Whether the clip takes long enough to make (tens of milliseconds: the tunes) that a player would
// notice the game stop for it.
bool TakesLong(std::string_view clip);

}  // namespace zq::audio
