/*
 * Turns the text of a script into set-up values and a list of actions, then plays the actions on a
 * device through its callbacks. ParseScript stops at the first bad line and leaves a numbered
 * error, and Run plays nothing of a script that has one. Run hands touches, keys and service
 * settings to the device, while time and the frame count move on only through Frame. Until and
 * Expect judge the outcome by the events in m_Trace, remembering places in it as indexes. A run
 * ends with 0 when all went well, 2 when the script can't be played as written, and 3 when an
 * awaited event was not seen.
 */
#include "engine/platform/headless/ScriptPlayer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/core/Number.h"
#include "engine/scene/AssetFile.h"

namespace zq {

namespace {

// Runs of blanks count as one separator, so the original spacing is lost here; JSON, where spacing
// can matter, is taken from the line itself with After.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The finite test also turns away an infinity or a NaN that parsing let through, so the range
// checks of the callers meet ordinary numbers only.
bool ToDouble(const std::string& s, double& out) { return zq::ParseDouble(s, out) && std::isfinite(out); }

// A number of seconds of device time: finite, at least 0 and at most the script's whole day.
bool ToSeconds(const std::string& s, double& out) {
    return ToDouble(s, out) && out >= 0 && out <= ScriptPlayer::kMaxDeviceSeconds;
}

// A point of the screen in reference pixels; far off it is still a touch (it lands on nothing),
// but not beyond any screen there is.
bool ToPoint(const std::string& x, const std::string& y, Vec2& out) {
    constexpr double kFar = 1e6;
    double px = 0, py = 0;
    // Both numbers are checked before `out` is written, so a refused point leaves it as it was.
    // The limit itself passes: 1000000 is accepted, 1000001 is not.
    if (!ToDouble(x, px) || !ToDouble(y, py) || std::abs(px) > kFar || std::abs(py) > kFar) return false;
    out = {static_cast<float>(px), static_cast<float>(py)};
    return true;
}

// Digits only, over the whole word: "-1", "+1" and an empty word are refused, and so is a number
// too big for 64 bits. "12x" is refused because reading stops at the x, but `out` then already
// holds 12, so use it only on true.
bool ToWhole(const std::string& s, uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The text after the first `words` words of `line`, trimmed.
std::string After(const std::string& line, size_t words) {
    // Each round skips blanks and then one word, leaving i just behind that word. With `words` 2,
    // the line "store name  [1, 2] " gives "[1, 2]", its inner blank kept; a line with fewer words
    // gives an empty text.
    size_t i = 0;
    for (size_t w = 0; w < words; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    const size_t first = line.find_first_not_of(" \t\r\n", i);
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r\n") + 1 - first);
}

// A name a data file may have: plain, in the data dir itself, and a JSON file, so that neither
// the settings store nor anything outside the data dir can be written through a script.
bool IsDataFileName(const std::string& name) {
    // The size test has to come first: it refuses a bare ".json" and keeps size() - 5 from
    // wrapping around on a shorter name, where substr would throw.
    if (name.size() <= 5 || name[0] == '.' || name.substr(name.size() - 5) != ".json") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// The set-up line `w` (already known to be one) into `setup`; the reason when it is bad.
std::string ReadSetup(const std::vector<std::string>& w, const std::string& line, ScriptSetup& setup) {
    // An empty reason means success. Nearly every setting may be given once, and a repeat is an
    // error rather than an override, so the order of the set-up lines doesn't change the result.
    const std::string& verb = w[0];
    uint64_t n = 0;
    if (verb == "seed") {
        // The upper bound keeps the cast below from cutting the number: 4294967296 would otherwise
        // become 0.
        if (w.size() != 2 || !ToWhole(w[1], n) || n > 0xffffffffu) return "seed takes a whole number";
        if (setup.seed) return "the seed is set twice";
        setup.seed = static_cast<unsigned>(n);
    } else if (verb == "game-seed") {
        if (w.size() != 2 || !ToWhole(w[1], n)) return "game-seed takes a whole number";
        if (setup.gameSeed) return "the game seed is set twice";
        setup.gameSeed = n;
    } else if (verb == "progress") {
        if (w.size() != 2 || !ToWhole(w[1], n) || n > 15)
            return "progress takes a number of passed levels from 0 to 15";
        if (setup.progress) return "the progress is set twice";
        setup.progress = static_cast<int>(n);
    } else if (verb == "level") {
        if (w.size() != 2) return "level takes a level resource";
        // A word is never empty, so an empty level can stand for one not set yet.
        if (!setup.level.empty()) return "the level is set twice";
        setup.level = w[1];
    } else if (verb == "services") {
        Json j;
        if (std::string why; !ParseJsonValue(After(line, 1), j, why))
            return "services takes a JSON object on its line: " + why;
        if (!j.is_object()) return "services takes a JSON object on its line";
        if (setup.services) return "the services are set twice";
        setup.services = std::move(j);
    } else if (verb == "own-store") {
        // The one setting that may be repeated, since setting it again changes nothing.
        if (w.size() != 1) return "own-store takes nothing";
        setup.ownStore = true;
    } else if (verb == "store") {
        if (w.size() < 3) return "store takes a key and a value";
        Json v;
        // A value that doesn't parse becomes a JSON null, which the check below refuses with the
        // same message as a value of the wrong type; the parser's own reason is dropped.
        if (std::string why; !ParseJsonValue(After(line, 2), v, why)) v = Json();
        // The type is tested before the value is read as an integer. 2147483647 passes;
        // 2147483648, 1.5 and true do not.
        const bool whole = v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
        if (!whole && !v.is_string()) return "store takes a whole number or a JSON string (\"text\")";
        for (const auto& [key, value] : setup.store)
            if (key == w[1]) return "the stored setting " + key + " is set twice";
        setup.store.emplace_back(w[1], std::move(v));
    } else if (verb == "data-file") {
        if (w.size() < 3 || !IsDataFileName(w[1]))
            return "data-file takes a plain file name ending in .json and its JSON";
        Json j;
        if (std::string why; !ParseJsonValue(After(line, 2), j, why))
            return "data-file takes the file's JSON on its line: " + why;
        for (const auto& [name, content] : setup.dataFiles)
            if (name == w[1]) return "the data file " + name + " is set twice";
        setup.dataFiles.emplace_back(w[1], std::move(j));
    }
    // A verb without a branch above also ends here and counts as read, so a verb added to
    // IsSetupVerb needs its branch in this function too.
    return {};
}

// A line as a message quotes it: a long one (a set-up line's JSON) by its start.
std::string Shown(const std::string& line) {
    constexpr size_t kShown = 160;
    if (line.size() <= kShown) return line;
    return line.substr(0, kShown) + "... (" + std::to_string(line.size()) + " characters)";
}

bool IsSetupVerb(const std::string& verb) {
    static const char* verbs[] = {"seed",     "game-seed", "progress", "level",
                                  "services", "own-store", "store",    "data-file"};
    return std::find(std::begin(verbs), std::end(verbs), verb) != std::end(verbs);
}

// Checked while parsing, so a misspelt key stops the script before its first action is played.
// Both `key` and `press` use this list.
bool IsKeyName(const std::string& name) {
    static const char* keys[] = {"space", "return", "escape", "c", "1", "2", "3", "kp_minus", "kp_plus"};
    return std::find(std::begin(keys), std::end(keys), name) != std::end(keys);
}

// Edits (insert, delete, change, case ignored) that turn `a` into `b`.
size_t EditDistance(std::string_view a, std::string_view b) {
    // One row of the usual table is enough: after round i, row[j] is the number of edits from the
    // first i letters of `a` to the first j of `b`. It starts as the row for an empty `a`, where j
    // letters must be inserted.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The three ways are deleting a letter of `a`, inserting one of `b`, and keeping or
            // changing one. The last needs the previous row's value at j - 1, already overwritten,
            // hence `diagonal`. From "ab" to "b" the rows go 0 1, then 1 1, then 2 1: one edit.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Why a tap on `name` found nothing: a control that is not on screen now, or a name no control has.
std::string WhyNotFound(const std::string& name, const std::vector<std::string>& names) {
    // Only the part after the last slash is compared, so "Menu/Play" is looked up as "Play".
    const std::string last = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    // With no list of names to compare with, a misspelling can't be told from a hidden control, so
    // the message claims only that it is not on screen.
    if (names.empty() || std::find(names.begin(), names.end(), last) != names.end())
        return "control \"" + name + "\" is not on screen";
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string& n : names) {
        const size_t d = EditDistance(last, n);
        // Short names may differ by two edits, longer ones by a third of their length: 4 for 12
        // letters. Swapping two neighbouring letters costs two, so "Plya" still finds "Play".
        if (d <= std::max<size_t>(2, last.size() / 3)) near.push_back({d, n});
    }
    // Nearest first, and by name among equals, so the three names shown don't depend on the order
    // the device lists them in.
    std::sort(near.begin(), near.end());
    std::string why = "no control is named \"" + name + "\"";
    for (size_t i = 0; i < near.size() && i < 3; ++i) why += (i ? ", " : " (did you mean ") + near[i].second;
    return near.empty() ? why : why + "?)";
}

}  // namespace

// On an error the lines read before it stay in the result, so a caller has to check Ok() before
// using them, as Run does.
ParsedScript ParseScript(const std::string& text) {
    ParsedScript script;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // The cut comes before any word or JSON is read, so a # ends the line even inside a JSON
        // string. Without one, find gives npos and the whole line is kept.
        std::string line = raw.substr(0, raw.find('#'));
        auto w = Words(line);
        if (w.empty()) continue;
        ScriptLine l;
        l.number = number;
        // The untouched line, comment included, is what the messages of Run quote.
        l.text = raw;
        // Only records the error; each caller must return right after it.
        auto fail = [&](const std::string& why) {
            script.error = "line " + std::to_string(number) + ": " + why + ": " + Shown(raw);
        };
        const std::string& verb = w[0];
        if (IsSetupVerb(verb)) {
            // Blank lines, comments and other set-up lines add nothing to `lines`, so they may
            // stand before a set-up line.
            if (!script.lines.empty()) {
                fail("set-up lines come before the first action");
                return script;
            }
            if (const std::string why = ReadSetup(w, line, script.setup); !why.empty()) {
                fail(why);
                return script;
            }
            continue;
        }
        if (verb == "tap") {
            if (w.size() != 2) {
                fail("tap takes one control name");
                return script;
            }
            l.kind = ScriptLine::Kind::Tap;
            l.name = w[1];
        } else if (verb == "tap-at") {
            if (w.size() != 3 || !ToPoint(w[1], w[2], l.point)) {
                fail("tap-at takes two numbers (reference pixels)");
                return script;
            }
            l.kind = ScriptLine::Kind::TapAt;
        } else if (verb == "wait") {
            if (w.size() != 2 || !ToSeconds(w[1], l.seconds)) {
                fail("wait takes a number of seconds, at most a day (86400)");
                return script;
            }
            l.kind = ScriptLine::Kind::Wait;
        } else if (verb == "until" || verb == "expect") {
            if (w.size() < 2) {
                fail(verb + " takes an event name");
                return script;
            }
            l.kind = verb == "until" ? ScriptLine::Kind::Until : ScriptLine::Kind::Expect;
            l.name = w[1];
            // The time limit of an `until` without `within`; Expect doesn't look at it.
            l.seconds = 120;
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "within" && l.kind == ScriptLine::Kind::Until) {
                    // In "until shown id=3 within 5" there are five words and `within` is at index
                    // 3, so 3 + 2 meets the size. On an `expect` line the word is not special and
                    // fails below for want of an equals sign.
                    if (i + 2 != w.size() || !ToSeconds(w[i + 1], l.seconds)) {
                        fail("within takes a number of seconds up to a day (86400), last on the line");
                        return script;
                    }
                    break;
                }
                // Split at the first equals sign: "a=b=c" asks for field a with the value "b=c",
                // and "a=" for an empty value. A field without a name is refused.
                auto eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0) {
                    fail("expected field=value, got \"" + w[i] + "\"");
                    return script;
                }
                l.match[w[i].substr(0, eq)] = w[i].substr(eq + 1);
            }
        } else if (verb == "key" || verb == "press") {
            if (w.size() != 2 || !IsKeyName(w[1])) {
                fail("unknown key");
                return script;
            }
            l.kind = verb == "key" ? ScriptLine::Kind::Key : ScriptLine::Kind::Press;
            l.name = w[1];
        } else if (verb == "touch") {
            if (w.size() != 3 || !ToPoint(w[1], w[2], l.point)) {
                fail("touch takes two numbers (reference pixels)");
                return script;
            }
            l.kind = ScriptLine::Kind::Touch;
        } else if (verb == "frame") {
            if (w.size() != 2 || !ToWhole(w[1], l.frame) || l.frame > ScriptPlayer::kMaxFrames) {
                fail("frame takes a frame number, at most " + std::to_string(ScriptPlayer::kMaxFrames) + " (a day)");
                return script;
            }
            l.kind = ScriptLine::Kind::Frame;
        } else if (verb == "service") {
            // Only the number of words is checked here; whether the device knows the key and takes
            // the value shows when Run reaches the line.
            if (w.size() != 3) {
                fail("service takes a key and a value");
                return script;
            }
            l.kind = ScriptLine::Kind::Service;
            l.name = w[1];
            l.value = w[2];
        } else {
            fail("unknown action \"" + verb + "\"");
            return script;
        }
        script.lines.push_back(std::move(l));
    }
    return script;
}

