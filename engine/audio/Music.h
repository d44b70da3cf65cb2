#pragma once
// The background tunes, composed and played in code: each name picks a tune (tempo, key, chords,
// arrangement and a melody grown from a motif), played by a small band of synthesised instruments
// (electric piano, plucked strings, a pad, bass, flute, marimba and soft drums) in a little room.
//
// A tune is a stereo loop of a minute or more. It loops without a seam: notes that ring past the
// end sound on at the start, and the room's echo at the start is the one the end leaves. Every
// note rises and falls on a smooth envelope, so nothing clicks. The same name always gives the
// same samples; names without a tune of their own get one of the tunes below.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace zq::audio {

// Interleaved stereo samples (left, right, left, …), -1..1, at `sampleRate`.
std::vector<float> ComposeTune(std::string_view name, int sampleRate);

// The same, made a little at a time (a tune takes about a second of work on a desktop and several
// on a phone), for a host that has no thread to spare: Step works for about `budgetSeconds` and
// says whether the tune is finished; Take then hands it over.
//
// The tune is made from its start on, and what is made of it can be played at once: once
// MadeFrames() is above 0, Samples() holds the whole tune (Frames() frames, interleaved stereo),
// of which the first MadeFrames() are final. A tune can so start to play a small part of the way into its
// making; the rest is made many times faster than it plays. MadeFrames and Samples may be read
// on another thread while Step runs on one.
class TuneMaker {
public:
    TuneMaker(std::string_view name, int sampleRate);
    ~TuneMaker();
    TuneMaker(const TuneMaker&) = delete;
    TuneMaker& operator=(const TuneMaker&) = delete;

    bool Step(double budgetSeconds);
    bool Done() const;
    size_t Frames() const;
    size_t MadeFrames() const;
    const float* Samples() const;  // once something is made, until Take
    std::vector<float> Take();

private:
    struct Work;
    std::unique_ptr<Work> m;
};

// The names of the composed tunes, in order.
const std::vector<std::string_view>& TuneNames();

}  // namespace zq::audio
