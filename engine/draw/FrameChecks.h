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
//
// Each problem is one line naming what and where.

#include <string>
#include <vector>

#include "engine/draw/Painter.h"
#include "engine/draw/SceneView.h"

namespace zq {
class Engine;
}

namespace zq::draw {

std::vector<std::string> CheckFrame(Engine& engine, const FrameReport& report, const std::vector<Painter::Written>& texts,
                                    bool overlay, bool choosing = true);

}  // namespace zq::draw
