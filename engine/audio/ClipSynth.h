#pragma once
// The game's sounds, made in code: there are no audio files. A clip's name picks what it sounds
// like, so every name the data uses gets a fitting sound without a table to keep in step:
//
//   music_*             a looping tune of a minute or more, played by a small band (Music.h)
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
    std::vector<float> samples;  // -1..1; with two channels interleaved left, right, left, …
    int sampleRate = 44100;
    int channels = 1;
    bool music = false;  // made to loop seamlessly

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

SynthClip Synthesize(std::string_view clip, int sampleRate);
// Whether the clip takes long enough to make (the tunes: a fraction of a second) that a player
// would notice the game stop for it.
bool TakesLong(std::string_view clip);

}  // namespace zq::audio
