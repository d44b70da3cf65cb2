#include "engine/draw/SceneView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/draw/PersonPainter.h"
#include "engine/draw/SpritePainter.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Pose.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace zq::draw {

namespace {

constexpr float kPi = 3.14159265358979f;

// The frame's palette, shared with the interface art: night and navy for panels, cream for
// writing on them.
constexpr Color kNight{0.055f, 0.082f, 0.188f, 1};
constexpr Color kNavy{0.114f, 0.169f, 0.325f, 1};
constexpr Color kCream{1.0f, 0.953f, 0.863f, 1};

bool Lit(const DrawItem& item) { return item.layer.Lit(); }

// A world item's colour under the global light (lights themselves shine in their own).
Color WorldTint(const DrawItem& item, Color light) {
    const bool shines = item.kind == DrawKind::Sprite && item.sprite && item.sprite->light;
    return Lit(item) && !shines ? Multiply(item.color, light) : item.color;
}

// The interface draws its own figures; the world leaves out anything laid out on the interface.
bool OnInterface(const SceneObject* object) { return object && object->Get<UiRect>() != nullptr; }

SpriteDesc AttachmentShape(const Attachment& a) {
    SpriteDesc d;
    if (a.shape == "circle") d.shape = SpriteShape::Ellipse;
    else if (a.shape == "triangle") d.shape = SpriteShape::Triangle;
    else if (a.shape == "capsule") d.shape = SpriteShape::RoundRect, d.corner = 0.5f;
    else d.shape = SpriteShape::RoundRect, d.corner = 0.18f;
    d.fill = a.color;
    d.hasOutline = true;
    d.outline = Shade(a.color, 0.62f);
    d.outlineWidth = 0.045f;
    return d;
}

Affine Shifted(const Affine& map, Vec2 local) { return {map(local), map.ax, map.ay}; }

// The animator that moves a picture: its object's, or the nearest one above it (an actor's
// figure is a child of the actor that carries the animator).
const Animator* AnimatorOf(const SceneObject* object) {
    for (int depth = 0; object && depth < 4; ++depth, object = object->Parent())
        if (const Animator* a = object->Get<Animator>()) return a;
    return nullptr;
}

Affine Turned(const Affine& map, Vec2 local, float degrees) {
    const float a = degrees * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    return {map(local), map.ax * c + map.ay * s, map.ay * c - map.ax * s};
}

bool IsFigureSlot(std::string_view slot) {
    for (std::string_view known : {"head", "hair", "body", "dress", "quan", "shoes", "hat", "mask"})
        if (slot == known) return true;
    return false;
}

// How an interface element's image is drawn: a rectangle of its colour when it names no sprite
// (shortened by its fill amount), else the sprite stretched over the element.
struct ElementImage {
    bool plain = false;
    Rect rect;
    SpriteDraw sd;  // the sprite, or only the colour of the rectangle
};

ElementImage ImageOf(const UiElement& el, const Rect& px, const SceneView::Options& options,
                     const SpriteLibrary& sprites) {
    ElementImage out;
    const bool hovered =
        options.hover && el.button && el.button->IsInteractable() && el.screen.Contains(*options.hover);
    Color tint = el.image->GetColor();
    if (hovered) tint = {tint.r * 1.12f, tint.g * 1.12f, tint.b * 1.12f, tint.a};
    out.sd.tint = tint;
    const SpriteName& name = el.image->Sprite();
    if (name.empty()) {
        Rect r = px;
        const float fill = el.image->FillAmount();
        if (el.image->FillMethod() == ImageFill::Vertical) r.y += r.h * (1 - fill), r.h *= fill;
        else r.w *= fill;
        out.plain = true;
        out.rect = r;
        return out;
    }
    const SpriteDesc* desc = sprites.Find(name.name);
    const Vec2 size = desc ? desc->size : Vec2{el.screen.w / 100, el.screen.h / 100};
    SpriteDraw& sd = out.sd;
    sd.desc = desc;
    sd.name = name.name;
    sd.size = size;
    sd.map = Affine::Fit(px, size);
    sd.fill = el.image->FillAmount();
    sd.fillMethod = el.image->FillMethod();
    return out;
}

void Tag(Painter& painter, std::string_view text, Vec2 centre, float size) {
    const float w = (static_cast<float>(text.size()) * 0.6f + 1.4f) * size, h = size * 1.5f;
    const Rect pill{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    painter.FillRoundRect(pill, h * 0.5f, WithAlpha(kNight, 0.72f));
    TextStyle style;
    style.size = size;
    style.color = kCream;
    style.wrap = false;
    painter.Text(text, pill, style);
}

}  // namespace

Viewport Viewport::Fit(int width, int height) {
    Viewport v;
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    v.scale = std::min(w / UiLayout::kWidth, h / UiLayout::kHeight);
    const float vw = UiLayout::kWidth * v.scale, vh = UiLayout::kHeight * v.scale;
    v.px = {std::floor((w - vw) * 0.5f), std::floor((h - vh) * 0.5f), vw, vh};
    return v;
}

std::optional<Vec2> Viewport::ToReference(Vec2 p) const {
    if (scale <= 0) return std::nullopt;
    const Vec2 r{(p.x - px.x) / scale, (p.y - px.y) / scale};
    if (r.x < 0 || r.y < 0 || r.x >= UiLayout::kWidth || r.y >= UiLayout::kHeight) return std::nullopt;
    return r;
}

void SceneView::Draw(Engine& engine, Painter& painter, const Viewport& vp, int width, int height,
                     const Options& options) {
    if (m_Report) {
        m_Report->Clear();
        m_Report->viewport = vp;
        m_Report->stageY = options.stageY;
    }
    DrawBars(painter, vp, width, height);
    painter.SetBaseClip(&vp.px);
    m_CoverInterface = true;  // the interface is drawn next, so the world may leave its covers out
    DrawWorld(engine, painter, vp, options);
    m_CoverInterface = false;
    DrawInterface(engine, painter, vp, options);
    DropCovers(painter);
    painter.SetBaseClip(nullptr);
}

void SceneView::DrawBars(Painter& painter, const Viewport& vp, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (vp.px.x <= 0.5f && vp.px.y <= 0.5f && vp.px.w >= w - 1 && vp.px.h >= h - 1) return;
    painter.FillRectGradient({0, 0, w, h}, kNavy, kNight);
    // A soft rim around the phone screen.
    const float rim = std::max(2.0f, vp.scale * 10);
    painter.StrokeRoundRect({vp.px.x - rim, vp.px.y - rim, vp.px.w + 2 * rim, vp.px.h + 2 * rim}, rim * 1.5f, rim,
                            WithAlpha(kCream, 0.12f));
}

// How one frame maps the world onto the screen.
struct SceneView::WorldFrame {
    Painter& painter;
    const Viewport& vp;
    const Options& options;
    const DrawList& list;
    const DrawCamera& cam;
    Color light;
    float ppu = 1;          // window pixels per world unit
    float stageY = 0;       // window y the camera's centre is drawn at
    float figureScale = 1;  // people are drawn this much larger than described, on their feet
    Rect cull;
    // The lowest and the highest of the wide backdrops (see BeginWorld).
    const DrawItem* lowestBackdrop = nullptr;
    const DrawItem* highestBackdrop = nullptr;

