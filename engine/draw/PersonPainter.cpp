/*
 * Draws a person from limb angles instead of stored pictures. A pose and a time become a Rig of
 * angles and offsets; Build turns that with the look's proportions into joint positions in figure
 * units, x forwards and y upwards from the ground. DrawPerson then paints the parts from back to
 * front through a Pen, which turns, shifts and maps the points to pixels and adds a darker rim.
 * PosePerson runs the same first two steps without painting and returns key joints, so its results
 * line up with the drawn figure as long as both apply the same placement.
 */
#include "engine/draw/PersonPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/SpritePainter.h"

namespace zq::draw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

enum class Mouth : uint8_t { Smile, Grin, Flat, Open, Frown, Talk };

// A limb: the upper part's angle from straight down (degrees, positive swings it forwards, to
// +x) and the lower part's bend against it (positive folds it forwards).
struct Limb {
    float upper = 0, lower = 0;
};

// Where a pose leaves a field alone, the value here or the stance set in RigFor stands. Index 0 is
// the far limb, painted behind the body, and 1 the near one.
struct Rig {
    Limb legs[2];  // far, near
    Limb arms[2];
    float lean = 0;  // the body's tilt forwards from upright, degrees
    float turn = 0;  // the whole figure, counter-clockwise about `pivot` (units of the height)
    Vec2 pivot{};
    Vec2 shift{};    // after turning, units of the height
    float lift = 0;  // off the ground, units of the height
    Mouth mouth = Mouth::Smile;
    bool eyesClosed = false;
};

// Smooth step from 0 to 1 with no speed at either end: 0.25 gives 0.156 and 0.5 gives 0.5. The
// clamp makes a movement hold its final position once its time is over.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Walking and running: legs and arms swing in turn, a run leans and bounds.
void RigMoving(Rig& r, Pose pose, float t) {
    switch (pose) {
        case Pose::Stand: break;
        case Pose::Walk:
        case Pose::Run: {
            const bool run = pose == Pose::Run;
            // The phase in radians, at 2.6 full strides a second for a run and 1.7 for a walk. The
            // loop adds half a turn for the second limb, so the legs oppose each other.
            const float ph = t * 2 * kPi * (run ? 2.6f : 1.7f);
            const float stride = run ? 42.0f : 26.0f, bend = run ? 60.0f : 28.0f;
            for (int i = 0; i < 2; ++i) {
                const float p = ph + static_cast<float>(i) * kPi;
                // The knee folds back just while the cosine is positive, which is when the leg
                // swings forwards, and so lifts that foot. Walking, the leg passing under the body
                // has angles 0 and -36; at full reach it has 26 and -8.
                r.legs[i] = {stride * std::sin(p), -(run ? 25.0f : 8.0f) - bend * std::max(0.0f, std::cos(p))};
                // The opposite sign to the leg of the same index, so that the arm swings back as
                // its leg goes forwards.
                r.arms[i] = {-(run ? 48.0f : 24.0f) * std::sin(p), run ? 85.0f : 18.0f};
            }
            r.lean = run ? 14.0f : 3.0f;
            // Highest when the legs pass each other, zero at full stride.
            r.lift = (run ? 0.05f : 0.018f) * std::fabs(std::cos(ph));
            r.mouth = run ? Mouth::Open : Mouth::Smile;
            break;
        }
        default: break;
    }
}

// Poses near or on the ground: falling, lying, crouching, swimming, sitting.
void RigLow(Rig& r, Pose pose, float t) {
    const float breathe = std::sin(t * 2.2f);
    switch (pose) {
        case Pose::Fall: {
            // The fall takes half a second and then stays down. Halfway through, p is 0.5, so the
            // figure is turned by 43 degrees and raised by 0.035 of its height.
            const float p = Ease(t / 0.5f);
            r.turn = 86 * p;
            r.pivot = {-0.06f, 0};
            // Grows with the turn because the body ends up lying along the ground line, and
            // without it half its thickness would sink below.
            r.lift = 0.07f * p;
            r.arms[0] = {150 * p + 6, 10};
            r.arms[1] = {130 * p - 5, 20};
            r.legs[0] = {20 * p, -10 * p};
            r.legs[1] = {-5, 0};
            r.mouth = Mouth::Open;
            break;
        }
        case Pose::Lie:
            r.turn = 90;
            r.pivot = {-0.06f, 0};
            r.lift = 0.07f;
            r.arms[0] = {10, 0};
            r.arms[1] = {4 + 3 * breathe, 0};
            r.legs[0] = {3, 0};
            r.legs[1] = {0, 0};
            r.eyesClosed = true;
            r.mouth = Mouth::Flat;
            break;
        case Pose::Crouch:
            r.legs[0] = {78, -125};
            r.legs[1] = {66, -112};
            r.lean = 28;
            r.arms[0] = {58, 45};
            r.arms[1] = {48, 60};
            r.mouth = Mouth::Flat;
            break;
        case Pose::Swim:
            r.turn = -78;
            r.pivot = {0, 0.45f};
            r.shift = {0, -0.3f};
            for (int i = 0; i < 2; ++i) {
                const float p = t * 5.5f + static_cast<float>(i) * kPi;
                // The arms go round in full circles, 300 degrees a second and half a turn apart,
                // so one stroke takes 1.2 seconds.
                r.arms[i] = {std::fmod(t * 300 + static_cast<float>(i) * 180, 360.0f), 10};
                r.legs[i] = {-12 * std::sin(p * 1.6f), -10};
            }
            r.mouth = Mouth::Open;
            break;
        case Pose::Sit:
            // The thigh points almost straight forwards and the bend brings the shin back down: 86
            // - 88 = -2 degrees from vertical. Build lowers the hips to suit, so no lift is needed
            // for sitting.
            r.legs[0] = {86, -88};
            r.legs[1] = {80, -84};
            r.arms[0] = {35, 40};
            r.arms[1] = {28, 48};
            break;
        default: break;
    }
}

