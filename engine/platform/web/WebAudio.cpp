#include "engine/platform/web/WebAudio.h"

#include <emscripten.h>

#include "engine/draw/ClipSynth.h"

namespace zq {

namespace {

constexpr int kSampleRate = 44100;

EM_JS(int, zq_audio_open, (int rate), {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    const audio = { ctx: new Ctx({ sampleRate: rate }), clips: new Map(), sources: new Map() };
    const resume = () => { if (audio.ctx.state !== 'running') audio.ctx.resume().catch(() => {}); };
    for (const type of ['touchstart', 'mousedown', 'keydown'])
        window.addEventListener(type, resume, { capture: true, passive: true });
    Module.zqAudio = audio;
    return 1;
});

EM_JS(void, zq_audio_clip, (const char* name, const float* samples, int count, int rate), {
    const a = Module.zqAudio;
    const buffer = a.ctx.createBuffer(1, Math.max(count, 1), rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    a.clips.set(UTF8ToString(name), buffer);
});

EM_JS(void, zq_audio_play, (double id, const char* name, float volume, int loop, float at), {
    const a = Module.zqAudio;
    const buffer = a.clips.get(UTF8ToString(name));
    if (!buffer) return;
    const old = a.sources.get(id);
    if (old) { try { old.node.stop(); } catch (e) {} }
    const node = a.ctx.createBufferSource();
    const gain = a.ctx.createGain();
    node.buffer = buffer;
    node.loop = !!loop;
    gain.gain.value = volume;
    node.connect(gain).connect(a.ctx.destination);
    node.start(0, Math.max(0, at) % buffer.duration);
    if (id >= 0) {
        a.sources.set(id, { node, gain });
        node.onended = () => { const s = a.sources.get(id); if (s && s.node === node) a.sources.delete(id); };
    }
});

EM_JS(void, zq_audio_stop, (double id), {
    const a = Module.zqAudio, s = a.sources.get(id);
    if (!s) return;
    try { s.node.stop(); } catch (e) {}
    a.sources.delete(id);
});

EM_JS(void, zq_audio_volume, (double id, float volume), {
    const s = Module.zqAudio.sources.get(id);
    if (s) s.gain.gain.value = volume;
});

}  // namespace

WebAudio::WebAudio() : m_HasContext(zq_audio_open(kSampleRate) != 0) {}

void WebAudio::Prepare(const std::string& clip) {
    if (m_Made.count(clip)) return;
    const audio::SynthClip made = audio::Synthesize(clip, kSampleRate);
    zq_audio_clip(clip.c_str(), made.samples.data(), static_cast<int>(made.samples.size()), made.sampleRate);
    m_Made.insert(clip);
}

void WebAudio::PlaySource(SourceId id, const std::string& clip, float volume, bool loop, float startAt) {
    if (!m_HasContext) return;
    Prepare(clip);
    zq_audio_play(static_cast<double>(id), clip.c_str(), volume, loop ? 1 : 0, startAt);
}

void WebAudio::StopSource(SourceId id) {
    if (m_HasContext) zq_audio_stop(static_cast<double>(id));
}

void WebAudio::SetVolume(SourceId id, float volume) {
    if (m_HasContext) zq_audio_volume(static_cast<double>(id), volume);
}

void WebAudio::PlayOneShot(const std::string& clip, Vec3, float volume) {
    if (!m_HasContext) return;
    Prepare(clip);
    zq_audio_play(-1, clip.c_str(), volume, 0, 0);
}

}  // namespace zq
