// Recording, comparing and replaying frames.
#include "platform/render/DrawList.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/SettledChildren.h"
#include "platform/engine/Trail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

namespace tt {

namespace {

// Filtering when pictures are scaled reaches a pixel or so past a picture's edge.
constexpr float kBleed = 2;
// Past this share of the screen, one redraw of the changes' union is cheaper than their parts.
constexpr float kMostShareOfScreen = 0.6f;
// A rectangle's own cost, beyond its pixels, as an area: the commands replayed into it and the
// request that sends it to the display. Two rectangles that together cost more than their union
// are drawn as the union.
constexpr float kRectangleCost = 64 * 64;
// Past this many rectangles, the two whose union adds the least area are drawn as one.
constexpr std::size_t kMostRectangles = 16;
// Changes are gathered in rows of the screen this tall: within a row, the parts that touch become
// one span, so that what is drawn again never overlaps, and rows follow a picture's outline.
constexpr float kRowHeight = 20;

// Folds `value` into a running hash. The seed's own shifted bits take part, so the order in which
// values are mixed counts: x then y gives another key than y then x.
std::size_t Mix(std::size_t seed, std::size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// Takes a float by its bit pattern, so the slightest difference in value reaches the key. 0 and -0
// are equal as numbers but differ here, which costs no more than a needless redraw.
std::size_t Bits(float value)
{
    std::uint32_t bits = 0;
    // Copying the bytes is the defined way to read a float's bits; a cast pointer would break the
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::size_t HashOf(const DrawRect& r) { return Mix(Mix(Mix(Bits(r.x), Bits(r.y)), Bits(r.w)), Bits(r.h)); }
std::size_t HashOf(const Color& c) { return Mix(Mix(Mix(Bits(c.r), Bits(c.g)), Bits(c.b)), Bits(c.a)); }

// The box a rectangle turned about its centre covers.
DrawRect Turned(const DrawRect& r, float degrees)
{
    // Upright rectangles come back exactly as given, with no rounding from the sine and cosine.
    if (degrees == 0) return r;
    const float radians = degrees * 3.14159265f / 180;
    // The absolute values make the box right for turns in any quarter. A 100 x 20 rectangle at (0,
    // 0) turned by 90 degrees gives w = 20 and h = 100 about the same centre (50, 10), so the box
    // starts at (40, -40).
    const float c = std::abs(std::cos(radians));
    const float s = std::abs(std::sin(radians));
    const float w = r.w * c + r.h * s;
    const float h = r.w * s + r.h * c;
    return {r.x + r.w / 2 - w / 2, r.y + r.h / 2 - h / 2, w, h};
}

DrawRect Grown(const DrawRect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlap(const DrawRect& a, const DrawRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The smallest rectangle around both, including any gap between them, so its area can be larger
// than the two areas together.
DrawRect Union(const DrawRect& a, const DrawRect& b)
{
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

float AreaOf(const DrawRect& r) { return r.w * r.h; }

// The box around a rectangle's corners turned by `degrees` about `centre`.
DrawRect TurnedAbout(const DrawRect& r, float degrees, Vec2 centre)
{
    // Unlike Turned, the centre need not be the rectangle's own, so the box moves as well as
    // grows; that is why the four corners are turned one by one.
    if (degrees == 0) return r;
    const float radians = degrees * 3.14159265f / 180;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Starting far outside any screen position lets the first corner set all four sides.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
        const float dx = corner.x - centre.x;
        const float dy = corner.y - centre.y;
        const float x = centre.x + dx * c - dy * s;
        const float y = centre.y + dx * s + dy * c;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {left, top, right - left, bottom - top};
}

// Where a picture with `shape`, stretched over `rect` and turned, can leave pixels.
std::vector<DrawRect> PartsOf(const PictureShape& shape, const DrawRect& rect, float degrees)
{
    std::vector<DrawRect> parts;
    const Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    for (const PictureShape::Band& band : shape.bands) {
        // A band's sides are fractions of the picture. With `rect` at x = 100 and 200 wide, a band
        // from 0.25 to 0.75 starts at 150 and is 100 wide.
        const DrawRect upright{rect.x + band.left * rect.w, rect.y + band.top * rect.h, (band.right - band.left) * rect.w,
                               (band.bottom - band.top) * rect.h};
        // Bands turn about the whole picture's centre, not their own, so that they stay where the
        // picture shows them. The bleed is added after the turn, in screen directions.
        parts.push_back(Grown(TurnedAbout(upright, degrees, centre), kBleed));
    }
    return parts;
}

// Where a settled stroke can leave pixels, in design pixels, grown into `box`.
void Reach(const GameObject& stroke, MeshBounds& box)
{
    // A box whose right lies left of its left is empty. The first point replaces it, since growing
    // an inverted box would keep its meaningless sides; later points only widen it.
    const auto add = [&](Vec2 at, float radius) {
        if (box.right < box.left) box = {at.x, at.y, at.x, at.y};
        box.left = std::min(box.left, at.x - radius);
        box.top = std::min(box.top, at.y - radius);
        box.right = std::max(box.right, at.x + radius);
        box.bottom = std::max(box.bottom, at.y + radius);
    };
    // A hidden stroke adds nothing, in keeping with Canvas::DrawSettled, which passes over it.
    if (!stroke.activeSelf()) return;
    if (const Trail* trail = stroke.trail()) {
        // A trail's points are used as design pixels as they stand, while a polyline's below are
        // world points and go through the camera, its width scaled by kPixelsPerUnit.
        for (const Vec2& p : trail->points()) add(p, trail->width / 2 + kBleed);
    }
    if (const Polyline* line = stroke.polyline()) {
        const Camera camera;
        const float radius = line->width() * Camera::kPixelsPerUnit / 2 + kBleed;
        for (const Vec3& p : line->points()) add(camera.WorldToScreen(p), radius);
    }
}

// The part of `r` on the screen, or nothing when they merely touch, so a result has a width and a
// height above zero.
std::optional<DrawRect> Within(const DrawRect& r, const DrawRect& screen)
{
    const float x0 = std::max(r.x, screen.x);
    const float y0 = std::max(r.y, screen.y);
    const float x1 = std::min(r.x + r.w, screen.x + screen.w);
    const float y1 = std::min(r.y + r.h, screen.y + screen.h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return DrawRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Sets what all kinds share. `bounds` must cover every pixel the command can touch, and `key` must
// take in whatever alters its look: Changes skips a command whose kind and key are unchanged, and
// ReplayOnto leaves out one whose bounds miss the clip.
DrawList::Command DrawList::Make(Kind kind, const DrawRect& bounds, std::size_t key)
{
    Command c;
    c.kind = kind;
    c.bounds = bounds;
    c.key = key;
    return c;
}

void DrawList::Clear(Color color)
{
    // Bounds far larger than a screen let a clear pass any clip in ReplayOnto, and make a new
    // colour mark the whole screen in Changes, where Within cuts them down.
    Command c = Make(Kind::Clear, {-1e9f, -1e9f, 2e9f, 2e9f}, Mix(1, HashOf(color)));
    c.start = color;
    commands_.push_back(std::move(c));
}

void DrawList::DrawPicture(const std::string& name, const DrawRect& rect, float degrees, float opacity, float fill,
                           float brightness)
{
    std::size_t key = Mix(Mix(2, std::hash<std::string>{}(name)), Bits(brightness));
    // With `pixels_` set, the key holds the place in whole pixels, so a move that lands on the
    // same pixels is no change. The command itself keeps the exact values for the replay.
    if (pixels_) {
        const PixelBox box = InWholePixels(rect, *pixels_);
        key = Mix(Mix(Mix(Mix(Mix(key, static_cast<std::size_t>(box.x)), static_cast<std::size_t>(box.y)), static_cast<std::size_t>(box.w)),
                      static_cast<std::size_t>(box.h)),
                  static_cast<std::size_t>(WholeDegrees(degrees)));
        // Opacity counts in 255 steps: 0.5 and 0.501 give 127.5 and 127.8, both rounded to 128, so
        // a fade between them redraws nothing. The clamp makes values beyond 0 and 1 equal to the
        // ends.
        key = Mix(Mix(key, static_cast<std::size_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255))), Bits(fill));
    } else {
        // Without a pixel grid to round to, the exact bits count and any movement is a change.
        key = Mix(Mix(Mix(Mix(key, HashOf(rect)), Bits(degrees)), Bits(opacity)), Bits(fill));
    }
    // The bounds take the whole turned rectangle even when `fill` shows just a part of it.
    Command c = Make(Kind::Picture, Grown(Turned(rect, degrees), kBleed), key);
    c.name = name;
    c.rect = rect;
    c.degrees = degrees;
    c.opacity = opacity;
    c.fill = fill;
    c.brightness = brightness;
    commands_.push_back(std::move(c));
}

void DrawList::DrawText(const std::string& text, const TextStyle& style, const DrawRect& rect, float degrees,
                        float opacity)
{
    // Each style value that alters the look has to be mixed in here; one left out could change
    // without the label being redrawn.
    std::size_t key = Mix(Mix(Mix(Mix(3, std::hash<std::string>{}(text)), HashOf(rect)), Bits(degrees)), Bits(opacity));
    key = Mix(Mix(Mix(key, Bits(style.size)), HashOf(style.color)), static_cast<std::size_t>(style.align));
    for (const GlyphColor& g : style.colors) key = Mix(Mix(key, std::hash<std::string>{}(g.character)), HashOf(g.color));
    key = Mix(Mix(Mix(Mix(key, style.grown.from), style.grown.to), Bits(style.grown.scale)), Bits(style.lineSpacing));
    // A label's lines may reach past its rectangle by a line's height above and below, and a grown
    // run by as much as it grows.
    const float grows = style.grown.empty() ? 0 : style.size * std::max(0.0f, style.grown.scale - 1);
    // With size 40 and a run grown by 1.5, `grows` is 20: the reach gains 20 at each side and 60
    // above and below. It grows evenly, so its centre stays that of `rect` and the turn below is
    // about the right point.
    const DrawRect reach{rect.x - grows, rect.y - style.size - grows, rect.w + 2 * grows, rect.h + 2 * (style.size + grows)};
    Command c = Make(Kind::Text, Grown(Turned(reach, degrees), kBleed), key);
    c.name = text;
    c.style = style;
    c.rect = rect;
    c.degrees = degrees;
    c.opacity = opacity;
    commands_.push_back(std::move(c));
}

void DrawList::DrawPolyline(const std::vector<Vec2>& points, float width, Color start, Color end)
{
    std::size_t key = Mix(Mix(Mix(4, Bits(width)), HashOf(start)), HashOf(end));
    DrawRect box{0, 0, 0, 0};
    bool first = true;
    for (const Vec2& p : points) {
        key = Mix(Mix(key, Bits(p.x)), Bits(p.y));
        // The first point starts the box; joining it to the initial zeros would stretch the box to
        // the screen's corner.
        box = first ? DrawRect{p.x, p.y, 0, 0} : Union(box, DrawRect{p.x, p.y, 0, 0});
        first = false;
    }
    Command c = Make(Kind::Polyline, Grown(box, width / 2 + kBleed), key);
    c.points = points;
    c.width = width;
    c.start = start;
    c.end = end;
    commands_.push_back(std::move(c));
}

// A single line is recorded as a list of one, so that both calls share the same key and bounds;
// ReplayOnto turns it back into a DrawPolyline.
void DrawList::DrawPolyline(const Polyline& line) { DrawPolylines({&line}); }

void DrawList::DrawPolylines(const std::vector<const Polyline*>& lines)
{
    // A line's identity and revision say whether it looks as it did.
    std::size_t key = Mix(5, lines.size());
    DrawRect box{0, 0, 0, 0};
    bool first = true;
    const Camera camera;
    for (const Polyline* line : lines) {
        // The points are not hashed, so whatever alters a line has to change its revision, or the
        // change goes undrawn.
        key = Mix(Mix(key, static_cast<std::size_t>(line->id())), static_cast<std::size_t>(line->revision()));
        const float reach = line->width() * Camera::kPixelsPerUnit / 2 + kBleed;
        for (const Vec3& p : line->points()) {
            const Vec2 at = camera.WorldToScreen(p);
            const DrawRect dot{at.x - reach, at.y - reach, 2 * reach, 2 * reach};
            // Each dot already includes half the line's width, so lines of different widths share
            // one box and it needs no growing afterwards.
            box = first ? dot : Union(box, dot);
            first = false;
        }
    }
    Command c = Make(Kind::Lines, box, key);
    // Pointers are kept, not copies: the lines must live until the last ReplayOnto. Changes does
    // not follow them; it works from the keys and bounds taken here.
    c.lines = lines;
    commands_.push_back(std::move(c));
}

void DrawList::DrawMesh(const Mesh& triangles, bool opaque)
{
    // Lines start from the same number, which does no harm as Changes compares the kind before the
    // key.
    std::size_t key = Mix(5, opaque);
    for (const MeshVertex& v : triangles) {
        key = Mix(Mix(Mix(key, Bits(v.position.x)), Bits(v.position.y)),
                  static_cast<std::size_t>(v.r) << 24 | static_cast<std::size_t>(v.g) << 16 | static_cast<std::size_t>(v.b) << 8 | v.a);
    }
    const MeshBounds box = BoundsOf(triangles);
    // A mesh with empty bounds records no command, so the commands after it move up one place in
    // the list that Changes walks.
    if (box.right < box.left) return;
    Command c = Make(Kind::Triangles, Grown({box.left, box.top, box.right - box.left, box.bottom - box.top}, kBleed), key);
    // The vertices are copied, so the caller may reuse its mesh straight away.
    c.mesh = triangles;
    c.opaque = opaque;
    commands_.push_back(std::move(c));
}

void DrawList::DrawMeshLayer(const void* key, const std::vector<LayerMesh>& meshes)
{
    std::size_t hash = Mix(6, reinterpret_cast<std::uintptr_t>(key));
    std::optional<DrawRect> box;
    for (const LayerMesh& mesh : meshes) {
        // Meshes are known by id and revision, without reading their vertices. Empty ones are
        // hashed too, though they add nothing to the box.
        hash = Mix(Mix(hash, mesh.id), mesh.revision);
        const MeshBounds& b = mesh.bounds;
        if (b.right < b.left) continue;
        const DrawRect r{b.left, b.top, b.right - b.left, b.bottom - b.top};
        box = box ? Union(*box, r) : r;
    }
    if (!box) return;
    Command c = Make(Kind::TriangleLayer, Grown(*box, kBleed), hash);
    c.layer = key;
    // This copies the entries but not the triangles they point to, which must last until the
    // replay.
    c.layerMeshes = meshes;
    commands_.push_back(std::move(c));
}

void DrawList::DrawSettled(const SettledChildren& strokes)
{
    // Worked out once for each generation, and for each stroke as it settles.
    const std::vector<GameObject*>& settled = strokes.settled();
    SettledChildren::Reach& reach = strokes.reach();
    // The measured box is kept with the strokes from frame to frame. A new generation, or fewer
    // strokes than were measured, makes it worthless and measuring starts from nothing.
    if (reach.generation != strokes.generation() || reach.count > settled.size()) reach = {strokes.generation(), 0, {}};
    // Goes on from where the last call stopped: with 10 strokes measured and 12 settled, just the
    // last two are visited.
    for (; reach.count < settled.size(); ++reach.count) Reach(*settled[reach.count], reach.bounds);
    const MeshBounds& b = reach.bounds;
    if (b.right < b.left) return;
    // Within a generation strokes are only added, so their number is enough to tell one state from
    // the next.
    const std::size_t key = Mix(Mix(Mix(9, static_cast<std::size_t>(strokes.id())), static_cast<std::size_t>(strokes.generation())), settled.size());
    // Reach has already added the bleed, so the box is not grown again.
    Command c = Make(Kind::Settled, {b.left, b.top, b.right - b.left, b.bottom - b.top}, key);
    c.settled = &strokes;
    commands_.push_back(std::move(c));
}

void DrawList::PushClip(const DrawRect& rect)
{
    // A limit changes nothing by itself outside its rectangle.
    Command c = Make(Kind::PushClip, rect, Mix(7, HashOf(rect)));
    c.rect = rect;
    commands_.push_back(std::move(c));
}

// Empty bounds mark nothing in Changes: Within finds no part of them on the screen.
void DrawList::PopClip() { commands_.push_back(Make(Kind::PopClip, {0, 0, 0, 0}, 8)); }

// Each name once, in the order of first drawing.
std::vector<std::string> DrawList::PictureNames() const
{
    std::vector<std::string> names;
    for (const Command& c : commands_) {
        if (c.kind == Kind::Picture && std::find(names.begin(), names.end(), c.name) == names.end()) names.push_back(c.name);
    }
    return names;
}

// `clip` picks the commands to replay but does not cut them: one that overlaps it is drawn in
// full. The caller has to limit the canvas itself, with SetClip, to keep the rest of the frame
// untouched. Null replays everything.
void DrawList::ReplayOnto(Canvas& canvas, const DrawRect* clip) const
{
    for (const Command& c : commands_) {
        // Limits always pass, so that every push meets its pop.
        const bool limit = c.kind == Kind::PushClip || c.kind == Kind::PopClip;
        if (clip && !limit && !Overlap(c.bounds, *clip)) continue;
        switch (c.kind) {
        case Kind::Clear: canvas.Clear(c.start); break;
        case Kind::Picture: canvas.DrawPicture(c.name, c.rect, c.degrees, c.opacity, c.fill, c.brightness); break;
        case Kind::Text: canvas.DrawText(c.name, c.style, c.rect, c.degrees, c.opacity); break;
        case Kind::Polyline: canvas.DrawPolyline(c.points, c.width, c.start, c.end); break;
        case Kind::Lines:
            if (c.lines.size() == 1) {
                canvas.DrawPolyline(*c.lines.front());
            } else {
                canvas.DrawPolylines(c.lines);
            }
            break;
        case Kind::Triangles: canvas.DrawMesh(c.mesh, c.opaque); break;
        case Kind::TriangleLayer: canvas.DrawMeshLayer(c.layer, c.layerMeshes); break;
        case Kind::Settled: canvas.DrawSettled(*c.settled); break;
        case Kind::PushClip: canvas.PushClip(c.rect); break;
        case Kind::PopClip: canvas.PopClip(); break;
        }
    }
}

// Gives the rectangles to draw again to turn `previous` into `next`; none when the frames look the
// same. Differing commands are marked as spans in rows, the spans are sorted and stacked into
// rectangles, and then rectangles are merged while that is cheaper or there are too many.
std::vector<DrawRect> DrawList::Changes(const DrawList& previous, const DrawList& next, const DrawRect& screen)
{
    // Command by command in drawing order: where two differ, both what was and what is are redrawn,
    // gathered as spans in the screen's rows; a picture only around where it shows.
    const int rowCount = std::max(1, static_cast<int>(std::ceil(screen.h / kRowHeight)));
    struct Span {
        int row;
        float left;
        float right;
    };
    std::vector<Span> spans;
    const auto mark = [&](const DrawRect& r) {
        const auto part = Within(r, screen);
        if (!part) return;
        // Heights are rounded outwards to rows, widths stay exact. A part from y = 30 to 50 on a
        // screen starting at 0 gives first = 1 and last = 3, so rows 1 and 2 are marked.
        const int first = std::clamp(static_cast<int>(std::floor((part->y - screen.y) / kRowHeight)), 0, rowCount - 1);
        // `first` is at most rowCount - 1, so first + 1 never passes the upper limit, as
        // std::clamp demands, and a visible part marks at least one row.
        const int last = std::clamp(static_cast<int>(std::ceil((part->y + part->h - screen.y) / kRowHeight)), first + 1, rowCount);
        for (int row = first; row < last; ++row) spans.push_back({row, part->x, part->x + part->w});
    };
    const std::size_t count = std::max(previous.commands_.size(), next.commands_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Command* was = i < previous.commands_.size() ? &previous.commands_[i] : nullptr;
        const Command* now = i < next.commands_.size() ? &next.commands_[i] : nullptr;
        // Commands are matched by their place in the list. One inserted early shifts those after
        // it, and they are marked too wherever their neighbours differ.
        if (was && now && was->kind == now->kind && was->key == now->key) continue;
        // The old place has to be redrawn to remove what was there, the new one to show what is.
        // Each side uses its own list's shapes.
        for (const auto& [c, list] : {std::pair{was, &previous}, std::pair{now, &next}}) {
            if (!c) continue;
            const PictureShape* shape = c->kind == Kind::Picture && list->shapes_ ? list->shapes_(c->name) : nullptr;
            if (!shape) {
                mark(c->bounds);
                continue;
            }
            for (const DrawRect& part : PartsOf(*shape, c->rect, c->degrees)) mark(part);
        }
    }
    // Past this point there is at least one span, hence at least one rectangle, which the front()
    // near the end relies on.
    if (spans.empty()) return {};
    // Into row order by counting, then each row's few spans from left to right.
    std::vector<std::size_t> starts(static_cast<std::size_t>(rowCount) + 1, 0);
    // Counts go in one place late, so that the running sum makes starts[row] the row's first
    // index. Rows with 2, 0 and 3 spans give 0, 2, 2, 5: row 2 holds indices 2 to 4.
    for (const Span& span : spans) ++starts[static_cast<std::size_t>(span.row) + 1];
    for (std::size_t row = 1; row < starts.size(); ++row) starts[row] += starts[row - 1];
    std::vector<Span> byRow(spans.size());
    {
        // A copy serves as the write positions, because `starts` is needed unmoved for the sorting
        // below.
        std::vector<std::size_t> at(starts.begin(), starts.end() - 1);
        for (const Span& span : spans) byRow[at[static_cast<std::size_t>(span.row)]++] = span;
    }
    for (std::size_t row = 0; row + 1 < starts.size(); ++row) {
        const auto from = byRow.begin() + static_cast<std::ptrdiff_t>(starts[row]);
        const auto to = byRow.begin() + static_cast<std::ptrdiff_t>(starts[row + 1]);
        for (auto i = from; i != to; ++i) {
            // An insertion sort, cheap for a few spans. The joining below needs this order: it
            // compares a span just with those that start further right.
            for (auto j = i; j != from && (j - 1)->left > j->left; --j) std::iter_swap(j, j - 1);
        }
    }
    spans.swap(byRow);
    // Row by row, spans that touch become one; a span goes on with the rectangle above it while
    // all that the rectangle draws in vain stays cheaper than a rectangle of its own.
    std::vector<DrawRect> changed;
    // Runs alongside `changed`: for each rectangle, the area it covers that no span asked for.
    std::vector<float> wasted;
    // Indices of the rectangles that reach down to the current row and may still be continued.
    std::vector<std::size_t> open;
    std::vector<std::size_t> stillOpen;
    int openRow = -1;
    for (std::size_t i = 0; i < spans.size();) {
        const int row = spans[i].row;
        // A row without spans lies between, so nothing above touches this one.
        if (row != openRow + 1) open.clear();
        openRow = row;
        const float top = screen.y + static_cast<float>(row) * kRowHeight;
        // The last row may be cut short: on a screen 1070 high, row 53 starts at 1060 and is 10
        // high.
        const float height = std::min(kRowHeight, screen.y + screen.h - top);
        stillOpen.clear();
        while (i < spans.size() && spans[i].row == row) {
            Span span = spans[i++];
            while (i < spans.size() && spans[i].row == row && spans[i].left <= span.right) span.right = std::max(span.right, spans[i++].right);
            const DrawRect here{span.left, top, span.right - span.left, height};
            bool joined = false;
            for (const std::size_t at : open) {
                DrawRect& above = changed[at];
                // A rectangle already continued in this row now ends below `top`, so it cannot
                // take a second span.
                if (above.y + above.h != top || !Overlap({above.x, top, above.w, height}, here)) continue;
                const DrawRect both = Union(above, here);
                // A span 140 wide under a 100 x 20 rectangle, both from x = 0, wastes 5600 - 2000
                // - 2800 = 800 and joins. One 400 wide wastes 16000 - 2000 - 8000 = 6000, above
                // the 4096 allowed, and starts its own.
                const float waste = wasted[at] + AreaOf(both) - AreaOf(above) - AreaOf(here);
                if (waste > kRectangleCost) continue;
                above = both;
                wasted[at] = waste;
                stillOpen.push_back(at);
                joined = true;
                break;
            }
            if (!joined) {
                changed.push_back(here);
                wasted.push_back(0);
                stillOpen.push_back(changed.size() - 1);
            }
        }
        std::swap(open, stillOpen);
    }
    // Rectangles cheaper drawn as one become one, until none are left.
    const auto merge = [&](std::size_t a, std::size_t b) {
        // `a` must be less than `b`, so that the erase leaves it in place. `wasted` and `open` are
        // not kept in step; they are finished with by now.
        changed[a] = Union(changed[a], changed[b]);
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(b));
    };
    for (bool merged = true; merged;) {
        // Each merge starts the search over, because the larger rectangle may now be worth joining
        // with one already passed. Every round removes a rectangle, so it ends.
        merged = false;
        for (std::size_t a = 0; a < changed.size() && !merged; ++a) {
            for (std::size_t b = a + 1; b < changed.size(); ++b) {
                // Two 20 x 20 rectangles 40 apart in a row have a union of 80 x 20 = 1600, well
                // below 400 + 400 + 4096, so they become one.
                if (AreaOf(Union(changed[a], changed[b])) > AreaOf(changed[a]) + AreaOf(changed[b]) + kRectangleCost) continue;
                merge(a, b);
                merged = true;
                break;
            }
        }
    }
    // Too many apart: the pair whose union adds the least goes together, until few enough are left.
    while (changed.size() > kMostRectangles) {
        std::size_t bestA = 0;
        std::size_t bestB = 1;
        float least = -1;
        for (std::size_t a = 0; a < changed.size(); ++a) {
            for (std::size_t b = a + 1; b < changed.size(); ++b) {
                const float added = AreaOf(Union(changed[a], changed[b])) - AreaOf(changed[a]) - AreaOf(changed[b]);
                if (least < 0 || added < least) {
                    least = added;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        // One rectangle fewer per pass: 20 of them take four passes to come down to 16.
        merge(bestA, bestB);
    }
    float area = 0;
    for (const DrawRect& r : changed) area += AreaOf(r);
    // On a 1920 x 1080 screen the limit is 1244160 square pixels. Where rectangles overlap, the
    // shared area counts for each of them.
    if (area > kMostShareOfScreen * screen.w * screen.h) {
        DrawRect all = changed.front();
        for (const DrawRect& r : changed) all = Union(all, r);
        return {all};
    }
    return changed;
}

}  // namespace tt