// The clock and count move after the device has run its frame, so m_Frames is the number of the
// next one. Touches and keys queued before it have now had their frame, so the flag is cleared.
void ScriptPlayer::Frame() {
    m_Device.frame();
    m_DeviceTime += kFrame;
    ++m_Frames;
    m_Queued = false;
}

void ScriptPlayer::RunFor(double seconds) {
    // m_DeviceTime is a sum of many kFrame steps and may end a hair below the exact time; the
    // small margin keeps that from costing an extra frame. A wait that is no multiple of kFrame
    // runs on to the next whole frame.
    const double end = std::min(m_DeviceTime + (seconds > 0 ? seconds : 0), kMaxDeviceSeconds) - 1e-9;
    while (m_DeviceTime < end) Frame();
}

// An expect line: the event among those the previous line traced (from `previousStart`); 0 when
// seen, else 3 with the events looked at.
int ScriptPlayer::Expect(const ScriptLine& l, size_t previousStart, std::string& message) const {
    const auto& events = m_Trace.Events();
    for (size_t i = previousStart; i < events.size(); ++i)
        if (TraceRecorder::Matches(events[i], l.name, l.match)) return 0;
    std::string last;
    // At most 12 events are quoted, from the start of the previous line's.
    for (size_t i = previousStart; i < events.size() && i < previousStart + 12; ++i) last += "\n  " + events[i].dump();
    message = "line " + std::to_string(l.number) + ": not seen: " + l.text + "\nevents of the previous line:" + last;
    return 3;
}