// What the actor feels: jumping, cheering, sadness, fear, talking, thinking.
void RigFeeling(Rig& r, Pose pose, float t) {
    switch (pose) {
        case Pose::Jump: {
            // The absolute value makes one hop after another, each about 0.7 seconds long. The
            // legs tuck in proportion to the height, so they are straight again on landing.
            const float up = std::fabs(std::sin(t * 4.5f));
            r.lift = 0.22f * up;
            r.legs[0] = {35 * up, -70 * up};
            r.legs[1] = {20 * up, -55 * up};
            r.arms[0] = {155, 5};
            r.arms[1] = {145, -5};
            r.mouth = Mouth::Grin;
            break;
        }
        case Pose::Cheer: {
            const float wave = std::sin(t * 8);
            r.arms[0] = {-145 + 8 * wave, -10};
            r.arms[1] = {140 - 8 * wave, 10};
            r.lift = 0.035f * std::fabs(std::sin(t * 6));
            r.mouth = Mouth::Grin;
            break;
        }
        case Pose::Sad:
            r.lean = 9;
            r.arms[0] = {2, 5};
            r.arms[1] = {-2, 5};
            r.mouth = Mouth::Frown;
            break;
        case Pose::Fear: {
            const float shake = std::sin(t * 38);
            r.arms[0] = {118 + 4 * shake, 85};
            r.arms[1] = {106 - 4 * shake, 95};
            r.legs[0] = {14, -6};
            r.legs[1] = {-12, -6};
            r.lean = -8;
            // A sideways tremble of the whole figure in step with the arms, at most 0.008 of the
            // height to either side.
            r.shift = {0.008f * shake, 0};
            r.mouth = Mouth::Open;
            break;
        }
        case Pose::Talk:
            r.arms[1] = {150, 155};
            r.arms[0] = {32 + 14 * std::sin(t * 4), 45};
            // The mouth changes between two shapes about every 0.29 seconds while the free arm
            // gestures more slowly.
            r.mouth = std::sin(t * 11) > 0 ? Mouth::Talk : Mouth::Smile;
            break;
        case Pose::Think:
            r.arms[1] = {38, 125};
            r.arms[0] = {28, 70};
            r.mouth = Mouth::Flat;
            break;
        default: break;
    }
}

// What the hands do: punching, throwing, holding, climbing, flying.
void RigAction(Rig& r, Pose pose, float t) {
    switch (pose) {
        case Pose::Punch: {
            // Cutting off the negative half leaves a pause between punches. At 0 the arm is folded
            // at 45 and 100 degrees; at 1 it is straight and level at 90 and 0.
            const float hit = std::max(0.0f, std::sin(t * 7));
            r.arms[1] = {45 + 45 * hit, 100 - 100 * hit};
            r.arms[0] = {60, 95};
            r.legs[0] = {22, -12};
            r.legs[1] = {-16, -6};
            r.lean = 10 * hit;
            r.mouth = Mouth::Grin;
            break;
        }
        case Pose::Throw: {
            // Repeats every 0.9 seconds: the arm swings over in the first 0.6, from 200 down to 60
            // degrees, and holds for the other 0.3 because Ease clamps.
            const float p = Ease(std::fmod(t, 0.9f) / 0.6f);
            r.arms[1] = {200 - 140 * p, 20};
            r.arms[0] = {70 - 30 * p, 20};
            r.legs[0] = {20, -8};
            r.legs[1] = {-15, -6};
            r.lean = -6 + 16 * p;
            break;
        }
        case Pose::Hold:
            r.arms[0] = {72, 14};
            r.arms[1] = {84, 4};
            break;
        case Pose::Climb: {
            const float s = std::sin(t * 5);
            // The same sine with opposite signs moves one arm and one leg up while the other pair
            // comes down.
            r.arms[0] = {170 + 10 * s, 10};
            r.arms[1] = {165 - 10 * s, 10};
            r.legs[0] = {30 + 25 * s, -50};
            r.legs[1] = {30 - 25 * s, -50};
            break;
        }
        case Pose::Fly:
            // Turned forwards until nearly level. The arms, raised along the body at 168 and 176
            // degrees, therefore point ahead.
            r.turn = -72;
            r.pivot = {0, 0.45f};
            r.arms[0] = {168, 0};
            r.arms[1] = {176, 0};
            r.legs[0] = {-8, -10};
            r.legs[1] = {4, 0};
            r.lift = 0.05f * std::sin(t * 3);
            r.mouth = Mouth::Grin;
            break;
        default: break;
    }
}

// The limbs for a pose at `t` seconds into it.
Rig RigFor(Pose pose, float t) {
    Rig r;
    const float breathe = std::sin(t * 2.2f);
    // The standing stance, with the arms breathing slightly. Set first because poses such as Hold
    // or Sad change some limbs and leave the others as they are here.
    r.legs[0] = {4, 0};
    r.legs[1] = {-4, 0};
    r.arms[0] = {6 + 2 * breathe, 8};
    r.arms[1] = {-5 - 2 * breathe, 10};
    // Each helper handles its own poses and ignores the rest, and no pose appears in two of them,
    // so their order does not matter. A pose that none of them handles stays standing.
    RigMoving(r, pose, t);
    RigLow(r, pose, t);
    RigFeeling(r, pose, t);
    RigAction(r, pose, t);
    return r;
}

