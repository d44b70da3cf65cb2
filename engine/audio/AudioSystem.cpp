/*
 * Keeps the clip lengths, the sources now playing and the one-shots still sounding, and passes
 * plays on to the back end if there is one. Sources add and remove themselves through Started and
 * Stopped; OnLateFrame then advances each by the unscaled frame time and drops those that ran out.
 * The playing list holds plain pointers it does not own, so a source must leave it before it is
 * destroyed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/AssetFile.h"

namespace zq {

AudioSystem::AudioSystem() {
    m_Playing.reserve(16);
    m_OneShots.reserve(16);
    // Clip lengths are optional data: without the file every clip plays until stopped.
    if (Engine* e = Engine::CurrentOrNull()) {
        const auto file = e->Config().assetsDir / "Audio" / "Clips.json";
        std::error_code ec;
        // A bad clip file is logged and construction goes on, with none of its lengths taken.
        if (std::filesystem::exists(file, ec))
            for (const AssetError& err : LoadClips(file, "assets/Audio/Clips.json")) Log::Error(err.ToString());
    }
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetClipLength(std::string clip, float seconds) {
    // A negative length becomes 0, which still counts as known: a non-looping source then ends at
    // its first Advance.
    m_ClipLengths[std::move(clip)] = std::max(0.0f, seconds);
}

std::optional<float> AudioSystem::ClipLength(std::string_view clip) const {
    auto it = m_ClipLengths.find(clip);
    if (it == m_ClipLengths.end()) return std::nullopt;
    return it->second;
}

std::vector<AssetError> AudioSystem::LoadClips(const std::filesystem::path& file, const std::string& fileName) {
    std::vector<AssetError> errors;
    Json json;
    if (!ReadJsonFile(file, fileName, json, errors)) return errors;
    if (!json.is_object() || !json.contains("clips") || !json["clips"].is_object())
        return {{fileName, "/clips", "expected an object of clips by name"}};
    // Lengths are gathered here first and merged only if the whole file is without errors, so one
    // bad entry leaves m_ClipLengths as it was.
    std::map<std::string, float, std::less<>> found;
    for (auto& [name, clip] : json["clips"].items()) {
        const std::string p = "/clips/" + name;
        if (!clip.is_object()) {
            errors.push_back({fileName, p, "expected an object, got " + JsonKind(clip)});
            continue;
        }
        auto length = clip.find("length");
        if (length == clip.end()) continue;  // known to the back end only
        if (!length->is_number() || length->get<float>() < 0) {
            errors.push_back(
                {fileName, p + "/length", "expected a length in seconds (0 or more), got " + length->dump()});
            continue;
        }
        found[name] = length->get<float>();
    }
    // Merged by name: a length set earlier is replaced if the file gives one and kept otherwise.
    if (errors.empty())
        for (auto& [n, l] : found) m_ClipLengths[n] = l;
    return errors;
}

void AudioSystem::PlayOneShot(const std::string& clip, Vec3 position, float volume) {
    Trace::Emit(
        "sound",
        {{"clip", clip}, {"op", "oneshot"}, {"volume", volume}, {"position", {position.x, position.y, position.z}}});
    const float length = ClipLength(clip).value_or(0);
    // An unknown length reads as 0 and is not listed, though the one-shot is still traced and
    // handed to the back end.
    if (length > 0) m_OneShots.push_back({clip, position, volume, length});
    if (m_Backend) m_Backend->PlayOneShot(clip, position, volume);
}

void AudioSystem::Prepare(const std::string& clip) {
    if (m_Backend && !clip.empty()) m_Backend->Prepare(clip);
}

void AudioSystem::Started(AudioSource& source) {
    // A source restarted while playing is already listed; it keeps its place and is not advanced
    // twice a frame.
    if (std::find(m_Playing.begin(), m_Playing.end(), &source) == m_Playing.end()) m_Playing.push_back(&source);
}

void AudioSystem::Stopped(AudioSource& source) {
    m_Playing.erase(std::remove(m_Playing.begin(), m_Playing.end(), &source), m_Playing.end());
}

void AudioSystem::OnLateFrame() {
    const float dt = Engine::Current().UnscaledFrameDuration();
    // The index moves on only when nothing was erased: after removing item 1 of 3, the former item
    // 2 sits at 1 and must still be advanced this frame.
    for (size_t i = 0; i < m_Playing.size();) {
        AudioSource& s = *m_Playing[i];
        if (s.Advance(dt, ClipLength(s.Clip()))) {
            m_Playing.erase(m_Playing.begin() + static_cast<std::ptrdiff_t>(i));
            // Advance only changes the source and traces "end", so the back end learns of the
            // ending here.
            if (m_Backend) m_Backend->StopSource(s.Id());
        } else {
            ++i;
        }
    }
    // One-shots are timed here only for the OneShots list; the back end is not told when one runs
    // out.
    for (auto& o : m_OneShots) o.remaining -= dt;
    std::erase_if(m_OneShots, [](const OneShotSound& o) { return o.remaining <= 0; });
    if (m_Backend) m_Backend->Pump();
}

}  // namespace zq