// An until line: frames run until the event is traced after event `seen`; 0 when it is, 3 when
// the line's time runs out, 2 when it would run past a day of device time.
int ScriptPlayer::Until(const ScriptLine& l, size_t seen, std::string& message) {
    const double deadline = std::min(m_DeviceTime + l.seconds, kMaxDeviceSeconds);
    // Remembers that the day, not the line's own limit, cut the deadline. Unlike a wait, such a
    // line is not refused at once, since its event may still come in time.
    const bool pastTheDay = m_DeviceTime + l.seconds > kMaxDeviceSeconds + 1e-6;
    for (size_t from = seen;;) {
        const auto& events = m_Trace.Events();
        // Events are searched before the clock is checked, so one traced in the very last frame
        // still counts. `from` then moves past them and each is tested once.
        for (size_t i = from; i < events.size(); ++i)
            if (TraceRecorder::Matches(events[i], l.name, l.match)) return 0;
        from = events.size();
        if (m_DeviceTime >= deadline - 1e-9) {
            if (pastTheDay) {
                message =
                    "line " + std::to_string(l.number) + ": the script plays past a day of device time: " + l.text;
                return 2;
            }
            std::string last;
            // The size is compared first because it is unsigned: with 5 events, size() - 8 would
            // wrap around.
            for (size_t i = events.size() > 8 ? events.size() - 8 : 0; i < events.size(); ++i)
                last += "\n  " + events[i].dump();
            message = "line " + std::to_string(l.number) + ": ran out of time: " + l.text + "\nlast events:" + last;
            return 3;
        }
        Frame();
    }
}