// The unit vector for a limb angle: 0 gives (0, -1), straight down, and 90 gives (1, 0), straight
// forwards.
Vec2 Dir(float degreesFromDown) {
    const float a = degreesFromDown * kDeg;
    return {std::sin(a), -std::cos(a)};
}

// Counter-clockwise with y upwards, so a forward lean has to be passed as a negative angle.
Vec2 Rotate(Vec2 p, float degrees) {
    const float a = degrees * kDeg, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Color Rim(Color c) { return Shade(c, 0.55f); }

// The figure's proportions and posed joints, in units.
struct Body {
    float h = 2, headR = 0.3f, legLen = 0.8f, torsoLen = 0.6f, halfW = 0.3f;
    float legR = 0.1f, armR = 0.08f, upperArm = 0.3f, foreArm = 0.3f;
    Vec2 hip, neck, shoulder, head, up;  // `up`: the body's axis
    Vec2 shoulders[2];                   // far, near
    Vec2 knee[2], ankle[2], elbow[2], hand[2];
};

Body Build(const PersonDraw& pd, const Rig& rig) {
    Body b;
    // The look must not be null here. PosePerson puts in a plain one and DrawPerson returns before
    // it gets this far.
    const PersonLook& look = *pd.look;
    b.h = pd.height;
    const float headD = (pd.headShare > 0 ? pd.headShare : 0.3f) * b.h;
    b.headR = headD * 0.5f;
    // The legs take 52% of what the head leaves, but at least 30% of the height. For height 2 and
    // a head share of 0.3 the head is 0.6, the legs 0.728 and the torso the remaining 0.652.
    b.legLen = std::max(0.3f * b.h, (b.h - headD) * 0.52f);
    b.torsoLen = b.h - headD - b.legLen - 0.01f * b.h;
    b.halfW = 0.15f * b.h * look.build;
    // Limbs thicken with the square root of the build while the body widens in proportion: at 1.44
    // the body is 1.44 times as wide and the limbs 1.2 times.
    b.legR = 0.055f * b.h * std::sqrt(look.build);
    b.armR = 0.043f * b.h * std::sqrt(look.build);
    b.upperArm = b.torsoLen * 0.52f + 0.02f * b.h;
    b.foreArm = b.upperArm;
    const float half = b.legLen * 0.5f;
    // The hips stand as high as the lower leg reaches: feet stay on the ground however the knees bend.
    float drop = 0;
    // Finds how far the lower of the two ankles hangs beneath the hip. Sitting, the near leg gives
    // 0.174 + 0.998 = 1.17 half-legs instead of the 2 of a straight leg, so the hips come down by
    // that much.
    for (int i = 0; i < 2; ++i) {
        const Limb& l = rig.legs[i];
        const Vec2 k = Dir(l.upper) * half;
        const Vec2 a = k + Dir(l.upper + l.lower) * half;
        drop = std::max(drop, -a.y);
    }
    // The ankle that reaches lowest ends 0.03 of the height above the ground, plus the lift. The
    // joints below are all built outwards from this point, so it has to be settled first.
    b.hip = {0, drop + 0.03f * b.h + rig.lift * b.h};
    for (int i = 0; i < 2; ++i) {
        const Limb& l = rig.legs[i];
        b.knee[i] = b.hip + Dir(l.upper) * half;
        b.ankle[i] = b.knee[i] + Dir(l.upper + l.lower) * half;
    }
    // The lean tilts the body above the hips. The legs keep their own angles, so leaning does not
    // move the feet.
    b.up = Rotate({0, 1}, -rig.lean);
    b.neck = b.hip + b.up * b.torsoLen;
    b.shoulder = b.neck - b.up * (0.035f * b.h);
    // Arms hang from the sides of the chest: the near one a little forwards, the far one back.
    const Vec2 side{b.up.y, -b.up.x};
    b.shoulders[0] = b.shoulder - side * (b.halfW * 0.3f);
    b.shoulders[1] = b.shoulder + side * (b.halfW * 0.3f);
    b.head = b.neck + b.up * (b.headR * 0.92f);
    for (int i = 0; i < 2; ++i) {
        const Limb& l = rig.arms[i];
        // Arm angles count from the torso's axis, so they are turned by the lean as well. The
        // forearm adds its bend to the upper arm's angle.
        b.elbow[i] = b.shoulders[i] + Rotate(Dir(l.upper), -rig.lean) * b.upperArm;
        b.hand[i] = b.elbow[i] + Rotate(Dir(l.upper + l.lower), -rig.lean) * b.foreArm;
    }
    return b;
}

// Builds shapes in figure units and paints them through the figure's placement.
class Pen {
public:
    Pen(Painter& painter, const PersonDraw& pd, const Rig& rig) : m_Painter(painter), m_Pd(pd), m_Rig(rig) {
        // The smaller scale of the map, kept above zero. It sizes rims, limb radii and point
        // counts, while the positions themselves go through the full map.
        m_Ppu = std::max(pd.map.MinScale(), 0.01f);
        m_Rim = std::max(1.0f, 0.018f * pd.height * m_Ppu);
    }

    // Turns about the pivot, then shifts, then maps to pixels. Lying at height 1, with pivot
    // (-0.06, 0) and a turn of 90, the point (0, 0.85) goes to (-0.91, 0.06). PosePerson repeats
    // the first two steps and must change with them.
    Vec2 Px(Vec2 p) const {
        const float h = m_Pd.height;
        const Vec2 pivot = m_Rig.pivot * h;
        const Vec2 turned = Rotate(p - pivot, m_Rig.turn) + pivot + m_Rig.shift * h;
        return m_Pd.map(turned);
    }
    float Ppu() const { return m_Ppu; }

    Color Tint(Color c) const { return Multiply(c, m_Pd.tint); }

    // A thick line with round ends, built in pixels from its two mapped end points. It is one
    // outline, so its rim does not cross the middle.
    void Capsule(Vec2 a, Vec2 b, float r, Color fill, bool rim = true) {
        Points& pts = Shape();
        const Vec2 pa = Px(a), pb = Px(b);
        const float rp = r * m_Ppu;
        if (rp < 0.3f) return;
        Vec2 d = pb - pa;
        const float len = d.Length();
        // End points that coincide have no direction; an arbitrary one is used and the two half
        // circles then close into a full circle.
        d = len > 1e-4f ? d * (1 / len) : Vec2{0, 1};
        const float base = std::atan2(d.y, d.x);
        // More points for thicker limbs: a radius of 10 pixels gives 9 steps a cap, 20 points in
        // total.
        const int n = std::clamp(static_cast<int>(rp * 0.9f), 4, 18);
        for (int i = 0; i <= n; ++i) {
            const float a0 = base - kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back({pb.x + rp * std::cos(a0), pb.y + rp * std::sin(a0)});
        }
        // Continues from where the first cap ended, half a turn on, so the points run round the
        // outline in one direction and the straight sides arise between the caps.
        for (int i = 0; i <= n; ++i) {
            const float a0 = base + kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back({pa.x + rp * std::cos(a0), pa.y + rp * std::sin(a0)});
        }
        Paint(fill, rim);
    }

    // An ellipse of radii `r` about `c`, its axes turned with the figure; `from`..`to` (degrees,
    // counter-clockwise from +x) draws only that arc, closed by its chord.
    void Ellipse(Vec2 c, Vec2 r, Color fill, bool rim = true, float from = 0, float to = 360) {
        // The points go through Px, which applies the figure's turn but not the body's lean.
        // Callers lean the centre themselves; the radii stay along the figure's x and y.
        Points& pts = Shape();
        const float span = (to - from) * kDeg;
        const int n = std::clamp(static_cast<int>(std::max(r.x, r.y) * m_Ppu * std::fabs(span) * 0.35f), 6, 48);
        const bool whole = std::fabs(to - from) >= 359.9f;
        // A full ellipse leaves out its last point, which would repeat the first. An arc needs
        // both ends, and the closing edge between them is its chord.
        const int count = whole ? n : n + 1;
        for (int i = 0; i < count; ++i) {
            const float a = from * kDeg + span * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back(Px({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)}));
        }
        Paint(fill, rim);
    }

    // A polygon of figure units.
    void Polygon(std::initializer_list<Vec2> points, Color fill, bool rim = true) {
        Points& pts = Shape();
        for (Vec2 p : points) pts.push_back(Px(p));
        Paint(fill, rim);
    }

    // A box along `axis` (unit vector of its height) with rounded corners.
    void Box(Vec2 centre, Vec2 half, Vec2 axis, float corner, Color fill, bool rim = true) {
        Points& pts = Shape();
        const Vec2 side{axis.y, -axis.x};
        // The corner radius cannot exceed half of either side, otherwise the corner centres would
        // cross over. At exactly half the height the short ends become half circles.
        corner = std::min({corner, half.x, half.y});
        const int n = std::clamp(static_cast<int>(corner * m_Ppu * 0.5f), 2, 8);
        // Corner centres in the order that matches the angles below: corner k sweeps from k * 90
        // degrees through a quarter turn, so the points follow one another round the box.
        const Vec2 corners[4] = {{half.x - corner, half.y - corner},
                                 {-half.x + corner, half.y - corner},
                                 {-half.x + corner, -half.y + corner},
                                 {half.x - corner, -half.y + corner}};
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i <= n; ++i) {
                const float a =
                    (static_cast<float>(k) * 90 + 90 * static_cast<float>(i) / static_cast<float>(n)) * kDeg;
                const Vec2 q{corners[k].x + corner * std::cos(a), corners[k].y + corner * std::sin(a)};
                pts.push_back(Px(centre + side * q.x + axis * q.y));
            }
        }
        Paint(fill, rim);
    }

