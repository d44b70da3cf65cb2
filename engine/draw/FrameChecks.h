#pragma once
// What a player must never see in a frame, checked on the frame's report (SceneView's
// FrameReport and the painter's log of texts): for the screenshot series and the window tests.
//
//   state name   an animator's current state written anywhere, without the developer overlay
//   off screen   an interface picture or text reaching outside the game's screen
//   heading      the option panel's heading ("OptionsTitle") under one of the panel's own pictures drawn
//                after it (a card grown over it)
//   actor        an actor (an object with an animator and something to draw) in view whose
//                picture is missing, a placeholder, or not where the object stands
//   panel        while a choice is offered (`choosing`), an actor's picture standing mostly behind
//                the option panel (once chosen, an outcome may take an actor down a trap door)
//   hidden       an actor's picture mostly (three fifths) under another actor's drawn after it
//                and not much smaller than it: two actors on one spot, one hiding the other (a
//                door behind the hero standing at it still shows round him)
//   small        while a choice is offered, a person in view drawn under a sixth of the screen's
//                height tall (soles to the top of the head, as drawn standing, whatever the pose)
//   boxes        a text with a character that no face has, drawn as an empty box (an emoji
//                written as text when the emoji font is missing)
//   card         an option card whose description draws no picture of its own sprites (only a
//                symbol, an icon, or nothing), or names a part that is not described
//
// What the frame alone cannot tell (whether an actor takes part in the situation) is left to
// the screenshot series: PlaceActors says where every actor stands, and ActorsOutOfSight which
// of the named ones a player cannot see.
//
// Each problem is one line naming what and where.

#include <string>
#include <vector>

#include "engine/draw/Painter.h"
#include "engine/draw/Png.h"
#include "engine/draw/SceneView.h"

namespace zq {
class Engine;
}

namespace zq::draw {

std::vector<std::string> CheckFrame(Engine& engine, const FrameReport& report,
                                    const std::vector<Painter::Written>& texts, bool overlay, bool choosing = true);

// Every actor of the frame by its object's name: whether it is in view, and whether its picture
// stands mostly behind the option panel while the panel shows.
struct ActorPlace {
    std::string name;
    std::string path;
    bool inView = false;
    bool behindPanel = false;
};
std::vector<ActorPlace> PlaceActors(Engine& engine, const FrameReport& report);

// One line for each of `names` that some actor of `places` bears but that no actor of that name
// shows clear of the panel: out of view, or behind the panel (`moment` says when, "at the choice").
std::vector<std::string> ActorsOutOfSight(const std::vector<ActorPlace>& places, const std::vector<std::string>& names,
                                          const std::string& moment);

// How an actor is drawn in a frame: the pixels around its picture, placed from where it stands
// (so that a hop, a lunge or a tip shows as a change, and a walk alone does not).
struct ActorLook {
    std::string path;
    std::string state;  // its animator's state
    Rect region;        // pixels, from where the actor stands
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
// The looks of the actors in view named `name` whose animator is in `state` (every actor in view
// when `name` is empty).
std::vector<ActorLook> LookAtActors(Engine& engine, const FrameReport& report, const png::Picture& frame,
                                    const std::string& name, const std::string& state);
// The share of the pixels the two looks both cover that differ clearly (0: drawn the same).
float LookDifference(const ActorLook& a, const ActorLook& b);

}  // namespace zq::draw
