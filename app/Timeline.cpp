/*
 * Turns the trace of a played run, a text file with one JSON object to a line, into a single HTML
 * page that draws the run as a timeline. The command reads its arguments, then loads the trace
 * through a filter that keeps well-formed events and counts the rest, then fills a page template
 * with the events and the option cards they mention, and writes it out. The filter comes before
 * the page on purpose: both the C++ that gathers cards and the script in the page use an event's
 * fields without testing them again. Errors and warnings travel back as strings, and the command
 * alone prints them.
 */
#include "app/Timeline.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/Headless.h"
#include "app/ToolPage.h"
#include "engine/scene/AssetFile.h"

namespace app {

namespace {

// The page: its data goes where @DATA@ stands, its title where @TITLE@ does. The script lays
// the events out in lanes and draws them as one SVG, again on every zoom.
constexpr const char* kPage = R"PAGE(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<title>@TITLE@ - timeline</title>
<style>
  body { margin: 0; font: 13px/1.4 "DejaVu Sans", sans-serif; color: #1d2433; background: #f6f4ef; }
  header { padding: 10px 16px 6px; }
  h1 { font-size: 18px; margin: 0 0 2px; }
  .summary { margin: 0; color: #4a5366; }
  .bar-tools { margin: 6px 0 0; display: flex; gap: 6px; align-items: center; flex-wrap: wrap; }
  button { font: inherit; padding: 1px 9px; border: 1px solid #9aa3b5; border-radius: 4px; background: #fff; cursor: pointer; }
  .legend { color: #4a5366; font-size: 12px; margin-left: 10px; }
  .legend svg { vertical-align: middle; }
  #timeline { display: flex; border-top: 1px solid #c9cdd6; }
  #labels { flex: 0 0 150px; background: #ebe8e0; border-right: 1px solid #c9cdd6; }
  .lane-label { box-sizing: border-box; padding: 4px 8px; border-bottom: 1px solid #d6d2c8; overflow: hidden;
                white-space: nowrap; text-overflow: ellipsis; font-weight: bold; }
  .lane-label small { display: block; font-weight: normal; color: #6a7184; }
  #scroller { flex: 1 1 auto; overflow-x: auto; }
  #tip { position: fixed; z-index: 2; max-width: 440px; background: #fffef8; border: 1px solid #8d7f5a; border-radius: 5px;
         padding: 6px 9px; box-shadow: 0 2px 8px #0003; pointer-events: none; font-size: 12px; }
  #tip table { border-collapse: collapse; }
  #tip td { padding: 0 8px 0 0; vertical-align: top; }
  #tip td:first-child { color: #6a7184; }
  #tip .sep { border-top: 1px solid #ddd; margin: 4px 0; }
  svg text { font-family: "DejaVu Sans", sans-serif; }
  .lane-bg { fill: #fbfaf7; } .lane-bg.odd { fill: #f3f1ea; }
  .axis line { stroke: #b9b4a6; } .axis text { font-size: 10px; fill: #5d6475; }
  .level-mark line { stroke: #1d2433; stroke-width: 2; } .level-mark text { font-size: 11px; font-weight: bold; fill: #1d2433; }
  .situation rect { fill: #4a7bd0; fill-opacity: 0.08; stroke: #4a7bd0; stroke-opacity: 0.5; }
  .situation.right rect { fill: #2f9e5b; stroke: #2f9e5b; } .situation.wrong rect { fill: #d0453a; stroke: #d0453a; }
  .situation text { font-size: 11px; font-weight: bold; fill: #2c3e63; }
  .state rect { stroke: #0003; } .state text, .walk text, .popup text, .advert text { font-size: 10px; fill: #1d2433; }
  .walk rect { fill: #f2c14e; stroke: #a07818; }
  .popup rect { fill: #c7b8f0; stroke: #6d55b5; } .popup.win rect { fill: #a8e0b5; stroke: #2f8a4a; }
  .popup.lose rect { fill: #f3b2aa; stroke: #b1453a; } .popup.rescue rect { fill: #ffd9a1; stroke: #c07a12; }
  .advert rect { fill: #9fd3e8; stroke: #2f7b99; }
  .mark text { font-size: 10px; fill: #3b4254; }
  .trigger path { fill: #d0453a; } .bool circle { fill: #fff; stroke: #2f6fb5; stroke-width: 1.5; } .bool.on circle { fill: #2f6fb5; }
  .skin rect { fill: #a05ac8; } .camera path { fill: #2f7b99; } .touch path { fill: #1d2433; }
  .result.right circle { fill: #2f9e5b; } .result.wrong circle { fill: #d0453a; } .result text.sign { fill: #fff; font-size: 11px; font-weight: bold; }
  .service circle { fill: #8a8f9c; } .ad circle { fill: #2f7b99; } .text circle { fill: #c9a227; }
  .card rect { stroke-width: 1.5; } .card text { fill: #1d2433; } .card .caption { font-size: 9px; }
  .hovered { filter: drop-shadow(0 0 3px #000a); }
</style>
</head>
<body>
<header>
  <h1>Timeline of @TITLE@</h1>
  <p class="summary" id="summary"></p>
  <div class="bar-tools">
    <button id="zoom-out" title="zoom out">&minus;</button><button id="zoom-in" title="zoom in">+</button>
    <button id="zoom-fit" title="the whole run in the window">fit</button>
    <span id="scale"></span>
    <span class="legend">
      <svg width="10" height="10"><path d="M5 0L10 5L5 10L0 5Z" fill="#d0453a"/></svg> trigger
      <svg width="10" height="10"><circle cx="5" cy="5" r="4" fill="#2f6fb5"/></svg> boolean on (open: off)
      <svg width="10" height="10"><rect width="10" height="10" fill="#a05ac8"/></svg> skin
      <svg width="18" height="10"><rect width="18" height="10" fill="#f2c14e" stroke="#a07818"/></svg> walk
      · bars over the top of an actor's lane are its animator states · shaded columns are situations, from the
      options to their result (green right, red wrong) · time is play time: the game's frames at sixty a second
      (the game stands while an advert covers it) · hover any event for its fields
    </span>
  </div>
</header>
<div id="timeline"><div id="labels"></div><div id="scroller"><svg id="chart" xmlns="http://www.w3.org/2000/svg"></svg></div></div>
<div id="tip" hidden></div>
<script type="application/json" id="data">@DATA@</script>
<script>
"use strict";
const data = JSON.parse(document.getElementById("data").textContent);
const events = data.events, cards = data.cards;
const FPS = 60;
const at = e => (e.frame || 0) / FPS;
const esc = s => String(s).replace(/[&<>"]/g, c => ({"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"}[c]));

// ---- lanes: what each event becomes ----------------------------------------------------------
const fixed = {
  interface: {key: "interface", title: "Interface", note: "options, taps, results, popups", height: 116, items: []},
  camera: {key: "camera", title: "Camera", note: "moves and its states", height: 48, items: []},
  adverts: {key: "adverts", title: "Adverts", note: "requests and what showed", height: 48, items: []},
  services: {key: "services", title: "Store and services", note: "settings, analytics, sounds, log", height: 40, items: []},
};
const actors = new Map();
function actor(name) {
  if (/camera/i.test(name)) return fixed.camera;
  if (!actors.has(name)) actors.set(name, {key: "actor:" + name, title: name, note: "", height: 56, items: []});
  return actors.get(name);
}
const open = new Map();
const marks = [], situations = [];
function bar(key, lane, cls, label, i) {
  close(key, i);
  const b = {bar: true, cls, label, x0: at(events[i]), x1: null, i, j: null};
  lane.items.push(b);
  open.set(key, b);
}
function close(key, i) {
  const b = open.get(key);
  if (!b) return;
  b.x1 = at(events[i]);
  b.j = i;
  open.delete(key);
}
const mark = (lane, cls, label, i) => lane.items.push({cls, label, x0: at(events[i]), i});
let band = null;
function endSituation(i, correct) {
  if (!band) return;
  band.x1 = at(events[i]);
  band.j = i;
  if (correct !== undefined) band.correct = correct;
  band = null;
}

events.forEach((e, i) => {
  switch (e.event) {
    case "state": bar("state:" + e.object, actor(e.object), "state", e.name, i); break;
    case "walk":
      if (e.op === "start") bar("walk:" + e.object, actor(e.object), "walk", e.anim || "walk", i);
      else close("walk:" + e.object, i);
      break;
    case "trigger": mark(actor(e.object), "trigger", e.name, i); break;
    case "bool": mark(actor(e.object), "bool" + (e.value ? " on" : ""), e.name + (e.value ? " on" : " off"), i); break;
    case "skin": mark(actor(e.object), "skin", "skin " + e.name, i); break;
    case "level.built":
      endSituation(i);
      marks.push({label: "Level " + e.level, x0: at(e), i});
      break;
    case "level.unplayable": marks.push({label: "Level " + e.level + " not playable", x0: at(e), i}); break;
    case "options.shown":
      endSituation(i);
      fixed.interface.items.push({cls: "options", x0: at(e), sprites: Array.isArray(e.sprites) ? e.sprites : [], i});
      band = {level: e.level, situation: e.situation, x0: at(e), x1: null, i, j: null};
      situations.push(band);
      break;
    case "option.tapped": mark(fixed.interface, "touch", "Option " + e.option, i); break;
    case "result":
      mark(fixed.interface, "result " + (e.correct ? "right" : "wrong"), (e.correct ? "right: " : "wrong: ") + "option " + e.option, i);
      endSituation(i, !!e.correct);
      break;
    case "popup":
      if (e.shown) bar("popup:" + e.name, fixed.interface, "popup " + e.name, e.name, i);
      else close("popup:" + e.name, i);
      break;
    case "tap": if (!/^Option\d$/.test(e.control || "")) mark(fixed.interface, "touch", e.control || "the screen", i); break;
    case "click": break;  // the control a tap above pressed
    case "text": mark(fixed.interface, "text", (e.control ? e.control + ": " : "") + e.text, i); break;
    case "camera": {
      const what = e.op === "follow" ? (e.active ? "follows" : "stops following")
                 : e.op + ("x" in e ? " " + e.x : "") + ("y" in e ? ", " + e.y : "");
      mark(fixed.camera, "camera", what, i);
      break;
    }
    default:
      if (e.event === "ad") {
        if (e.op === "opened") bar("ad:" + e.format, fixed.adverts, "advert", e.format + " on screen", i);
        else if (e.op === "closed") close("ad:" + e.format, i);
        mark(fixed.adverts, "ad", e.format + " " + e.op, i);
      } else if (e.event.startsWith("ad.")) {
        mark(fixed.adverts, "ad", e.event, i);
      } else {
        const what = e.key || e.name || e.op || e.clip || e.text || "";
        mark(fixed.services, "service", e.event + (what ? " " + what : ""), i);
      }
  }
});
const last = events.length - 1;
const end = Math.max(1, last >= 0 ? at(events[last]) : 0);
for (const b of open.values()) { b.x1 = end; b.j = null; }
if (band) band.x1 = end;
const lanes = [fixed.interface, ...actors.values(), fixed.camera, fixed.adverts, fixed.services];
for (const l of actors.values()) {
  const count = cls => l.items.filter(it => it.cls.split(" ")[0] === cls).length;
  const n = (k, what) => `${k} ${what}${k === 1 ? "" : "s"}`;
  l.note = `${n(count("state"), "state")} · ${n(count("walk"), "walk")} · ${n(count("trigger"), "trigger")}`;
}

// ---- summary -----------------------------------------------------------------------------
{
  const levels = new Set(marks.filter(m => m.label.startsWith("Level")).map(m => m.label));
  const right = situations.filter(s => s.correct === true).length;
  const wrong = situations.filter(s => s.correct === false).length;
  document.getElementById("summary").textContent =
    `${events.length} events · ${end.toFixed(1)} s of play · ${levels.size} level(s) built ${marks.length} time(s) · ` +
    `${situations.length} situation(s) offered: ${right} answered right, ${wrong} wrong · ${actors.size} actors`;
}

// ---- drawing ------------------------------------------------------------------------------
const AXIS = 46, MARK = 11;
let pps = 0;
function hue(text) { let h = 0; for (const c of String(text)) h = (h * 31 + c.codePointAt(0)) % 360; return h; }
function wrap(text, max) {
  const lines = [""];
  for (const w of String(text).split(/\s+/)) {
    const cur = lines[lines.length - 1];
    if (cur && (cur + " " + w).length > max) lines.push(w); else lines[lines.length - 1] = cur ? cur + " " + w : w;
  }
  return lines.slice(0, 3);
}
function draw() {
  const width = Math.ceil(end * pps) + 60;
  let y = AXIS;
  for (const l of lanes) { l.y = y; y += l.height; }
  const height = y;
  const X = t => 8 + t * pps;
  const out = [];
  lanes.forEach((l, k) => out.push(`<rect class="lane-bg${k % 2 ? " odd" : ""}" x="0" y="${l.y}" width="${width}" height="${l.height}"/>`));
  // the axis: a tick a second or more, so that labels keep apart
  const step = [1, 2, 5, 10, 15, 30, 60, 120, 300].find(s => s * pps >= 48) || 600;
  out.push(`<g class="axis">`);
  for (let t = 0; t <= end + step; t += step)
    out.push(`<line x1="${X(t)}" x2="${X(t)}" y1="16" y2="${height}" stroke-opacity="0.35"/><text x="${X(t) + 2}" y="26">${t} s</text>`);
  out.push(`</g>`);
  for (const s of situations) {
    const w = Math.max(2, X(s.x1) - X(s.x0));
    const cls = s.correct === true ? " right" : s.correct === false ? " wrong" : "";
    out.push(`<g class="situation${cls}" data-level="${esc(s.level)}" data-situation="${esc(s.situation)}" data-i="${s.i}"${s.j !== null ? ` data-j="${s.j}"` : ""}>` +
             `<rect x="${X(s.x0)}" y="${AXIS - 15}" width="${w}" height="${height - AXIS + 15}"/>` +
             `<text x="${X(s.x0) + 3}" y="${AXIS - 4}">Level ${esc(s.level)} · situation ${esc(s.situation)}</text></g>`);
  }
  for (const m of marks)
    out.push(`<g class="level-mark" data-i="${m.i}"><line x1="${X(m.x0)}" x2="${X(m.x0)}" y1="2" y2="${height}"/>` +
             `<text x="${X(m.x0) + 4}" y="11">${esc(m.label)}</text></g>`);
  for (const l of lanes) {
    out.push(`<g class="lane" data-lane="${esc(l.key)}">`);
    let labelEnd = -1e9;
    const isUi = l === fixed.interface;
    const barY = isUi ? l.y + 60 : l.y + 3, barH = 16;
    const walkY = l.y + 21, walkH = 11;
    const markY = l.y + l.height - MARK;
    for (const it of l.items) {
      const x = X(it.x0);
      const ref = `data-i="${it.i}"${it.j !== null && it.j !== undefined ? ` data-j="${it.j}"` : ""}`;
      if (it.bar) {
        const w = Math.max(3, X(it.x1) - x);
        const walk = it.cls === "walk";
        const by = walk ? walkY : barY, bh = walk ? walkH : barH;
        const fill = it.cls === "state" ? ` style="fill:hsl(${hue(it.label)},55%,80%)"` : "";
        out.push(`<g class="${esc(it.cls)}" ${ref}><rect x="${x}" y="${by}" width="${w}" height="${bh}" rx="2"${fill}/>` +
                 (w > 18 ? `<svg x="${x + 2}" y="${by}" width="${w - 4}" height="${bh}"><text y="${bh - 4}">${esc(it.label)}</text></svg>` : "") +
                 `</g>`);
      } else if (it.cls === "options") {
        it.sprites.forEach((name, n) => {
          const c = (typeof name === "string" && Object.hasOwn(cards, name)) ? cards[name] : {caption: String(name), icon: "", fill: "#fff", outline: "#444"};
          const cx = x + n * 72;
          const lines = wrap(c.caption, 13);
          out.push(`<g class="card" ${ref} data-sprite="${esc(name)}"><rect x="${cx}" y="${l.y + 4}" width="68" height="52" rx="6" fill="${esc(c.fill)}" stroke="${esc(c.outline)}"/>` +
                   `<text x="${cx + 34}" y="${l.y + 24}" text-anchor="middle" font-size="16">${esc(c.icon)}</text>` +
                   lines.map((t, k) => `<text class="caption" x="${cx + 34}" y="${l.y + 36 + k * 9}" text-anchor="middle">${esc(t)}</text>`).join("") +
                   `</g>`);
        });
      } else {
        const cy = markY;
        let shape;
        if (it.cls === "trigger") shape = `<path d="M${x} ${cy - 6}L${x + 6} ${cy}L${x} ${cy + 6}L${x - 6} ${cy}Z"/>`;
        else if (it.cls.startsWith("bool")) shape = `<circle cx="${x}" cy="${cy}" r="4.5"/>`;
        else if (it.cls === "skin") shape = `<rect x="${x - 5}" y="${cy - 5}" width="10" height="10"/>`;
        else if (it.cls === "camera") shape = `<path d="M${x - 6} ${cy - 5}L${x + 6} ${cy}L${x - 6} ${cy + 5}Z"/>`;
        else if (it.cls === "touch") shape = `<path d="M${x} ${cy - 7}L${x + 5} ${cy + 5}L${x - 5} ${cy + 5}Z"/>`;
        else if (it.cls.startsWith("result"))
          shape = `<circle cx="${x}" cy="${cy}" r="7"/><text class="sign" x="${x}" y="${cy + 4}" text-anchor="middle">${it.cls.endsWith("right") ? "✓" : "✗"}</text>`;
        else shape = `<circle cx="${x}" cy="${cy}" r="3.5"/>`;
        let label = "";
        if (x > labelEnd) {
          label = `<text x="${x + 9}" y="${cy + 4}">${esc(it.label)}</text>`;
          labelEnd = x + 8 + String(it.label).length * 6;
        }
        out.push(`<g class="mark ${esc(it.cls)}" ${ref}>${shape}${label}</g>`);
      }
    }
    out.push(`</g>`);
  }
  const svg = document.getElementById("chart");
  svg.setAttribute("width", width);
  svg.setAttribute("height", height);
  svg.innerHTML = out.join("");
  document.getElementById("labels").innerHTML = `<div style="height:${AXIS}px"></div>` + lanes.map(l =>
    `<div class="lane-label" data-lane="${esc(l.key)}" style="height:${l.height}px" title="${esc(l.title)}">${esc(l.title)}<small>${esc(l.note)}</small></div>`).join("");
  document.getElementById("scale").textContent = `${pps.toFixed(1)} px a second`;
}
function fit() { pps = Math.max(2, (document.getElementById("scroller").clientWidth - 80) / end); draw(); }
document.getElementById("zoom-in").onclick = () => { pps = Math.min(400, pps * 1.6); draw(); };
document.getElementById("zoom-out").onclick = () => { pps = Math.max(1, pps / 1.6); draw(); };
document.getElementById("zoom-fit").onclick = fit;
pps = Math.max(12, (document.getElementById("scroller").clientWidth - 80) / end);
draw();

// ---- hover: an event's fields ------------------------------------------------------------
const tip = document.getElementById("tip");
function fields(e) {
  const rows = Object.keys(e).filter(k => k !== "event" && k !== "frame" && k !== "t")
    .map(k => `<tr><td>${esc(k)}</td><td>${esc(typeof e[k] === "string" ? e[k] : JSON.stringify(e[k]))}</td></tr>`).join("");
  return `<b>${esc(e.event)}</b> · frame ${esc(e.frame)} · ${(e.frame / FPS).toFixed(2)} s of play · game time ${esc(e.t)} s<table>${rows}</table>`;
}
let hovered = null;
document.getElementById("chart").addEventListener("mousemove", ev => {
  const g = ev.target.closest("[data-i]");
  if (hovered && hovered !== g) hovered.classList.remove("hovered");
  hovered = g;
  if (!g) { tip.hidden = true; return; }
  g.classList.add("hovered");
  const i = +g.dataset.i, j = g.dataset.j !== undefined ? +g.dataset.j : null;
  tip.innerHTML = fields(events[i]) + (j !== null ? `<div class="sep"></div>until ` + fields(events[j]) : "");
  tip.hidden = false;
  const x = Math.min(ev.clientX + 14, window.innerWidth - tip.offsetWidth - 8);
  const y = ev.clientY + 16 + tip.offsetHeight > window.innerHeight ? ev.clientY - tip.offsetHeight - 10 : ev.clientY + 16;
  tip.style.left = x + "px";
  tip.style.top = y + "px";
});
document.getElementById("chart").addEventListener("mouseleave", () => { tip.hidden = true; });
</script>
</body>
</html>
)PAGE";

// Replaces in place, from left to right. The search goes on behind the inserted text, so a
// replacement that itself holds the marker is left as it is and the loop still ends. `what` must
// not be empty: an empty marker is found at every position and the loop would not finish.
void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    // With "@TITLE@ x @TITLE@" and "ab", the first marker is found at 0 and the text becomes "ab x
    // @TITLE@"; the search resumes at 0 + 2 and finds the second one at 5.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

namespace {

// The longest trace line read; the game's own are well under a kilobyte.
constexpr size_t kMaxTraceLine = size_t{1} << 20;
// The highest frame a trace event may carry: years of play at sixty frames a second, and exact
// in the double the page reads it as.
constexpr uint64_t kMaxTraceFrame = uint64_t{1} << 40;

// The next line of `in` into `line` (without its newline), at most kMaxTraceLine of it kept;
// `cut` when it had more. False at the end of the file; `ended` when the line had no newline.
bool NextLine(std::istream& in, std::string& line, bool& cut, bool& ended) {
    // The caller passes the same variables on every round, so all three results are reset here;
    // otherwise one overlong line would mark those after it as cut too.
    line.clear();
    cut = false;
    ended = false;
    // Characters are taken from the buffer itself, so the stream's own end and fail flags are not
    // set by this reading. A caller has to go by the returned value and `ended`, not by testing
    // `in`.
    std::streambuf* buffer = in.rdbuf();
    // Tells an unfinished last line from no line at all. "a\nb" gives "a", then "b" with `ended`
    // set, then false; "a\n" gives "a" and then false, with no empty line reported after the final
    // newline.
    bool any = false;
    // `c` stays an int until it is stored: a byte arrives as 0 to 255 and the end of the file as a
    // value outside that range. Held in a char, the byte 0xFF could pass for the end.
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        if (c == '\n') return true;
        any = true;
        // Characters over the limit are still read, only not kept, so memory stays bounded and the
        // next call begins at the next real line. A line of exactly 1048576 bytes is kept whole
        // with `cut` false; one byte more sets it.
        if (line.size() < kMaxTraceLine) line.push_back(static_cast<char>(c));
        else cut = true;
    }
    // Only the end of the file leads here, since a newline returns from inside the loop. An empty
    // line with a newline has therefore already given true, with `line` empty.
    ended = true;
    return any;
}

// A trace event as the page reads one: an object with a text "event", a whole "frame" from 0 and,
// when it has one, a number "t".
bool IsTraceEvent(const zq::Json& e) {
    // A line can be valid JSON and still be no event, such as 5 or [], so the kind is settled
    // before any field is looked up.
    if (!e.is_object()) return false;
    const auto event = e.find("event"), frame = e.find("frame"), t = e.find("t");
    // The page's script calls startsWith on the event name when no case matches, and TimelinePage
    // reads the field without looking for it first. A missing or numeric name let through here
    // would break either one.
    if (event == e.end() || !event->is_string()) return false;
    // A whole number from 0 reads as unsigned; a negative one, a fraction or text does not.
    if (frame == e.end() || !frame->is_number_unsigned() || frame->get<uint64_t>() > kMaxTraceFrame) return false;
    // "t" is only shown in the hover box, while places on the page come from "frame", so an event
    // without it is accepted. {"event":"tap","frame":120} passes and lands at 120 / 60 = 2
    // seconds; the same with "frame":-1 or with "t":"2" does not.
    return t == e.end() || t->is_number();
}

}  // namespace

// Appends the trace's events to `events` in file order. Both `events` and `warning` should come in
// empty: the check for a trace without events looks at the whole vector, and a cut-off note is
// added behind whatever `warning` holds. False means that `error` says why; true may still come
// with a warning, and an empty file gives true with no events.
bool ReadTrace(const std::filesystem::path& file, std::vector<zq::Json>& events, std::string& error,
               std::string& warning) {
    // Binary mode hands over the bytes as they stand on every platform. A trace with Windows line
    // ends thus keeps a '\r' at the end of each line, which the blank test below allows for.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the trace " + file.string();
        return false;
    }
    std::string line;
    // `number` counts every line from 1, blank ones included, so that the place given in a warning
    // matches what an editor shows. `firstSkipped` means something only once `skipped` is above 0.
    int number = 0, skipped = 0, firstSkipped = 0;
    bool cut = false, ended = false, lastCutOff = false;
    while (NextLine(in, line, cut, ended)) {
        ++number;
        // Blank lines are passed over without a warning. A cut line is not treated as blank even
        // if the part kept is all spaces, because more followed it; it goes on to be counted as
        // skipped.
        if (!cut && line.find_first_not_of(" \t\r") == std::string::npos) continue;
        zq::Json e;
        std::string why;
        // The order matters: a cut line is never parsed, since only its beginning is at hand, and
        // the event test needs the value that the parser has just filled in. `why` is dropped, as
        // the warning names the first bad place rather than each parser message.
        if (!cut && zq::ParseJsonValue(line, e, why) && IsTraceEvent(e)) {
            events.push_back(std::move(e));
            continue;
        }
        // A last line without a newline that parses as an event has already been kept above, so a
        // trace need not end in a newline. A file ending in {"event":"tap","fra stops here and is
        // reported apart from the skipped lines. An unfinished line that is also overlong is
        // counted as skipped instead.
        if (ended && !cut) {  // no newline after it: the writer stopped in the middle of the line
            lastCutOff = true;
            break;
        }
        if (skipped++ == 0) firstSkipped = number;
    }
    // The name is put in front of each place as name:number, the form many editors and terminals
    // can jump to.
    const std::string name = file.string();
    if (skipped > 0)
        warning = std::to_string(skipped) + (skipped == 1 ? " line is" : " lines are") +
                  " not a trace event (a JSON object with \"event\" and a whole \"frame\", under a megabyte) and left "
                  "out, the first " +
                  name + ":" + std::to_string(firstSkipped);
    // The loop stopped on the cut-off line, so `number` still points at it. The note is joined
    // with "; " when skipped lines were reported too, so neither message replaces the other.
    if (lastCutOff)
        warning += (warning.empty() ? "" : "; ") + name + ":" + std::to_string(number) +
                   ": the last line is cut off (a run that was killed?); left out";
    // When lines were skipped and nothing was kept, the file is probably no trace, so the warning
    // becomes part of the error. An empty file, or one holding nothing but a cut-off line, is not
    // refused: the page then has no events, and its script takes one second as the length to draw.
    if (events.empty() && skipped > 0) {
        error = name + " holds no trace event: " + warning;
        return false;
    }
    return true;
}

// Builds the whole page in memory and writes nothing. The events must have the form ReadTrace lets
// through, as "event" is read here without a check that it is there.
std::string TimelinePage(const std::vector<zq::Json>& events, const std::string& title,
                         const std::filesystem::path& assetsDir) {
    // Gathers the sprite names of all offered options, in order and with repeats, so that their
    // cards can be embedded. Entries that are not text are left out here but stay in the event;
    // for a name without a card the page draws a plain white one with the name as caption.
    std::vector<std::string> sprites;
    for (const zq::Json& e : events)
        if (e["event"] == "options.shown" && e.contains("sprites") && e["sprites"].is_array())
            for (const auto& s : e["sprites"])
                if (s.is_string()) sprites.push_back(s.get<std::string>());
    // The events go in whole, not just the fields that are drawn, because the hover box lists
    // whatever fields an event has. The keys "events" and "cards" are the ones the script reads.
    const zq::Json data = {{"events", events}, {"cards", OptionCards(sprites, assetsDir)}};
    std::string page = kPage;
    // The title goes in before the data. The other way round, this pass would also run over the
    // trace's own text and change any "@TITLE@" found in it. Escaping is needed because the title
    // lands in markup, in the title element and in the heading.
    ReplaceAll(page, "@TITLE@", HtmlEscape(title));
    // The data needs a different treatment from the title: a browser does not decode entities
    // inside a script element, so HTML escaping would reach JSON.parse as it stands and alter the
    // text.
    ReplaceAll(page, "@DATA@", EmbeddedJson(data));
    return page;
}

// `argv` starts at the first argument after the command's name, hence the loop from 0. The status
// is 0 when the page is written or help was asked for, 2 for a bad command line or a trace that
// cannot be used, and 1 when the page cannot be written.
int RunTimeline(int argc, char** argv) {
    const char* usage = "usage: zavo timeline TRACE [-o PAGE.html] [--assets DIR]\n";
    std::filesystem::path trace, page;
    Options o;  // only its assets folder
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        // An option counts only if a value follows. In "run.jsonl -o" nothing does, so "-o" drops
        // through to the last branch and is refused with status 2. The value is taken whatever it
        // looks like, and of a repeated option the last one holds.
        if ((a == "-o" || a == "--assets") && i + 1 < argc) {
            if (a == "-o") page = argv[++i];
            else o.assetsDir = argv[++i];
        } else if (a == "--help" || a == "-h") {
            // Help that was asked for goes to standard output with status 0, while the usage text
            // after a mistake goes to standard error. Arguments behind it are not looked at.
            std::fputs(usage, stdout);
            return 0;
        } else if (!a.empty() && a[0] != '-' && trace.empty()) {
            // Only the first plain argument is the trace; a second one is refused below. An empty
            // argument is refused as well, since an empty path here would look like no trace
            // given. A file whose name begins with '-' can be given as ./-name.
            trace = a;
        } else {
            std::fprintf(stderr, "zavo timeline: unexpected %s\n%s", a.c_str(), usage);
            return 2;
        }
    }
    // Tested after the loop because the trace may stand before, between or behind the options.
    if (trace.empty()) {
        std::fprintf(stderr, "zavo timeline: which trace?\n%s", usage);
        return 2;
    }
    // The default page lies beside the trace, not in the current folder: runs/a.jsonl gives
    // runs/a.html, and a name without an extension gains one. The change is made on a copy, as
    // `trace` is still needed to open the file.
    if (page.empty()) page = std::filesystem::path(trace).replace_extension(".html");
    std::vector<zq::Json> events;
    std::string error, warning;
    // The trace is read before the page is touched, so a trace that cannot be used leaves an
    // earlier page as it was.
    if (!ReadTrace(trace, events, error, warning)) {
        std::fprintf(stderr, "zavo timeline: %s\n", error.c_str());
        return 2;
    }
    // A warning does not stop the command or change its status: a run that was killed halfway
    // still gets a page of what it recorded.
    if (!warning.empty()) std::fprintf(stderr, "zavo timeline: %s\n", warning.c_str());
    // Only the file name becomes the title, so the page's headings do not show the folder it came
    // from. `error` is still empty at this point, because ReadTrace fills it only when it fails.
    if (!WriteTextFile(page, TimelinePage(events, trace.filename().string(), AssetsDir(o)), error)) {
        std::fprintf(stderr, "zavo timeline: %s\n", error.c_str());
        return 1;
    }
    // Reached only once the page is written. The count is of events kept: a trace of ten lines
    // with one blank and one malformed reports 8.
    std::printf("timeline: %zu events of %s in %s\n", events.size(), trace.string().c_str(), page.string().c_str());
    return 0;
}

}  // namespace app