private:
    // Empties the shared contour and hands it out to be filled. Whatever was in it is gone, so a
    // shape must be painted before the next is begun.
    Points& Shape() {
        m_Contour.points.clear();
        return m_Contour.points;
    }
    void Paint(Color fill, bool rim) {
        if (m_Contour.points.size() < 3) return;
        m_Contour.centre = Average(m_Contour.points);
        const Color f = Tint(fill);
        m_Painter.FillContour(m_Contour, f);
        // The rim goes over the fill's edge, along its inside. It is darkened from the plain
        // colour and tinted afterwards, so the tint applies once to either.
        if (rim) m_Painter.StrokeContour(m_Contour, m_Rim, Tint(Rim(fill)));
    }

    Painter& m_Painter;
    // References, not copies: the PersonDraw and the Rig must outlive the pen. In DrawPerson they
    // do, since it is a local there.
    const PersonDraw& m_Pd;
    const Rig& m_Rig;
    float m_Ppu = 1, m_Rim = 1;
    static inline Contour m_Contour;  // reused: painting a figure does not allocate once warm
};

constexpr Color kEyeWhite{1, 1, 1, 1};
constexpr Color kPupil{0.09f, 0.1f, 0.2f, 1};
constexpr Color kMouth{0.55f, 0.16f, 0.2f, 1};
constexpr Color kGold{1.0f, 0.8f, 0.25f, 1};

