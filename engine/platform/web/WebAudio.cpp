#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/ClipSynth.h"

namespace zq {

namespace {

constexpr int kSampleRate = 44100;

// clang-format off
EM_JS(int, zq_audio_open, (int rate), {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    // A stop eases out over 10 ms before the source ends (and what it has lined up never starts).
    Module.zqAudioFadeOut = (s, now) => {
        s.gain.gain.cancelScheduledValues(now);
        s.gain.gain.setValueAtTime(s.gain.gain.value, now);
        s.gain.gain.linearRampToValueAtTime(0, now + 0.01);
        for (const node of s.nodes) try { node.stop(now + 0.02); } catch (e) {}
    };
    // A source of a tune still being made plays its pieces back to back, each lined up to start
    // the moment the one before it ends; s.base is when the tune's frame 0 would have sounded.
    // A piece that comes too late for its moment (the page was held up) starts at once, and the
    // rest of the tune follows it from there.
    Module.zqAudioLineUp = (s, piece) => {
        const a = Module.zqAudio, rate = piece.buffer.sampleRate;
        const first = Math.max(piece.from, s.start);
        if (piece.from + piece.buffer.length <= first) return;
        const soonest = a.ctx.currentTime + 0.005;
        let when = s.base + first / rate;
        if (when < soonest) { s.base += soonest - when; when = soonest; }
        const node = a.ctx.createBufferSource();
        node.buffer = piece.buffer;
        node.connect(s.gain);
        node.start(when, (first - piece.from) / rate);
        s.nodes.push(node);
        node.onended = () => { const i = s.nodes.indexOf(node); if (i >= 0) s.nodes.splice(i, 1); };
    };
    // An audio buffer of `count` frames of `channels` interleaved channels from the heap.
    Module.zqAudioBuffer = (samples, count, channels, rate) => {
        const frames = Math.max(count, 1);
        const buffer = Module.zqAudio.ctx.createBuffer(channels, frames, rate);
        const all = HEAPF32.subarray(samples >> 2, (samples >> 2) + count * channels);
        for (let c = 0; c < channels; ++c) {
            const one = new Float32Array(frames);
            for (let i = 0; i < count; ++i) one[i] = all[i * channels + c];
            buffer.copyToChannel(one, c);
        }
        return buffer;
    };
    // A source's gain, eased in over 10 ms as the desktop mixer does.
    Module.zqAudioGain = (volume, now) => {
        const gain = Module.zqAudio.ctx.createGain();
        gain.gain.setValueAtTime(0, now);
        gain.gain.linearRampToValueAtTime(volume, now + 0.01);
        gain.connect(Module.zqAudio.ctx.destination);
        return gain;
    };
    const audio = { ctx: new Ctx({ sampleRate: rate }), clips: new Map(), sources: new Map(), growing: new Map() };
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
    Module.zqAudio.clips.set(UTF8ToString(name), Module.zqAudioBuffer(samples, count, channels, rate));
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
    const gain = Module.zqAudioGain(volume, now);
    node.buffer = buffer;
    node.loop = !!loop;
    node.connect(gain);
    node.start(now, Math.max(0, at) % buffer.duration);
    if (id >= 0) {
        a.sources.set(id, { nodes: [node], gain });
        node.onended = () => { const s = a.sources.get(id); if (s && s.nodes[0] === node) a.sources.delete(id); };
    }
});
// clang-format on

// A piece of a tune being made: `count` stereo frames, interleaved, from frame `from` on. Every
// source that plays the tune lines it up.
// clang-format off
EM_JS(void, zq_audio_piece, (const char* name, const float* samples, int count, double from, int rate), {
    const a = Module.zqAudio, clip = UTF8ToString(name);
    const piece = { from, buffer: Module.zqAudioBuffer(samples, count, 2, rate) };
    if (!a.growing.has(clip)) a.growing.set(clip, []);
    a.growing.get(clip).push(piece);
    for (const s of a.sources.values())
        if (s.growing === clip) Module.zqAudioLineUp(s, piece);
});
// clang-format on

// Plays a tune still being made from frame `at` on (its pieces so far, and those to come).
// clang-format off
EM_JS(void, zq_audio_play_growing, (double id, const char* name, float volume, int loop, double at), {
    const a = Module.zqAudio, clip = UTF8ToString(name);
    const pieces = a.growing.get(clip) || [];
    const now = a.ctx.currentTime;
    const old = a.sources.get(id);
    if (old) Module.zqAudioFadeOut(old, now);
    const gain = Module.zqAudioGain(volume, now);
    const rate = pieces.length ? pieces[0].buffer.sampleRate : a.ctx.sampleRate;
    const s = { nodes: [], gain, growing: clip, loop: !!loop, start: at, base: now + 0.005 - at / rate };
    a.sources.set(id, s);
    for (const piece of pieces) Module.zqAudioLineUp(s, piece);
});
// clang-format on

// The tune is made (its whole buffer given with zq_audio_clip): its sources that loop go on with
// the whole tune, looping, from the moment their last piece ends.
// clang-format off
EM_JS(void, zq_audio_finish, (const char* name), {
    const a = Module.zqAudio, clip = UTF8ToString(name);
    const buffer = a.clips.get(clip);
    a.growing.delete(clip);
    if (!buffer) return;
    for (const s of a.sources.values()) {
        if (s.growing !== clip) continue;
        s.growing = null;
        if (!s.loop) continue;
        const node = a.ctx.createBufferSource();
        node.buffer = buffer;
        node.loop = true;
        node.connect(s.gain);
        const now = a.ctx.currentTime, when = s.base + buffer.duration;
        if (when >= now) node.start(when, 0);
        else node.start(now, (now - when) % buffer.duration);
        s.nodes.push(node);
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
// A tune that a source plays is handed to the page in pieces of about a second as it is made.
constexpr size_t kPiece = kSampleRate;

WebAudio::WebAudio() : m_HasContext(zq_audio_open(kSampleRate) != 0) {}

WebAudio::~WebAudio() = default;

bool WebAudio::Ready(const std::string& clip) {
    if (m_Made.count(clip)) return true;
    if (audio::TakesLong(clip)) {
        if (!m_Making.count(clip))
            m_Making.emplace(clip, Making{std::make_unique<audio::TuneMaker>(clip, kSampleRate)});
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

void WebAudio::HandOver(const std::string& clip, Making& making) {
    const size_t made = making.tune->MadeFrames();
    if (made <= making.handed) return;
    zq_audio_piece(clip.c_str(), making.tune->Samples() + 2 * making.handed, static_cast<int>(made - making.handed),
                   static_cast<double>(making.handed), kSampleRate);
    making.handed = made;
}

bool WebAudio::Followed(const std::string& clip) const {
    for (const auto& [id, c] : m_Growing)
        if (c == clip) return true;
    return false;
}

bool WebAudio::StartWhenMade(SourceId id, const Waiting& w) {
    auto it = m_Making.find(w.clip);
    if (it == m_Making.end()) return false;
    const double length = static_cast<double>(it->second.tune->Frames());
    double at = std::max(0.0, static_cast<double>(w.startAt)) * kSampleRate;
    if (w.loop && length > 0) at = std::fmod(at, length);
    if (at >= static_cast<double>(it->second.tune->MadeFrames())) return false;
    HandOver(w.clip, it->second);
    zq_audio_play_growing(static_cast<double>(id), w.clip.c_str(), w.volume, w.loop ? 1 : 0, std::floor(at));
    m_Growing[id] = w.clip;
    return true;
}

void WebAudio::Pump() {
    if (m_Making.empty()) return;
    // A tune that something plays or waits for comes first; one only got ready for, after.
    auto it = m_Making.begin();
    for (const auto& [id, w] : m_Waiting)
        if (auto found = m_Making.find(w.clip); found != m_Making.end()) it = found;
    for (const auto& [id, clip] : m_Growing)
        if (auto found = m_Making.find(clip); found != m_Making.end()) it = found;
    const std::string name = it->first;
    Making& making = it->second;
    const bool done = making.tune->Step(kMakingBudget);
    // Pieces go to the page only once a source plays the tune: until then it keeps no copy.
    if (Followed(name) && (done || making.tune->MadeFrames() - making.handed >= kPiece)) HandOver(name, making);
    for (auto w = m_Waiting.begin(); w != m_Waiting.end();)
        w = w->second.clip == name && StartWhenMade(w->first, w->second) ? m_Waiting.erase(w) : std::next(w);
    if (!done) return;
    const std::vector<float> samples = making.tune->Take();
    zq_audio_clip(name.c_str(), samples.data(), static_cast<int>(samples.size() / 2), 2, kSampleRate);
    zq_audio_finish(name.c_str());
    m_Made.insert(name);
    m_Making.erase(it);
    std::erase_if(m_Growing, [&](const auto& g) { return g.second == name; });
}

void WebAudio::PlaySource(SourceId id, const std::string& clip, float volume, bool loop, float startAt) {
    if (!m_HasContext) return;
    zq_audio_stop(static_cast<double>(id));
    m_Waiting.erase(id);
    m_Growing.erase(id);
    if (!Ready(clip)) {
        const Waiting w{clip, volume, loop, startAt};
        if (!StartWhenMade(id, w)) m_Waiting[id] = w;
        return;
    }
    zq_audio_play(static_cast<double>(id), clip.c_str(), volume, loop ? 1 : 0, startAt);
}

void WebAudio::StopSource(SourceId id) {
    if (!m_HasContext) return;
    m_Waiting.erase(id);
    m_Growing.erase(id);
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
