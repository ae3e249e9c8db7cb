// The JSON answers of `dump` and `prefs`.
#include "platform/headless/Dump.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/Trail.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ProgressStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tt {

namespace {

// Builds the driver's JSON answers from the engine's objects and from the stored preferences and
// progress. DumpScene sends each root through AddTree, which writes a flat list with every parent
// before its children; DumpObject fills one entry, adding many keys only when the object has the
// part they describe. Keys come out in the order they are set, because the JSON type keeps
// insertion order. Json turns any of these values into text as the last step.
void AddTree(const GameObject& object, nlohmann::ordered_json& out)
{
    // Leaves out the whole branch, since the children are not visited either.
    if (object.pendingDestroy) return;
    out.push_back(DumpObject(object));
    for (const auto& child : object.children()) AddTree(*child, out);
}

std::string Hex(const Color& c)
{
    const auto channel = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // Exactly '#', eight digits and the closing zero. The clamp keeps each channel within two
    // digits: 0.2 becomes 51, written 33, and 1.7 is written ff.
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    return text;
}

nlohmann::ordered_json DumpTrail(const Trail& trail)
{
    nlohmann::ordered_json j;
    j["width"] = trail.width;
    nlohmann::ordered_json colors = nlohmann::ordered_json::array();
    for (const Color& c : trail.colors) colors.push_back(Hex(c));
    j["colors"] = colors;
    j["lifetime"] = trail.lifetime;
    j["minDistance"] = trail.minDistance;
    // Design pixels, oldest first.
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (const Vec2& p : trail.points()) points.push_back({p.x, p.y});
    j["points"] = points;
    return j;
}

}  // namespace

nlohmann::ordered_json DumpObject(const GameObject& object)
{
    nlohmann::ordered_json j;
    j["name"] = object.name();
    j["path"] = object.Path();
    j["active"] = object.activeSelf();
    j["shown"] = object.activeInHierarchy();
    const Vec3 p = object.WorldPosition();
    j["position"] = {p.x, p.y, p.z};
    if (object.hasRect) j["size"] = {object.size.x, object.size.y};
    if (object.hasPicture()) {
        j["picture"] = object.picture();
        j["fill"] = object.fill();
    }
    if (object.hasText()) j["text"] = object.text();
    // Where and how the object is drawn: its rectangle in design pixels with the scale and the
    // animation of it and its parents applied, and how opaque it shows, as the drawer places it.
    if (object.hasRect) {
        Vec2 drawnScale{1, 1};
        float opacity = 1;
        // Starts at the object itself and goes up to its root, so its own scale and pose count as
        // well. Opacities multiply: 0.5 under a parent at 0.5 shows as 0.25.
        for (const GameObject* o = &object; o; o = o->parent()) {
            const Pose pose = o->pose();
            drawnScale = {drawnScale.x * o->scale.x * pose.scale.x, drawnScale.y * o->scale.y * pose.scale.y};
            opacity *= pose.opacity;
        }
        const float w = object.size.x * drawnScale.x;
        const float h = object.size.y * drawnScale.y;
        // The world position is the centre, so half the drawn size is taken off for the left and
        // top. A width of 1100 under a parent scaled by 0.5 is drawn 550 wide and starts 275 left
        // of the centre.
        j["rect"] = {p.x - w / 2, p.y - h / 2, w, h};
        j["opacity"] = opacity;
    }
    // Written only when true, so a reader must take a missing key as false. A press binding counts
    // even without a button component.
    if (object.button() || !object.onPress.empty()) j["button"] = true;
    if (object.hasText()) {
        const TextStyle& style = object.textStyle;
        // Inner lists that are all pairs beginning with a string become a JSON object; the lists
        // of numbers elsewhere become arrays.
        j["textStyle"] = {{"size", style.size},
                          {"color", Hex(style.color)},
                          {"align", style.align == TextAlign::Left    ? "left"
                                    : style.align == TextAlign::Right ? "right"
                                                                      : "center"}};
        // The lines as of the last forced layout: the driver lays every label out before it dumps.
        const TextLines& laid = object.textLines();
        j["lines"] = laid.lines;
        j["lineStarts"] = laid.starts;
    }
    if (const Polyline* line = object.polyline()) {
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const Vec3& point : line->points()) points.push_back({point.x, point.y, point.z});
        const Color s = line->startColor();
        const Color e = line->endColor();
        j["polyline"] = {{"count", line->positionCount()}, {"points", points}, {"width", line->width()},
                         {"startColor", {s.r, s.g, s.b, s.a}}, {"endColor", {e.r, e.g, e.b, e.a}},
                         {"roundJoins", line->roundJoins()}, {"roundCaps", line->roundCaps()}};
    }
    if (object.animator()) {
        const Animator& animator = *object.animator();
        // Null means that the object has an animator with nothing playing; a missing key means it
        // has no animator. Both branches are wrapped because the conditional needs one common
        // type.
        j["clip"] = animator.playing() ? nlohmann::ordered_json(animator.current()) : nlohmann::ordered_json(nullptr);
    }
    if (object.trail()) j["trail"] = DumpTrail(*object.trail());
    // Begun as an array because a default value is null: an object without behaviours then gives
    // [] rather than null.
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const auto& behaviour : object.behaviours()) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        for (const FieldEntry& field : behaviour->Info().fields) fields[field.name] = field.save(*behaviour);
        components.push_back({{"type", behaviour->Info().name}, {"fields", fields}});
    }
    j["components"] = components;
    return j;
}

nlohmann::ordered_json DumpScene(const Engine& engine)
{
    nlohmann::ordered_json j;
    j["scene"] = engine.sceneName();
    // Rounded to milliseconds, so 1.23456 is written as 1.235.
    j["t"] = std::round(engine.time() * 1000.0) / 1000.0;
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (GameObject* root : engine.Roots()) AddTree(*root, objects);
    j["objects"] = objects;
    return j;
}

nlohmann::ordered_json DumpProgress(const ProgressStore& progress)
{
    nlohmann::ordered_json numbers = nlohmann::ordered_json::object();
    // Numbers count from 1 and include the last, while kinds count from 0. The cast below relies
    // on the kinds having consecutive values from 0.
    for (int n = 1; n <= kProgressNumbers; ++n) {
        nlohmann::ordered_json counts = nlohmann::ordered_json::object();
        const NumberProgress number = progress.Number(n);
        for (int k = 0; k < kProgressKinds; ++k) {
            const auto kind = static_cast<ProgressKind>(k);
            counts[ProgressKindName(kind)] = number[kind];
        }
        numbers[std::to_string(n)] = counts;
    }
    nlohmann::ordered_json days = nlohmann::ordered_json::object();
    for (const auto& [day, seconds] : progress.DaysPlayed()) days[day] = seconds;
    return {{"numbers", numbers}, {"days", days}};
}

nlohmann::ordered_json DumpPrefs(const PreferenceStore& prefs) { return DumpPrefs(prefs.All()); }

nlohmann::ordered_json DumpPrefs(const std::map<std::string, PrefValue>& values)
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            j[key] = *number;
        } else {
            // std::get throws if the value holds another type, so a new alternative in PrefValue
            // needs a branch of its own here.
            j[key] = std::get<std::string>(value);
        }
    }
    return j;
}

std::string Json(const nlohmann::ordered_json& value)
{
    // An indent of -1 puts the whole answer on one line, and false leaves non-ASCII letters as
    // UTF-8. With replace, invalid UTF-8 in a name or text becomes a replacement character; the
    // default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tt