void Leg(Pen& pen, const Body& b, const PersonLook& look, int i, float shade) {
    const Color trousers = Shade(look.trousers, shade), skin = Shade(look.skin, shade);
    // A skirt decides first: it bares the whole leg even if shorts are set too.
    const bool bare = look.hasSkirt;
    const Color thigh = bare ? skin : trousers;
    const Color shin = (bare || look.shorts) ? skin : trousers;
    pen.Capsule(b.hip, b.knee[i], b.legR, thigh);
    pen.Capsule(b.knee[i], b.ankle[i], b.legR * 0.92f, shin);
    // Shorts go over the thigh, slightly thicker so that it is hidden, and end 15% of the thigh's
    // length above the knee.
    if (look.shorts && !bare) pen.Capsule(b.hip, b.knee[i] + (b.hip - b.knee[i]) * 0.15f, b.legR * 1.12f, trousers);
    // The shoe points the way the figure looks, level with the lower leg's end.
    const Vec2 toe = b.ankle[i] + Vec2{b.h * 0.085f, -b.legR * 0.25f};
    const Color shoes = Shade(look.shoes, shade);
    pen.Capsule(b.ankle[i] + Vec2{-b.h * 0.01f, 0}, toe, b.legR * 0.78f, shoes);
    // The boot's shaft covers the lowest 45% of the shin and is wider than it, so no trousers show
    // at its sides.
    if (look.boots) pen.Capsule(b.ankle[i], b.ankle[i] + (b.knee[i] - b.ankle[i]) * 0.45f, b.legR * 1.05f, shoes);
}

void Arm(Pen& pen, const Body& b, const PersonLook& look, int i, float shade) {
    // A little darker than the shirt, so that an arm of the same colour still stands out in front
    // of the body.
    const Color sleeve = Shade(look.shirt, shade * 0.94f);
    pen.Capsule(b.shoulders[i], b.elbow[i], b.armR * 1.05f, sleeve);
    pen.Capsule(b.elbow[i], b.hand[i], b.armR, sleeve);
    pen.Ellipse(b.hand[i], {b.armR * 1.3f, b.armR * 1.3f}, Shade(look.skin, shade));
}

void HairBack(Pen& pen, const Body& b, const PersonLook& look) {
    const float r = b.headR;
    const Vec2 c = b.head, up = b.up, side{up.y, -up.x};
    // Head coordinates: x forwards and y upwards in head radii, leaning with the body. (0, 0) is
    // the centre of the head and (0, 1) its crown. The other head parts place themselves the same
    // way.
    auto at = [&](float x, float y) { return c + side * (x * r) + up * (y * r); };
    switch (look.hairStyle) {
        case HairStyle::Long: pen.Capsule(at(-0.35f, 0.3f), at(-0.45f, -1.25f), r * 0.72f, look.hair); break;
        case HairStyle::Bun: pen.Ellipse(at(-0.55f, 0.95f), {r * 0.42f, r * 0.42f}, look.hair); break;
        case HairStyle::Ponytail: pen.Capsule(at(-0.95f, 0.35f), at(-1.45f, -0.75f), r * 0.26f, look.hair); break;
        default: break;
    }
}

void HairFront(Pen& pen, const Body& b, const PersonLook& look) {
    // Just a small patch at the back of the head remains, without a rim, and the cap of hair below
    // is skipped.
    if (look.hairStyle == HairStyle::Bald) {
        pen.Ellipse(b.head + b.up * (-0.05f * b.headR) + Vec2{b.up.y, -b.up.x} * (-0.78f * b.headR),
                    {b.headR * 0.25f, b.headR * 0.28f}, look.hair, false);
        return;
    }
    const float r = b.headR;
    const Vec2 c = b.head, up = b.up, side{up.y, -up.x};
    auto at = [&](float x, float y) { return c + side * (x * r) + up * (y * r); };
    const float grow = look.hairStyle == HairStyle::Curly ? 1.14f : 1.07f;
    // A cap of hair over the crown and the back of the head, the forehead left free.
    pen.Polygon({at(0.92f * grow, 0.42f), at(0.7f * grow, 0.8f * grow), at(0.3f, 1.02f * grow), at(-0.2f, 1.06f * grow),
                 at(-0.68f * grow, 0.86f * grow), at(-1.0f * grow, 0.4f), at(-1.04f * grow, -0.1f), at(-0.86f, -0.42f),
                 at(-0.55f, -0.05f), at(-0.2f, 0.45f), at(0.4f, 0.5f)},
                look.hair);
    // Six curls, 35 degrees apart, from the forehead over the crown to the back. They are drawn
    // without rims so that they melt into the cap.
    if (look.hairStyle == HairStyle::Curly)
        for (float a : {20.0f, 55.0f, 90.0f, 125.0f, 160.0f, 195.0f})
            pen.Ellipse(at(1.02f * std::cos(a * kDeg), 1.02f * std::sin(a * kDeg)), {r * 0.3f, r * 0.3f}, look.hair,
                        false);
    if (look.hairStyle == HairStyle::Spiky)
        for (float x : {-0.6f, -0.15f, 0.3f})
            pen.Polygon({at(x - 0.25f, 0.9f), at(x + 0.25f, 0.95f), at(x + 0.05f, 1.45f)}, look.hair, false);
    if (look.hairStyle == HairStyle::Long) pen.Capsule(at(0.55f, 0.62f), at(0.85f, 0.1f), r * 0.16f, look.hair, false);
}

