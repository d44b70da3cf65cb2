#include "engine/platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/ClipSynth.h"
#include "engine/audio/Music.h"
#include "engine/log/Log.h"

namespace zq {

namespace {

// Headroom for several voices at once; the soft limiter takes care of the rest.
constexpr float kMaster = 0.7f;
// How fast a voice's loudness follows what it is asked for: a start or a stop is eased over 10 ms
// (too short to hear as a fade, long enough not to click); a change of volume while it sounds,
// such as the music being switched off, fades over a third of a second.
constexpr float kStartRamp = 0.01f;
constexpr float kVolumeRamp = 0.33f;

}  // namespace

struct SdlAudio::Impl {
    SDL_AudioDeviceID device = 0;
    bool startedAudio = false;
    int rate = 44100;
    int channels = 2;
    std::string driver;

    // A clip being made or made. A tune is made on a worker thread, from its start on: the source
    // that asked for it sounds as soon as its first part is made (a small part of the work), and
    // plays on through what is made meanwhile; the rest is made far faster than it plays.
    struct Slot {
        audio::SynthClip clip;                    // a short clip, made at once
        bool isTune = false;                      // or a tune, begun and made on the worker:
        std::unique_ptr<audio::TuneMaker> maker;  //   set by the worker,
        std::atomic<audio::TuneMaker*> tune{};    //   and shown to the mixer once begun
        std::atomic<bool> cancel{false};          // the game is closing: stop making it
        std::future<void> work;                   // last: waited for before the tune goes

        // Frames from the start that can be played now; 0 also for a tune not begun yet.
        size_t Made() const {
            if (!isTune) return clip.Frames();
            const audio::TuneMaker* t = tune.load(std::memory_order_acquire);
            return t ? t->MadeFrames() : 0;
        }
        // Only once something is made.
        size_t Length() const { return isTune ? tune.load()->Frames() : clip.Frames(); }
        const float* Samples() const { return isTune ? tune.load()->Samples() : clip.samples.data(); }
        int Channels() const { return isTune ? 2 : clip.channels; }
    };
    std::map<std::string, std::shared_ptr<Slot>, std::less<>> clips;

    struct Voice {
        std::shared_ptr<Slot> clip;
        SourceId id = 0;  // 0: a one-shot
        double position = 0;
        float volume = 1;
        float gain = 0;           // follows volume smoothly, so changes and starts do not click
        float ramp = kStartRamp;  // seconds for the gain to cross from 0 to 1 (or back)
        bool loop = false;
        bool stopping = false;
        bool wrapStart = false;  // the start position may lie beyond the clip's end: wrap it first
    };
    std::vector<Voice> voices;  // touched by the audio thread: lock the device around changes

    std::shared_ptr<Slot> Clip(const std::string& name) {
        auto it = clips.find(name);
        if (it != clips.end()) return it->second;
        auto slot = std::make_shared<Slot>();
        if (audio::TakesLong(name)) {
            // The task holds the slot by plain pointer: the slot waits for it when it goes (the
            // future's destructor does), and a shared one would keep both alive for ever.
            slot->isTune = true;
            slot->clip.sampleRate = rate;
            Slot* raw = slot.get();
            raw->work = std::async(std::launch::async, [raw, name, r = rate] {
                raw->maker = std::make_unique<audio::TuneMaker>(name, r);
                raw->tune.store(raw->maker.get(), std::memory_order_release);
                while (!raw->cancel.load(std::memory_order_relaxed) && !raw->maker->Step(0.05)) {
                }
            });
        } else {
            slot->clip = audio::Synthesize(name, rate);
        }
        clips.emplace(name, slot);
        return slot;
    }

