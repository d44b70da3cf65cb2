#pragma once
// People drawn as figures with limbs: a head with a face and hair (or a hat), a shirt, trousers
// or a skirt, shoes, arms and hands, posed for what the actor does (see engine/render/Pose.h).
// The figure looks towards +x of its map, so a mirrored map turns it round.
//
// Limbs are capsules with a darker rim, drawn back to front: the far arm and leg, the body, the
// near leg, the head, the near arm. Props go where they are worn or held: skates under the shoes,
// a gas mask over the face, a lantern, a gun or a stick in the near hand. Everything is built in the figure's units (feet at the
// origin, y up, `height` from the soles to the top of the head) and mapped to pixels once.

#include "engine/core/Math.h"
#include "engine/draw/Geometry.h"
#include "engine/draw/Painter.h"
#include "engine/render/Motion.h"
#include "engine/render/Pose.h"
#include "engine/render/SpriteLibrary.h"

namespace zq::draw {

struct PersonDraw {
    const PersonLook* look = nullptr;
    Pose pose = Pose::Stand;
    float time = 0;       // seconds in the pose: limbs swing with it, a fall tips over with it
    float height = 2;     // units from the soles to the top of the head
    float headShare = 0;  // head diameter as a share of the height; 0: the usual 0.3
    Affine map;           // figure units (feet at the origin, y up) to pixels
    Color tint{1, 1, 1, 1};
    PropSet props = 0;  // what the state has it wear or hold: skates, a gas mask, a lantern, a gun, a stick
};

// Where the parts of a posed figure are, in figure units: for what is drawn on top of it (the
// hero's sprite attachments) and for tests.
struct PersonRig {
    Vec2 head;  // centre of the head
    float headRadius = 0;
    Vec2 neck, hip;
    Vec2 hands[2];  // far, near
    Vec2 feet[2];
    float bodyTurn = 0;  // degrees counter-clockwise the whole figure is turned (falls, swimming)
};

PersonRig PosePerson(const PersonDraw& person);
void DrawPerson(Painter& painter, const PersonDraw& person);

}  // namespace zq::draw