void Hat(Pen& pen, const Body& b, const PersonLook& look) {
    const float r = b.headR;
    const Vec2 c = b.head, up = b.up, side{up.y, -up.x};
    auto at = [&](float x, float y) { return c + side * (x * r) + up * (y * r); };
    const Color hc = look.hatColor;
    switch (look.hat) {
        case Headwear::None: break;
        case Headwear::Cap:
            // An arc from -8 to 188 degrees closed by its chord makes a dome with a flat lower
            // edge: sin(-8) * 1.06 puts that edge 0.15 head radii below the centre. The beanie and
            // the helmet use the same idea with other angles.
            pen.Ellipse(c, {r * 1.06f, r * 1.06f}, hc, true, -8, 188);
            pen.Capsule(at(0.3f, 0.15f), at(1.45f, 0.1f), r * 0.11f, Shade(hc, 0.85f));
            break;
        case Headwear::Police:
        case Headwear::Conductor: {
            // One shape serves both caps. The police one flares out at the top and has a dark
            // band; the conductor's is nearly straight with a gold band.
            const bool police = look.hat == Headwear::Police;
            pen.Polygon({at(-1.02f, 0.3f), at(1.02f, 0.3f), at(police ? 1.22f : 1.0f, 1.05f),
                         at(police ? -1.18f : -1.0f, 1.0f)},
                        hc);
            pen.Box(at(0, 0.4f), {r * 1.04f, r * 0.13f}, up, r * 0.05f, police ? Shade(hc, 0.6f) : kGold, false);
            pen.Capsule(at(0.45f, 0.25f), at(1.3f, 0.12f), r * 0.1f, Shade(hc, 0.5f));
            pen.Ellipse(at(0.55f, 0.72f), {r * 0.16f, r * 0.16f}, kGold);
            break;
        }
        case Headwear::Fedora:
            pen.Box(at(0, 0.82f), {r * 0.78f, r * 0.42f}, up, r * 0.25f, hc);
            pen.Box(at(0, 0.55f), {r * 0.8f, r * 0.1f}, up, r * 0.04f, Shade(hc, 0.55f), false);
            pen.Capsule(at(-1.35f, 0.42f), at(1.35f, 0.42f), r * 0.1f, hc);
            break;
        case Headwear::Beanie:
            pen.Ellipse(c, {r * 1.1f, r * 1.1f}, hc, true, -4, 184);
            pen.Capsule(at(-1.08f, 0.15f), at(1.08f, 0.15f), r * 0.16f, Shade(hc, 0.85f));
            pen.Ellipse(at(0, 1.18f), {r * 0.22f, r * 0.22f}, Shade(hc, 1.25f));
            break;
        case Headwear::Helmet: pen.Ellipse(c, {r * 1.16f, r * 1.16f}, hc, true, -14, 194); break;
        case Headwear::Crown:
            pen.Polygon({at(-0.75f, 0.7f), at(0.75f, 0.7f), at(0.85f, 1.45f), at(0.42f, 1.05f), at(0, 1.5f),
                         at(-0.42f, 1.05f), at(-0.85f, 1.45f)},
                        kGold);
            break;
        case Headwear::Bow:
            pen.Polygon({at(-0.3f, 0.95f), at(-0.95f, 1.3f), at(-0.95f, 0.6f)}, hc);
            pen.Polygon({at(-0.3f, 0.95f), at(0.3f, 1.35f), at(0.35f, 0.6f)}, hc);
            pen.Ellipse(at(-0.3f, 0.95f), {r * 0.16f, r * 0.16f}, Shade(hc, 0.8f));
            break;
    }
}

void Face(Pen& pen, const Body& b, const PersonLook& look, const Rig& rig) {
    const float r = b.headR;
    const Vec2 c = b.head, up = b.up, side{up.y, -up.x};
    auto at = [&](float x, float y) { return c + side * (x * r) + up * (y * r); };
    // Painted before the eyes, which would otherwise vanish beneath it.
    if (look.hasMask) pen.Capsule(at(-0.8f, 0.14f), at(0.98f, 0.14f), r * 0.3f, look.mask, false);
    // Both eyes sit forward of the centre, at 0.05 and 0.58 radii, because the head is seen turned
    // towards +x.
    for (float x : {0.05f, 0.58f}) {
        if (rig.eyesClosed) {
            pen.Capsule(at(x - 0.14f, 0.12f), at(x + 0.14f, 0.1f), r * 0.035f, kPupil, false);
            continue;
        }
        pen.Ellipse(at(x, 0.14f), {r * 0.17f, r * 0.22f}, kEyeWhite, false);
        pen.Ellipse(at(x + 0.06f, 0.12f), {r * 0.09f, r * 0.11f}, kPupil, false);
    }
    if (look.glasses)
        for (float x : {0.05f, 0.58f})
            pen.Ellipse(at(x, 0.14f), {r * 0.24f, r * 0.24f}, {0.1f, 0.1f, 0.12f, 0.35f}, true);
    // The nose, towards the way the figure looks.
    pen.Ellipse(at(0.88f, -0.06f), {r * 0.14f, r * 0.12f}, Shade(look.skin, 0.9f), false);
    // After the nose and before the mouth, so the mouth stays visible on the beard; the moustache
    // comes last and lies over both.
    if (look.beard)
        pen.Polygon({at(-0.72f, -0.1f), at(0.95f, -0.2f), at(0.75f, -0.78f), at(0.25f, -1.02f), at(-0.35f, -0.82f)},
                    look.hair);
    const Vec2 m = at(0.42f, -0.48f);
    switch (rig.mouth) {
        // Angles 180 to 360 keep the lower half of the ellipse with its flat side up, which reads
        // as a smile. The frown takes 0 to 180, the upper half.
        case Mouth::Smile: pen.Ellipse(m, {r * 0.2f, r * 0.12f}, kMouth, false, 180, 360); break;
        case Mouth::Grin: pen.Ellipse(m + up * (r * 0.06f), {r * 0.28f, r * 0.22f}, kMouth, false, 180, 360); break;
        case Mouth::Flat: pen.Capsule(at(0.28f, -0.48f), at(0.56f, -0.48f), r * 0.04f, kMouth, false); break;
        case Mouth::Open: pen.Ellipse(m, {r * 0.11f, r * 0.14f}, kMouth, false); break;
        case Mouth::Talk: pen.Ellipse(m, {r * 0.16f, r * 0.1f}, kMouth, false); break;
        case Mouth::Frown: pen.Ellipse(m - up * (r * 0.1f), {r * 0.18f, r * 0.1f}, kMouth, false, 0, 180); break;
    }
    if (look.moustache) pen.Capsule(at(0.25f, -0.3f), at(0.78f, -0.3f), r * 0.08f, look.hair, false);
}