    void Mix(float* out, int frames) {
        std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
        for (Voice& v : voices) {
            const Slot& clip = *v.clip;
            // A tune plays as far as it is made; a voice that catches up waits where it is.
            const size_t made = clip.Made();
            if (made == 0) {
                if (!clip.isTune) v.stopping = true;  // an empty clip
                if (v.stopping) v.gain = 0;           // stopped before it ever sounded
                continue;
            }
            const size_t length = clip.Length();
            const float* s = clip.Samples();
            const bool stereo = clip.Channels() == 2;
            const double rateRatio = static_cast<double>(clip.clip.sampleRate) / static_cast<double>(rate);
            if (v.wrapStart) {
                v.position = std::fmod(v.position * rateRatio, static_cast<double>(length));
                v.wrapStart = false;
            }
            const float step = 1.0f / (v.ramp * static_cast<float>(rate));
            for (int f = 0; f < frames; ++f) {
                const float target = v.stopping ? 0.0f : v.volume;
                if (v.gain < target) v.gain = std::min(target, v.gain + step);
                else if (v.gain > target) v.gain = std::max(target, v.gain - step);
                if (v.stopping && v.gain <= 0) break;
                size_t i = static_cast<size_t>(v.position);
                if (i >= length) {
                    if (!v.loop) {
                        v.stopping = true;
                        v.gain = 0;
                        break;
                    }
                    v.position = std::fmod(v.position, static_cast<double>(length));
                    i = static_cast<size_t>(v.position);
                }
                if (i >= made) break;
                const float g = v.gain * kMaster;
                const float left = (stereo ? s[2 * i] : s[i]) * g;
                const float right = (stereo ? s[2 * i + 1] : s[i]) * g;
                float* frame = out + static_cast<size_t>(f) * channels;
                if (channels == 1) {
                    frame[0] += 0.5f * (left + right);
                } else {
                    frame[0] += left;
                    frame[1] += right;
                }
                v.position += rateRatio;
            }
        }
        std::erase_if(voices, [](const Voice& v) { return v.stopping && v.gain <= 0; });
        for (int i = 0; i < frames * channels; ++i) {
            const float x = out[i];
            out[i] = x / (1.0f + std::fabs(x) * 0.3f);  // soft limit, never hard clipping
        }
    }

    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* impl = static_cast<Impl*>(self);
        impl->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)) / impl->channels);
    }

    struct Lock {
        SDL_AudioDeviceID d;
        explicit Lock(SDL_AudioDeviceID id) : d(id) { SDL_LockAudioDevice(d); }
        ~Lock() { SDL_UnlockAudioDevice(d); }
    };
};

SdlAudio::SdlAudio() : m(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("No sound: ") + SDL_GetError());
        return;
    }
    m->startedAudio = true;
    if (const char* d = SDL_GetCurrentAudioDriver()) m->driver = d;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Impl::Callback;
    want.userdata = m.get();
    m->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (m->device == 0) {
        Log::Info(std::string("No sound: ") + SDL_GetError());
        return;
    }
    m->rate = have.freq > 0 ? have.freq : 44100;
    m->channels = have.channels > 0 ? have.channels : 2;
    SDL_PauseAudioDevice(m->device, 0);
}

SdlAudio::~SdlAudio() {
    // The device first, so that the mixer is done with the clips; a tune still being made stops
    // at its next step, and is waited for when its slot goes.
    if (m->device) SDL_CloseAudioDevice(m->device);
    for (auto& [name, slot] : m->clips) slot->cancel.store(true, std::memory_order_relaxed);
    m->voices.clear();
    m->clips.clear();
    if (m->startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::HasDevice() const { return m->device != 0; }
const std::string& SdlAudio::DriverName() const { return m->driver; }

size_t SdlAudio::VoiceCount() const {
    if (!m->device) return 0;
    Impl::Lock lock(m->device);
    return m->voices.size();
}

void SdlAudio::PlaySource(SourceId id, const std::string& clip, float volume, bool loop, float startAt) {
    if (!m->device || clip.empty()) return;
    auto samples = m->Clip(clip);  // outside the lock: a short clip is made here
    Impl::Lock lock(m->device);
    for (auto& v : m->voices)
        if (v.id == id) v.stopping = true;
    Impl::Voice v;
    v.clip = std::move(samples);
    v.id = id;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
    // Where to start is settled once the clip exists (its length is needed to wrap a loop).
    v.position = std::max(0.0, static_cast<double>(startAt)) * m->rate;
    v.wrapStart = loop;
    m->voices.push_back(std::move(v));
}

void SdlAudio::StopSource(SourceId id) {
    if (!m->device) return;
    Impl::Lock lock(m->device);
    for (auto& v : m->voices)
        if (v.id == id) v.stopping = true;
}

void SdlAudio::SetVolume(SourceId id, float volume) {
    if (!m->device) return;
    Impl::Lock lock(m->device);
    for (auto& v : m->voices)
        if (v.id == id && !v.stopping) {
            v.volume = std::clamp(volume, 0.0f, 1.0f);
            v.ramp = kVolumeRamp;
        }
}

void SdlAudio::PlayOneShot(const std::string& clip, Vec3, float volume) {
    if (!m->device || clip.empty()) return;
    auto samples = m->Clip(clip);
    Impl::Lock lock(m->device);
    Impl::Voice v;
    v.clip = std::move(samples);
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    m->voices.push_back(std::move(v));
}

void SdlAudio::Prepare(const std::string& clip) {
    if (m->device && !clip.empty()) m->Clip(clip);
}

}  // namespace zq
