#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

#include "engine/audio/ClipSynth.h"

namespace zq {

namespace {

constexpr int kSampleRate = 44100;

// clang-format off
EM_JS(int, zq_audio_open, (int rate), {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    // A stop eases out over 10 ms before the source ends.
    Module.zqAudioFadeOut = (s, now) => {
        s.gain.gain.cancelScheduledValues(now);
        s.gain.gain.setValueAtTime(s.gain.gain.value, now);
        s.gain.gain.linearRampToValueAtTime(0, now + 0.01);
        try { s.node.stop(now + 0.02); } catch (e) {}
    };
    const audio = { ctx: new Ctx({ sampleRate: rate }), clips: new Map(), sources: new Map() };
    const resume = () => { if (audio.ctx.state !== 'running') audio.ctx.resume().catch(() => {}); };
    for (const type of ['touchstart', 'mousedown', 'keydown'])
        window.addEventListener(type, resume, { capture: true, passive: true });
    Module.zqAudio = audio;
    return 1;
});
// clang-format on

// `count` frames of `channels` interleaved channels.
// clang-format off
EM_JS(void, zq_audio_clip, (const char* name, const float* samples, int count, int channels, int rate), {
    const a = Module.zqAudio;
    const frames = Math.max(count, 1);
    const buffer = a.ctx.createBuffer(channels, frames, rate);
    const all = HEAPF32.subarray(samples >> 2, (samples >> 2) + count * channels);
    for (let c = 0; c < channels; ++c) {
        const one = new Float32Array(frames);
        for (let i = 0; i < count; ++i) one[i] = all[i * channels + c];
        buffer.copyToChannel(one, c);
    }
    a.clips.set(UTF8ToString(name), buffer);
});
// clang-format on

// clang-format off
EM_JS(void, zq_audio_play, (double id, const char* name, float volume, int loop, float at), {
    const a = Module.zqAudio;
    const buffer = a.clips.get(UTF8ToString(name));
    if (!buffer) return;
    const now = a.ctx.currentTime;
    const old = a.sources.get(id);
    if (old) Module.zqAudioFadeOut(old, now);
    const node = a.ctx.createBufferSource();
    const gain = a.ctx.createGain();
    node.buffer = buffer;
    node.loop = !!loop;
    // Eased in over 10 ms, as the desktop mixer does.
    gain.gain.setValueAtTime(0, now);
    gain.gain.linearRampToValueAtTime(volume, now + 0.01);
    node.connect(gain).connect(a.ctx.destination);
    node.start(now, Math.max(0, at) % buffer.duration);
    if (id >= 0) {
        a.sources.set(id, { node, gain });
        node.onended = () => { const s = a.sources.get(id); if (s && s.node === node) a.sources.delete(id); };
    }
});
// clang-format on

// clang-format off
EM_JS(void, zq_audio_stop, (double id), {
    const a = Module.zqAudio, s = a.sources.get(id);
    if (!s) return;
    Module.zqAudioFadeOut(s, a.ctx.currentTime);
    a.sources.delete(id);
});
// clang-format on

// clang-format off
EM_JS(void, zq_audio_volume, (double id, float volume), {
    // A change of volume while a source sounds (the music switched off or on) fades over a third
    // of a second.
    const a = Module.zqAudio, s = a.sources.get(id);
    if (!s) return;
    const now = a.ctx.currentTime;
    s.gain.gain.cancelScheduledValues(now);
    s.gain.gain.setValueAtTime(s.gain.gain.value, now);
    s.gain.gain.linearRampToValueAtTime(volume, now + 0.33);
});
// clang-format on

}  // namespace

// Work on a tune being made, a frame: a few milliseconds, which a frame at 60 Hz can spare.
constexpr double kMakingBudget = 0.004;

WebAudio::WebAudio() : m_HasContext(zq_audio_open(kSampleRate) != 0) {}

WebAudio::~WebAudio() = default;

bool WebAudio::Ready(const std::string& clip) {
    if (m_Made.count(clip)) return true;
    if (audio::TakesLong(clip)) {
        if (!m_Making.count(clip)) m_Making.emplace(clip, std::make_unique<audio::TuneMaker>(clip, kSampleRate));
        return false;
    }
    const audio::SynthClip made = audio::Synthesize(clip, kSampleRate);
    zq_audio_clip(clip.c_str(), made.samples.data(), static_cast<int>(made.Frames()), made.channels, made.sampleRate);
    m_Made.insert(clip);
    return true;
}

void WebAudio::Prepare(const std::string& clip) {
    if (m_HasContext && !clip.empty()) Ready(clip);
}

void WebAudio::Pump() {
    if (m_Making.empty()) return;
    auto it = m_Making.begin();
    if (!it->second->Step(kMakingBudget)) return;
    const std::vector<float> samples = it->second->Take();
    zq_audio_clip(it->first.c_str(), samples.data(), static_cast<int>(samples.size() / 2), 2, kSampleRate);
    m_Made.insert(it->first);
    const std::string made = it->first;
    m_Making.erase(it);
    for (auto w = m_Waiting.begin(); w != m_Waiting.end();) {
        if (w->second.clip == made) {
            zq_audio_play(static_cast<double>(w->first), made.c_str(), w->second.volume, w->second.loop ? 1 : 0,
                          w->second.startAt);
            w = m_Waiting.erase(w);
        } else {
            ++w;
        }
    }
}

void WebAudio::PlaySource(SourceId id, const std::string& clip, float volume, bool loop, float startAt) {
    if (!m_HasContext) return;
    zq_audio_stop(static_cast<double>(id));
    m_Waiting.erase(id);
    if (!Ready(clip)) {
        m_Waiting[id] = {clip, volume, loop, startAt};
        return;
    }
    zq_audio_play(static_cast<double>(id), clip.c_str(), volume, loop ? 1 : 0, startAt);
}

void WebAudio::StopSource(SourceId id) {
    if (!m_HasContext) return;
    m_Waiting.erase(id);
    zq_audio_stop(static_cast<double>(id));
}

void WebAudio::SetVolume(SourceId id, float volume) {
    if (!m_HasContext) return;
    if (auto w = m_Waiting.find(id); w != m_Waiting.end()) w->second.volume = volume;
    zq_audio_volume(static_cast<double>(id), volume);
}

void WebAudio::PlayOneShot(const std::string& clip, Vec3, float volume) {
    if (!m_HasContext || !Ready(clip)) return;
    zq_audio_play(-1, clip.c_str(), volume, 0, 0);
}

}  // namespace zq