constexpr Color kMetal{0.32f, 0.34f, 0.38f, 1};
constexpr Color kRubber{0.12f, 0.12f, 0.14f, 1};

// Roller skates: a boot plate under each shoe on two wheels.
void Skates(Pen& pen, const Body& b, int i) {
    // The plate starts a little behind the ankle and runs forwards for 0.16 of the height. Its
    // wheels sit at 10% and 90% of that length, hung 1.1 wheel radii below it.
    const Vec2 heel = b.ankle[i] + Vec2{-b.h * 0.035f, -b.legR * 0.95f};
    const Vec2 toe = heel + Vec2{b.h * 0.16f, 0};
    pen.Capsule(b.ankle[i] + Vec2{0, b.h * 0.05f}, b.ankle[i], b.legR * 1.1f, Color{0.85f, 0.16f, 0.2f, 1});
    pen.Capsule(heel, toe, b.legR * 0.55f, Color{0.85f, 0.16f, 0.2f, 1});
    const float r = b.h * 0.04f;
    for (float k : {0.1f, 0.9f})
        pen.Ellipse(heel + (toe - heel) * k + Vec2{0, -r * 1.1f}, {r, r}, Color{1.0f, 0.82f, 0.2f, 1});
}

// A gas mask over the face: a rubber snout with a round filter, goggles over the eyes.
void GasMask(Pen& pen, const Body& b) {
    const Vec2 up = b.up, side{up.y, -up.x};
    const float r = b.headR;
    // The snout is opaque and covers the mouth, so this has to follow Face. The goggles come after
    // it and the filter last, overlapping its front.
    pen.Ellipse(b.head + side * (0.3f * r) + up * (-0.2f * r), {r * 0.72f, r * 0.62f}, Color{0.24f, 0.3f, 0.24f, 1});
    for (float x : {0.15f, 0.6f})
        pen.Ellipse(b.head + side * (x * r) + up * (0.2f * r), {r * 0.2f, r * 0.2f}, Color{0.7f, 0.85f, 0.9f, 1});
    pen.Ellipse(b.head + side * (0.95f * r) + up * (-0.45f * r), {r * 0.32f, r * 0.32f}, kMetal);
}

// What the near hand holds, drawn before the hand closes over it.
void Held(Pen& pen, const Body& b, PropSet props) {
    const Vec2 hand = b.hand[1];
    const Vec2 fore = b.hand[1] - b.elbow[1];
    const float len = fore.Length();
    // The direction of the forearm, which a gun or stick follows. If hand and elbow coincide it
    // falls back to straight forwards instead of dividing by zero.
    const Vec2 along = len > 1e-4f ? fore * (1 / len) : Vec2{1, 0};
    if (Has(props, Prop::Gun)) {
        pen.Capsule(hand, hand + along * (b.h * 0.13f), b.armR * 0.55f, kRubber);
        // The grip is at right angles to the barrel: with the forearm level, along is (1, 0) and
        // the grip points to (0, -1), downwards.
        pen.Capsule(hand, hand + Vec2{along.y, -along.x} * (b.h * 0.05f), b.armR * 0.5f, kRubber);
    }
    if (Has(props, Prop::Stick))
        pen.Capsule(hand - along * (b.h * 0.08f), hand + along * (b.h * 0.35f), b.armR * 0.45f,
                    Color{0.5f, 0.33f, 0.16f, 1});
    if (Has(props, Prop::Lantern)) {
        // The lantern hangs along the figure's own downward axis whatever the arm does. At height
        // 2 its body reaches from 0.07 to 0.29 below the hand.
        const Vec2 top = hand + Vec2{0, -b.h * 0.03f};
        pen.Capsule(hand, top, b.armR * 0.2f, kMetal, false);
        pen.Box(top + Vec2{0, -b.h * 0.06f}, {b.h * 0.04f, b.h * 0.055f}, {0, 1}, b.h * 0.01f,
                Color{1.0f, 0.86f, 0.35f, 1});
        pen.Capsule(top + Vec2{-b.h * 0.045f, 0}, top + Vec2{b.h * 0.045f, 0}, b.h * 0.012f, kMetal);
    }
}

}  // namespace