    Vec2 ToPixels(Vec3 w) const {
        return {vp.px.x + vp.px.w * 0.5f + (w.x - cam.position.x) * ppu, stageY - (w.y - cam.position.y) * ppu};
    }
};

struct SceneView::Placed {
    SpriteDraw sd;
    Vec2 centre{}, half{};  // the box the report has, before any motion
    Vec2 tagAt{};           // where the overlay's state tag hangs from
    float standing = 0;     // a person's height as drawn
    bool person = false;
};

namespace {

// The lowest and the highest of the wide backdrops reach the screen's edges even when their
// descriptions do not say so: below the lowest floor and above the highest sky there is only the
// camera's empty colour, which a lifted picture would otherwise show.
std::pair<const DrawItem*, const DrawItem*> EdgeBackdrops(const DrawList& list, Vec3 camera, float viewWidth) {
    const DrawItem* lowestBackdrop = nullptr;
    const DrawItem* highestBackdrop = nullptr;
    float lowest = 1e30f, highest = -1e30f;
    for (const DrawItem& item : list.Items()) {
        if (item.kind != DrawKind::Sprite || !item.sprite || OnInterface(item.object) || item.sprite->light ||
            item.sprite->developer || std::fabs(item.rotation) > 0.01f || item.color.a < 0.99f)
            continue;
        const SpriteShape shape = item.sprite->shape;
        if (shape != SpriteShape::Rect && shape != SpriteShape::RoundRect) continue;
        const float w = item.size.x * std::fabs(item.scale.x), h = item.size.y * std::fabs(item.scale.y);
        if (w < viewWidth * 0.9f || std::fabs(item.position.x - camera.x) > w * 0.5f) continue;
        if (item.position.y - h * 0.5f < lowest) lowest = item.position.y - h * 0.5f, lowestBackdrop = &item;
        if (item.position.y + h * 0.5f > highest) highest = item.position.y + h * 0.5f, highestBackdrop = &item;
    }
    return {lowestBackdrop, highestBackdrop};
}

// A backdrop carried to the screen's edge in whole pattern repeats, so that its pattern stays put:
// its size, texture offset and centre grow towards the edges it reaches.
void ReachEdges(const SpriteDesc& desc, const DrawItem& item, const Viewport& vp, float sy, bool reachDown,
                bool reachUp, Vec2& size, Vec2& offset, Vec2& centre) {
    const float period = desc.pattern == SpritePattern::None ? 0.5f : desc.patternSpacing * 2;
    const float top = centre.y - size.y * 0.5f * sy, bottom = centre.y + size.y * 0.5f * sy;
    float down = 0, up = 0;
    if (reachDown && bottom < vp.px.y + vp.px.h) down = (vp.px.y + vp.px.h - bottom) / sy + period;
    if (reachUp && top > vp.px.y) up = (top - vp.px.y) / sy + period;
    down = std::ceil(down / period) * period;
    up = std::ceil(up / period) * period;
    if (down <= 0 && up <= 0) return;
    const float h = size.y + down + up;
    offset.y = offset.y * size.y / h;
    centre.y += (down - up) * 0.5f * sy * (item.scale.y < 0 ? -1.0f : 1.0f);
    size.y = h;
}

// `map` grown `k` times about the picture's point `anchor` (a person's feet), which stays put.
Affine ScaledAbout(const Affine& map, Vec2 anchor, float k) {
    Affine grown = map;
    grown.ax = map.ax * k;
    grown.ay = map.ay * k;
    const Vec2 at = map(anchor);
    grown.origin = {at.x - (grown.ax.x * anchor.x + grown.ay.x * anchor.y),
                    at.y - (grown.ax.y * anchor.x + grown.ay.y * anchor.y)};
    return grown;
}

// A picture of an animal or a vehicle cannot move its legs: it hops while it walks, bounds and
// leans while it runs, and tips over when it falls. Moves its centre and turn for the pose.
void GlyphGait(const SpriteDesc& desc, const DrawItem& item, float height, Vec2& centre, float& turn) {
    const Animator* animator = AnimatorOf(item.object);
    if (!animator) return;
    const float t = animator->CurrentStateTime();
    const float lean = item.scale.x < 0 ? -1.0f : 1.0f;
    switch (ActorMotions::PoseOf(animator, &desc.poses)) {
        case Pose::Walk: centre.y -= height * 0.06f * std::fabs(std::sin(t * 9)); break;
        case Pose::Run:
            centre.y -= height * 0.12f * std::fabs(std::sin(t * 14));
            turn -= lean * 8;
            break;
        case Pose::Jump: centre.y -= height * 0.3f * std::fabs(std::sin(t * 4.5f)); break;
        case Pose::Fall:
        case Pose::Lie: turn += lean * 90 * std::clamp(t / 0.4f, 0.0f, 1.0f); break;
        case Pose::Fear: centre.x += height * 0.02f * std::sin(t * 40); break;
        case Pose::Cheer: centre.y -= height * 0.08f * std::fabs(std::sin(t * 7)); break;
        default: break;
    }
}

}  // namespace

void SceneView::DrawWorld(Engine& engine, Painter& painter, const Viewport& vp, const Options& options) {
    const WorldFrame frame = BeginWorld(engine, painter, vp, options);
    for (const DrawItem& item : frame.list.Items()) {
        if (OnInterface(item.object)) continue;
        Uncover(painter, &item);
        const Color tint = WorldTint(item, frame.light);
        switch (item.kind) {
            case DrawKind::Sprite: DrawWorldSprite(frame, item, tint); break;
            case DrawKind::Skeleton: DrawWorldFigure(frame, item, tint); break;
            case DrawKind::Particles: DrawWorldParticles(frame, item); break;
            case DrawKind::Custom: break;
        }
    }
    if (!m_CoverInterface) DropCovers(painter);
}

SceneView::WorldFrame SceneView::BeginWorld(Engine& engine, Painter& painter, const Viewport& vp,
                                            const Options& options) {
    const DrawList& list = engine.System<RenderSystem>().DrawList();
    const DrawCamera& cam = list.CameraView();
    const Color light = list.Light();

    const float size = cam.size > 0.01f ? cam.size : 5;
    WorldFrame frame{painter, vp, options, list, cam, light};
    frame.ppu = vp.scale * UiLayout::kHeight / (2 * size);
    frame.figureScale = list.Sprites() ? list.Sprites()->FigureScale() : 1;
    // The camera's centre is drawn at the stage's height, above the option panel, so that the
    // action stands clear of the choice under it. Only the picture moves: the camera, and all
    // that the game knows of it, stay as they are.
    const float lift = Lift(engine, vp, frame.ppu, options.stageY);
    frame.stageY = vp.px.y + (options.stageY - lift) * vp.scale;
    frame.cull = vp.px;
    if (m_Report) {
        m_Report->camera = cam.position;
        m_Report->ppu = frame.ppu;
        m_Report->stageY = options.stageY - lift;
    }
    m_Motions.Gather(
        list, [&frame](Vec3 w) { return frame.ToPixels(w); }, frame.ppu, frame.figureScale);
    std::tie(frame.lowestBackdrop, frame.highestBackdrop) = EdgeBackdrops(list, cam.position, vp.px.w / frame.ppu);
    FindCovers(engine, frame, m_CoverInterface);

    // The sky: the camera's colour, deeper overhead and paler towards the horizon, under the same
    // light as the scene.
    const Color sky = Multiply(cam.background, {light.r, light.g, light.b, 1});
    painter.FillRectGradient(vp.px, Shade(sky, 0.86f), Shade(sky, 1.18f));
    return frame;
}

void SceneView::Note(const DrawItem& item, Vec2 centre, Vec2 half, bool described, float standing) {
    if (!m_Report) return;
    m_Report->world.push_back({item.object,
                               {centre.x - half.x, centre.y - half.y, 2 * half.x, 2 * half.y},
                               described,
                               item.sprite && item.sprite->developer,
                               standing});
}

// Where a world sprite's shape is drawn this frame: false for what draws no shape (a developer's
// mark while the overlay is off, a light).
bool SceneView::PlaceWorldSprite(const WorldFrame& frame, const DrawItem& item, Color tint, Placed& out) const {
    const SpriteDesc* desc = item.sprite;
    if (desc && desc->developer && !frame.options.overlay) return false;
    if (desc && desc->light && (desc->shape == SpriteShape::Circle || desc->shape == SpriteShape::Ellipse))
        return false;
    const float ppu = frame.ppu;
    const float sx = ppu * std::fabs(item.scale.x), sy = ppu * std::fabs(item.scale.y);
    Vec2 centre = frame.ToPixels(item.position);
    Vec2 size = item.size;
    Vec2 offset = item.textureOffset;
    const bool reachDown = desc && (desc->reachDown || &item == frame.lowestBackdrop);
    const bool reachUp = desc && (desc->reachUp || &item == frame.highestBackdrop);
    if ((reachDown || reachUp) && std::fabs(item.rotation) < 0.01f && sy > 0)
        ReachEdges(*desc, item, frame.vp, sy, reachDown, reachUp, size, offset, centre);
    float turn = item.rotation;
    if (desc && desc->glyph && !desc->reachDown && !desc->reachUp) GlyphGait(*desc, item, size.y * sy, centre, turn);
    Affine map = Affine::Place(centre, {sx, sy}, turn, item.scale.x < 0);
    if (item.scale.y < 0) map.ay = map.ay * -1.0f;
    out.person = desc && desc->shape == SpriteShape::Person;
    const float grow = out.person && ActorMotions::Grows(item) ? frame.figureScale : 1;
    if (grow != 1) map = ScaledAbout(map, {0, -size.y * 0.5f}, grow);
    out.centre = map({0, 0});  // where the report has it: before any motion
    out.half = {size.x * 0.5f * sx * grow, size.y * 0.5f * sy * grow};
    out.standing = out.person ? size.y * sy * grow : 0;
    out.tagAt = centre;
    Color spriteTint = tint;
    m_Motions.Apply(item.object, map, spriteTint.a);
    SpriteDraw& sd = out.sd;
    sd = {};
    sd.desc = item.sprite;
    sd.name = item.spriteName;
    sd.size = size;
    sd.map = map;
    sd.tint = spriteTint;
    sd.textureOffset = offset;
    sd.textAngle = -item.rotation;
    sd.cull = &frame.cull;
    return true;
}

void SceneView::DrawWorldSprite(const WorldFrame& frame, const DrawItem& item, Color tint) {
    const SpriteDesc* desc = item.sprite;
    if (desc && desc->developer && !frame.options.overlay) return;
    if (desc && desc->light && (desc->shape == SpriteShape::Circle || desc->shape == SpriteShape::Ellipse)) {
        const float sx = frame.ppu * std::fabs(item.scale.x), sy = frame.ppu * std::fabs(item.scale.y);
        const Vec2 centre = frame.ToPixels(item.position);
        const float r = desc->shape == SpriteShape::Circle ? std::min(item.size.x * sx, item.size.y * sy) * 0.5f : 0;
        frame.painter.Glow(centre, r > 0 ? Vec2{r, r} : Vec2{item.size.x * sx * 0.5f, item.size.y * sy * 0.5f},
                           Multiply(desc->fill, tint));
        Note(item, centre, {item.size.x * sx * 0.5f, item.size.y * sy * 0.5f}, true);
        return;
    }
    Placed placed;
    if (!PlaceWorldSprite(frame, item, tint, placed)) return;
    SpriteDraw& sd = placed.sd;
    if (placed.person) {
        if (const Animator* animator = AnimatorOf(item.object)) {
            sd.pose = ActorMotions::PoseOf(animator, &item.sprite->poses);
            sd.poseTime = animator->CurrentStateTime();
            sd.props = ActorMotions::PropsOf(animator);
            if (frame.options.overlay) {
                const float tagSize = std::max(9.0f, 20 * frame.vp.scale);
                const float feet = item.size.y * 0.5f * frame.ppu * std::fabs(item.scale.y);
                Tag(frame.painter, animator->CurrentStateName(),
                    {placed.tagAt.x, placed.tagAt.y + feet + tagSize * 1.4f}, tagSize);
            }
        }
    }
    DrawSprite(frame.painter, sd);
    Note(item, placed.centre, placed.half, desc != nullptr, placed.standing);
}

void SceneView::DrawWorldFigure(const WorldFrame& frame, const DrawItem& item, Color tint) {
    const auto* skeleton = static_cast<const Skeleton*>(item.source);
    const Animator* animator = item.object ? item.object->Get<Animator>() : nullptr;
    const std::string_view state = animator ? animator->CurrentStateName() : std::string_view{};
    const Vec2 centre = frame.ToPixels(item.position);
    // The figure stands on its object's position: grown people keep their feet there.
    const float grow = ActorMotions::Grows(item) ? frame.figureScale : 1;
    const float sx = frame.ppu * std::fabs(item.scale.x) * grow, sy = frame.ppu * std::fabs(item.scale.y) * grow;
    Affine map = Affine::Place(centre, {sx, sy}, item.rotation, item.scale.x < 0);
    if (item.scale.y < 0) map.ay = map.ay * -1.0f;
    Color figureTint = tint;
    m_Motions.Apply(item.object, map, figureTint.a);
    DrawFigure(frame.painter, *skeleton, map, figureTint, frame.list.Sprites(), ActorMotions::PoseOf(animator),
               animator ? animator->CurrentStateTime() : 0, ActorMotions::PropsOf(animator));
    if (m_Report) {
        // The figure stands on its object: from the feet up to the top of what it wears.
        float top = 0, halfW = 0;
        for (const SlotAttachment& sa : skeleton->Attachments()) {
            top = std::max(top, sa.attachment.offset.y + sa.attachment.size.y * 0.5f);
            halfW = std::max(halfW, std::fabs(sa.attachment.offset.x) + sa.attachment.size.x * 0.5f);
        }
        // A dressed person stands from the soles to the top of the head (a hat stands above).
        const Attachment* head = skeleton->AttachmentOf("head");
        const float standing = head ? (head->offset.y + head->size.y * 0.5f) * sy : 0;
        m_Report->world.push_back({item.object,
                                   {centre.x - halfW * sx, centre.y - top * sy, 2 * halfW * sx, top * sy},
                                   !skeleton->Attachments().empty(),
                                   false,
                                   standing});
    }
    if (frame.options.overlay && !state.empty()) {
        const float tagSize = std::max(9.0f, 20 * frame.vp.scale);
        Tag(frame.painter, state, {centre.x, centre.y + tagSize * 1.4f}, tagSize);
    }
}

void SceneView::DrawWorldParticles(const WorldFrame& frame, const DrawItem& item) {
    const auto* effect = static_cast<const ParticleEffect*>(item.source);
    effect->ForEachParticle([&](const Particle& p) {
        const Color c = Lit(item) ? Multiply(p.color, frame.light) : p.color;
        frame.painter.FillCircle(frame.ToPixels(p.position), std::max(p.size * 0.5f * frame.ppu, 0.75f), c);
    });
}

float SceneView::Lift(Engine& engine, const Viewport& vp, float ppu, float stageY) {
    // Where the covering panel starts, if one shows.
    float cover = -1;
    if (UiSystem* ui = engine.FindSystem<UiSystem>())
        ui->ForEachVisible([&](const UiElement& el) {
            if (el.object->CompareTag("CoversScene")) cover = cover < 0 ? el.screen.y : std::min(cover, el.screen.y);
        });
    float want = 0;
    if (cover > 0 && vp.scale > 0) {
        // The actors' extent in reference pixels, as drawn without a lift.
        const DrawList& list = engine.System<RenderSystem>().DrawList();
        const DrawCamera& cam = list.CameraView();
        const float figureScale = list.Sprites() ? list.Sprites()->FigureScale() : 1;
        const float unit = ppu / vp.scale;  // reference pixels per world unit
        const float halfWidth = UiLayout::kWidth * 0.5f / unit;
        float lowest = -1e9f, highest = 1e9f;
        for (const DrawItem& item : list.Items()) {
            if (OnInterface(item.object)) continue;
            float bottom = 0, top = 0;
            if (item.kind == DrawKind::Skeleton) {
                bottom = item.position.y;
                top = item.position.y + 2.3f * std::fabs(item.scale.y) * (ActorMotions::Grows(item) ? figureScale : 1);
            } else if (item.kind == DrawKind::Sprite && item.sprite && !item.sprite->developer && !item.sprite->light &&
                       !item.sprite->reachDown && !item.sprite->reachUp && AnimatorOf(item.object)) {
                const float h = item.size.y * std::fabs(item.scale.y);
                if (h > 6) continue;  // a backdrop with an animator is not an actor
                bottom = item.position.y - h * 0.5f;
                top = bottom + h * (ActorMotions::Grows(item) ? figureScale : 1);
            } else {
                continue;
            }
            if (std::fabs(item.position.x - cam.position.x) > halfWidth) continue;
            lowest = std::max(lowest, stageY - (bottom - cam.position.y) * unit);
            highest = std::min(highest, stageY - (top - cam.position.y) * unit);
        }
        constexpr float kMargin = 40, kTop = 230;  // clear of the panel's rim and of the level bar
        if (lowest > -1e8f) want = std::clamp(lowest - (cover - kMargin), 0.0f, std::max(0.0f, highest - kTop));
    }
    const uint64_t frame = engine.FrameCount();
    const float dt = static_cast<float>(frame - m_LiftFrame) / 60.0f;
    m_LiftFrame = frame;
    const float k = dt > 0.5f ? 1.0f : std::min(1.0f, dt * 7);
    m_Lift += (want - m_Lift) * k;
    if (std::fabs(want - m_Lift) < 0.5f) m_Lift = want;
    return m_Lift;
}

void SceneView::DrawFigure(Painter& painter, const Skeleton& skeleton, const Affine& map, Color tint,
                           const SpriteLibrary* sprites, Pose pose, float time, PropSet props) {
    // The skin's parts tell the figure's look: the head's colour is the skin, the body the
    // shirt, "quan" the trousers (short ones end above the knee), a dress is a skirt under a top
    // of its colour, a hair slot gives long hair; the rest is drawn where the skin puts it.
    const Attachment* head = skeleton.AttachmentOf("head");
    const Attachment* hair = skeleton.AttachmentOf("hair");
    const Attachment* body = skeleton.AttachmentOf("body");
    const Attachment* dress = skeleton.AttachmentOf("dress");
    const Attachment* quan = skeleton.AttachmentOf("quan");
    const Attachment* shoes = skeleton.AttachmentOf("shoes");
    const Attachment* hat = skeleton.AttachmentOf("hat");
    const Attachment* mask = skeleton.AttachmentOf("mask");
    if (!head) {
        for (const SlotAttachment& sa : skeleton.Attachments()) {
            const Attachment& a = sa.attachment;
            const SpriteDesc* desc = !a.sprite.empty() && sprites ? sprites->Find(a.sprite.name) : nullptr;
            const SpriteDesc shape = AttachmentShape(a);
            DrawSprite(painter, {a.sprite.empty() ? &shape : desc,
                                 a.sprite.name,
                                 a.size,
                                 Shifted(map, a.offset),
                                 a.sprite.empty() ? tint : Multiply(a.color, tint),
                                 {},
                                 1,
                                 ImageFill::Horizontal,
                                 !a.sprite.empty()});
        }
        return;
    }
    PersonLook look;
    const float top = head->offset.y + head->size.y * 0.5f;
    look.skin = head->sprite.empty() ? head->color : look.skin;
    look.hair = hair ? hair->color : Color{0.36f, 0.23f, 0.12f, 1};
    look.hairStyle = hair ? HairStyle::Long : HairStyle::Short;
    if (body) look.shirt = body->color;
    else if (dress) look.shirt = dress->color;
    if (dress && !quan) look.hasSkirt = true, look.skirt = dress->color, look.shirt = Shade(dress->color, 1.08f);
    if (quan) {
        look.trousers = quan->color;
        look.shorts = quan->offset.y - quan->size.y * 0.5f > 0.15f * top;
    }
    if (shoes) {
        look.shoes = shoes->color;
        look.boots = shoes->size.y > 0.2f;
    }
    if (hat && hat->sprite.empty()) {
        look.hatColor = hat->color;
        look.hat = hat->size.x >= head->size.x * 1.2f ? Headwear::Fedora : Headwear::Cap;
    }
    if (mask && mask->sprite.empty()) look.hasMask = true, look.mask = mask->color;
    if (body) look.build = std::clamp(body->size.x / (0.42f * top), 0.7f, 1.5f);

    PersonDraw person;
    person.look = &look;
    person.pose = pose;
    person.time = time;
    person.height = top;
    person.headShare = head->size.y / top;
    person.map = map;
    person.tint = tint;
    person.props = props;
    DrawPerson(painter, person);

    // Pictures worn on the head move with it; parts the figure does not know stay where the skin
    // puts them.
    const PersonRig rig = PosePerson(person);
    for (const SlotAttachment& sa : skeleton.Attachments()) {
        const Attachment& a = sa.attachment;
        const bool known = IsFigureSlot(sa.slot);
        if (known && a.sprite.empty()) continue;
        const SpriteDesc* desc = !a.sprite.empty() && sprites ? sprites->Find(a.sprite.name) : nullptr;
        const SpriteDesc shape = AttachmentShape(a);
        const bool onHead = sa.slot == "hat" || sa.slot == "mask" || sa.slot == "hair" || sa.slot == "head";
        const Vec2 at = onHead ? rig.head + (a.offset - head->offset) : a.offset;
        DrawSprite(painter, {a.sprite.empty() ? &shape : desc,
                             a.sprite.name,
                             a.size,
                             Turned(map, at, onHead ? rig.bodyTurn : 0),
                             a.sprite.empty() ? tint : Multiply(a.color, tint),
                             {},
                             1,
                             ImageFill::Horizontal,
                             !a.sprite.empty()});
    }
}

void SceneView::FindCovers(Engine& engine, const WorldFrame& frame, bool interface) {
    m_Covers.clear();
    m_NextCover = 0;
    if (frame.options.paintCovered) return;
    // Only boxes worth the painter's test for them, and only where the screen's clip paints.
    constexpr float kSmallest = 24;
    const Rect& screen = frame.vp.px;
    auto add = [&](const void* by, const Rect& r) {
        const float x0 = std::max(r.x, screen.x), y0 = std::max(r.y, screen.y);
        const float x1 = std::min(r.x + r.w, screen.x + screen.w), y1 = std::min(r.y + r.h, screen.y + screen.h);
        if (x1 - x0 >= kSmallest && y1 - y0 >= kSmallest) m_Covers.push_back({by, {x0, y0, x1 - x0, y1 - y0}});
    };
    for (const DrawItem& item : frame.list.Items()) {
        if (item.kind != DrawKind::Sprite || !item.sprite || OnInterface(item.object)) continue;
        const SpriteShape shape = item.sprite->shape;
        if ((shape != SpriteShape::Rect && shape != SpriteShape::RoundRect) || item.sprite->glyph) continue;
        Placed placed;
        Rect inside;
        if (PlaceWorldSprite(frame, item, WorldTint(item, frame.light), placed) && OpaqueInterior(placed.sd, inside))
            add(&item, inside);
    }
    UiSystem* ui = interface ? engine.FindSystem<UiSystem>() : nullptr;
    if (ui) {
        const SpriteLibrary& sprites = engine.System<RenderSystem>().Sprites();
        ui->ForEachVisible([&](const UiElement& el) {
            const Rect px = frame.vp.ToPixels(el.screen);
            if (px.w <= 0 || px.h <= 0 || !el.image) return;
            const ElementImage image = ImageOf(el, px, frame.options, sprites);
            Rect inside = image.rect;
            if (image.plain ? Rgba::From(image.sd.tint).a == 255 : OpaqueInterior(image.sd, inside))
                add(el.object, inside);
        });
    }
    // The painter keeps a few: the largest.
    while (m_Covers.size() > static_cast<size_t>(Raster::kMaxHoles)) {
        auto smallest = std::min_element(m_Covers.begin(), m_Covers.end(), [](const Cover& a, const Cover& b) {
            return a.px.w * a.px.h < b.px.w * b.px.h;
        });
        m_Covers.erase(smallest);
    }
    Uncover(frame.painter, nullptr);
}

void SceneView::Uncover(Painter& painter, const void* by) {
    size_t next = m_NextCover;
    if (by) {
        for (size_t i = next; i < m_Covers.size(); ++i)
            if (m_Covers[i].by == by) next = i + 1;
        if (next == m_NextCover) return;
    }
    m_NextCover = next;
    m_CoverRects.clear();
    for (size_t i = next; i < m_Covers.size(); ++i) m_CoverRects.push_back(m_Covers[i].px);
    painter.SetCovered(m_CoverRects.data(), m_CoverRects.size());
}

void SceneView::DropCovers(Painter& painter) {
    m_Covers.clear();
    m_NextCover = 0;
    painter.SetCovered(nullptr, 0);
}

void SceneView::DrawInterface(Engine& engine, Painter& painter, const Viewport& vp, const Options& options) {
    UiSystem* ui = engine.FindSystem<UiSystem>();
    if (!ui) return;
    const SpriteLibrary& sprites = engine.System<RenderSystem>().Sprites();
    ui->ForEachVisible([&](const UiElement& el) {
        Uncover(painter, el.object);
        const Rect px = vp.ToPixels(el.screen);
        if (px.w <= 0 || px.h <= 0) return;
        if (m_Report)
            m_Report->elements.push_back({el.object, el.object->Name(), el.screen,
                                          el.image && el.image->GetColor().a > 0.02f,
                                          el.text ? el.text->GetText() : std::string()});
        if (el.image) {
            const ElementImage image = ImageOf(el, px, options, sprites);
            if (image.plain) painter.FillRect(image.rect, image.sd.tint);
            else DrawSprite(painter, image.sd);
        }
        if (const Skeleton* figure = el.object->Get<Skeleton>(); figure && figure->IsActiveAndEnabled()) {
            // Fitted into the rectangle, feet on its lower edge, whatever the figure's own size.
            float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            bool any = false;
            for (const SlotAttachment& sa : figure->Attachments()) {
                const Attachment& a = sa.attachment;
                const float ax0 = a.offset.x - a.size.x * 0.5f, ax1 = a.offset.x + a.size.x * 0.5f;
                const float ay0 = a.offset.y - a.size.y * 0.5f, ay1 = a.offset.y + a.size.y * 0.5f;
                x0 = any ? std::min(x0, ax0) : ax0, x1 = any ? std::max(x1, ax1) : ax1;
                y0 = any ? std::min(y0, ay0) : ay0, y1 = any ? std::max(y1, ay1) : ay1;
                any = true;
            }
            if (any && x1 > x0 && y1 > y0) {
                const float s = std::min(px.w * 0.8f / (x1 - x0), px.h * 0.82f / (y1 - y0));
                const bool mirror = el.object->LocalScale().x < 0;
                const Vec2 feet{px.x + px.w * 0.5f - (x0 + x1) * 0.5f * s * (mirror ? -1.0f : 1.0f),
                                px.y + px.h * 0.91f + y0 * s};
                // A portrait cheers on the win popup and hangs its head on the lose popup.
                const std::string& name = el.object->Name();
                const Animator* animator = el.object->Get<Animator>();
                Pose pose = animator ? PoseForState(animator->CurrentStateName()) : Pose::Stand;
                if (name.rfind("Win", 0) == 0) pose = Pose::Cheer;
                else if (name.rfind("Lose", 0) == 0) pose = Pose::Sad;
                const float time =
                    animator ? animator->CurrentStateTime() : static_cast<float>(engine.FrameCount()) / 60.0f;
                DrawFigure(painter, *figure, Affine::Place(feet, {s, s}, 0, mirror), {1, 1, 1, 1}, &sprites, pose,
                           time);
            }
        }
        if (el.text && !el.text->GetText().empty()) {
            TextStyle style;
            style.size = static_cast<float>(el.text->FontSize()) * el.scale.y * vp.scale;
            style.color = el.text->GetColor();
            const TextAlign a = el.text->Alignment();
            style.align = a == TextAlign::Left ? Align::Left : a == TextAlign::Right ? Align::Right : Align::Center;
            const Color c = style.color;
            style.shadow = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.85f;
            painter.Text(el.text->GetText(), px, style);
        }
    });
}

}  // namespace zq::draw