int ScriptPlayer::Run(const ParsedScript& script, std::string& message) {
    if (!script.Ok()) {
        message = script.error;
        return 2;
    }
    // Events traced before the run belong to no line, so an `expect` that opens the script finds
    // nothing.
    size_t previousStart = m_Trace.Events().size();
    for (const auto& l : script.lines) {
        const size_t seen = m_Trace.Events().size();
        if (l.kind == ScriptLine::Kind::Expect) {
            if (const int status = Expect(l, previousStart, message)) return status;
            continue;  // the previous line's events stay in view for a further expect
        }
        // Set before the action plays, so that the events of its own frames are in view for the
        // `expect` lines after it.
        previousStart = seen;
        switch (l.kind) {
            case ScriptLine::Kind::Tap: {
                // A device without a findControl callback is treated as one that found nothing.
                auto rect = m_Device.findControl ? m_Device.findControl(l.name) : std::nullopt;
                if (!rect) {
                    const auto names = m_Device.controlNames ? m_Device.controlNames() : std::vector<std::string>{};
                    message = "line " + std::to_string(l.number) + ": " + WhyNotFound(l.name, names) + ": " + l.text;
                    return 2;
                }
                m_Device.touch(rect->Centre());
                Frame();
                break;
            }
            case ScriptLine::Kind::TapAt:
                m_Device.touch(l.point);
                Frame();
                break;
            case ScriptLine::Kind::Key:
                m_Device.key(l.name);
                Frame();
                break;
            case ScriptLine::Kind::Wait:
                // Checked beforehand, because RunFor would quietly stop at the end of the day. The
                // margin forgives the rounding of the summed clock when a wait ends exactly there.
                if (m_DeviceTime + l.seconds > kMaxDeviceSeconds + 1e-6) {
                    message =
                        "line " + std::to_string(l.number) + ": the script plays past a day of device time: " + l.text;
                    return 2;
                }
                RunFor(l.seconds);
                break;
            case ScriptLine::Kind::Frame:
                // The frame named is the one the next action falls into: at m_Frames 4, "frame 10"
                // runs six frames. Naming the frame that is next anyway runs none.
                if (l.frame < m_Frames) {
                    message = "line " + std::to_string(l.number) + ": frame " + std::to_string(l.frame) +
                              " has passed (frame " + std::to_string(m_Frames) + " is next): " + l.text;
                    return 2;
                }
                while (m_Frames < l.frame) Frame();
                break;
            case ScriptLine::Kind::Touch:
                // No frame is run, so touches and presses on successive lines reach the device
                // before the same frame, where `tap-at` and `key` run one each.
                m_Device.touch(l.point);
                m_Queued = true;
                break;
            case ScriptLine::Kind::Press:
                m_Device.key(l.name);
                m_Queued = true;
                break;
            case ScriptLine::Kind::Service: {
                std::string why;
                if (!m_Device.service || !m_Device.service(l.name, l.value, why)) {
                    message = "line " + std::to_string(l.number) + ": " +
                              (why.empty() ? "unknown service setting" : why) + ": " + l.text;
                    return 2;
                }
                break;
            }
            case ScriptLine::Kind::Expect: break;  // handled above
            case ScriptLine::Kind::Until:
                if (const int status = Until(l, seen, message)) return status;
                break;
        }
    }
    // Touches or presses at the end of the script have no later line to run a frame for them, so
    // they get one here.
    if (m_Queued) Frame();
    return 0;
}

}  // namespace zq