PersonRig PosePerson(const PersonDraw& pd) {
    static const PersonLook kPlain;
    PersonDraw d = pd;
    // Without a look the proportions of a default one are used, so joints can be asked for before
    // a look is set. It is static, so the pointer in the local copy stays valid.
    if (!d.look) d.look = &kPlain;
    const Rig rig = RigFor(d.pose, d.time);
    const Body b = Build(d, rig);
    const float h = d.height;
    // The same turn and shift as Pen::Px but without the map, so the joints come out in figure
    // units and the caller applies the map to get pixels.
    auto place = [&](Vec2 p) { return Rotate(p - rig.pivot * h, rig.turn) + rig.pivot * h + rig.shift * h; };
    PersonRig out;
    out.head = place(b.head);
    out.headRadius = b.headR;
    out.neck = place(b.neck);
    out.hip = place(b.hip);
    for (int i = 0; i < 2; ++i) {
        out.hands[i] = place(b.hand[i]);
        out.feet[i] = place(b.ankle[i]);
    }
    // Counter-clockwise degrees, while the lean counts forwards, hence the minus: a run with no
    // turn and a lean of 14 gives -14.
    out.bodyTurn = rig.turn - rig.lean;
    return out;
}

void DrawPerson(Painter& painter, const PersonDraw& pd) {
    if (!pd.look || pd.height <= 0 || pd.tint.a <= 0.002f) return;
    const PersonLook& look = *pd.look;
    const Rig rig = RigFor(pd.pose, pd.time);
    const Body b = Build(pd, rig);
    Pen pen(painter, pd, rig);
    // A figure less than six pixels high is not drawn at all.
    if (pen.Ppu() * b.h < 6) return;

    // From here on the order is the depth: far arm, back hair and legs lie behind the body, then
    // come the head and what it wears, and the near arm last. Moving a call changes what hides
    // what.
    Arm(pen, b, look, 0, 0.82f);
    HairBack(pen, b, look);
    Leg(pen, b, look, 0, 0.84f);
    if (Has(pd.props, Prop::Skates)) Skates(pen, b, 0);
    Leg(pen, b, look, 1, 1.0f);
    if (Has(pd.props, Prop::Skates)) Skates(pen, b, 1);
    // Joins the tops of both legs into one pair of hips. With a skirt it is left out, as the skirt
    // covers that place.
    if (!look.hasSkirt)
        pen.Box(b.hip + b.up * (0.02f * b.h), {b.halfW * 0.86f, 0.06f * b.h}, b.up, 0.03f * b.h, look.trousers);
    // The body: a shirt from the hips to the shoulders.
    const Vec2 mid = b.hip + b.up * (b.torsoLen * 0.5f + 0.01f * b.h);
    // The shirt reaches from 0.02 of the height below the hips to 0.04 above the neck point, so no
    // gap opens at the trousers or under the head.
    pen.Box(mid, {b.halfW, b.torsoLen * 0.5f + 0.03f * b.h}, b.up, b.halfW * 0.55f, look.shirt);
    const Vec2 side{b.up.y, -b.up.x};
    if (look.hasTie)
        pen.Polygon({b.neck - b.up * (0.02f * b.h) + side * (b.halfW * 0.1f),
                     b.neck - b.up * (0.02f * b.h) + side * (b.halfW * 0.32f),
                     b.neck - b.up * (b.torsoLen * 0.7f) + side * (b.halfW * 0.3f),
                     b.neck - b.up * (b.torsoLen * 0.8f) + side * (b.halfW * 0.2f),
                     b.neck - b.up * (b.torsoLen * 0.7f) + side * (b.halfW * 0.1f)},
                    look.tie);
    if (look.hasBadge)
        pen.Polygon({b.shoulder - b.up * (0.07f * b.h) + side * (b.halfW * 0.55f),
                     b.shoulder - b.up * (0.1f * b.h) + side * (b.halfW * 0.75f),
                     b.shoulder - b.up * (0.14f * b.h) + side * (b.halfW * 0.55f),
                     b.shoulder - b.up * (0.1f * b.h) + side * (b.halfW * 0.35f)},
                    look.badge);
    // Painted over the shirt and the bare thighs: it starts 0.05 of the height above the hips,
    // hiding the shirt's lower edge, and widens to the hem.
    if (look.hasSkirt) {
        const Vec2 waist = b.hip + b.up * (0.05f * b.h);
        const Vec2 hem = b.hip - b.up * (0.19f * b.h);
        pen.Polygon({waist - side * (b.halfW * 0.95f), waist + side * (b.halfW * 0.95f), hem + side * (b.halfW * 1.4f),
                     hem - side * (b.halfW * 1.4f)},
                    look.skirt);
    }
    pen.Capsule(b.neck - b.up * (0.02f * b.h), b.neck + b.up * (0.03f * b.h), b.armR * 0.9f, look.skin, false);
    pen.Ellipse(b.head, {b.headR, b.headR}, look.skin);
    Face(pen, b, look, rig);
    if (Has(pd.props, Prop::GasMask)) GasMask(pen, b);
    // The full cap of hair is drawn without a hat, or for long hair even under one. Other hair
    // beneath a hat shows as one strand at the back of the head, and a bald head shows none.
    if (look.hat == Headwear::None || look.hairStyle == HairStyle::Long) HairFront(pen, b, look);
    else if (look.hairStyle != HairStyle::Bald)
        pen.Capsule(b.head + side * (-0.85f * b.headR) + b.up * (0.2f * b.headR),
                    b.head + side * (-0.8f * b.headR) + b.up * (-0.3f * b.headR), b.headR * 0.22f, look.hair, false);
    Hat(pen, b, look);
    // Tests the three hand props in one go; the skates and the gas mask have been handled above.
    if (pd.props &
        (static_cast<PropSet>(Prop::Gun) | static_cast<PropSet>(Prop::Stick) | static_cast<PropSet>(Prop::Lantern)))
        Held(pen, b, pd.props);
    // Last, so that its hand lies over the held thing and its sleeve over the shirt.
    Arm(pen, b, look, 1, 1.0f);
}

}  // namespace zq::draw
