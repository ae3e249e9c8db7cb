// Reading a screen file.
#include "platform/content/SceneReader.h"

#include "platform/content/ContentLibrary.h"
#include "platform/engine/Anchors.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/Trail.h"

#include <cctype>
#include <set>

namespace tt {

namespace {

// Turns a parsed JSON screen into a tree of GameObjects and stops at the first fault with a
// ContentError naming file, object and key. Read works in passes: MakeObject builds the tree and
// notes its objects in pending_ and byName_, then ReadComponents, ReadFields and ReadButton walk
// pending_ in that order. The later passes rest on the earlier ones, since fields are matched to
// behaviours by index and bindings look behaviours up on their targets. The reader passes itself
// to the codecs as their LoadContext, so faults inside a value are reported through the same key
// and objectPath_.
const std::set<std::string> kObjectKeys = {"name",  "active", "position", "scale",      "rotation",
                                           "size",  "anchor", "picture", "fill",    "text",       "textStyle", "trail", "button", "onPress", "onRelease", "clips", "polyline",
                                           "components", "children"};

// Goes through the float codec, so a value the codec refuses ends the read under the current key.
// The 0 is a start value to load into, not a fallback for bad input.
float Number(const nlohmann::json& j, LoadContext& context)
{
    float value = 0;
    FieldCodec<float>::Load(j, value, context);
    return value;
}

// Two or three numbers; the third defaults to `z`.
Vec3 Vector(const nlohmann::json& j, float z, LoadContext& context)
{
    // Must come before the return, which indexes j[0] and j[1] without a check of its own.
    if (!j.is_array() || j.size() < 2 || j.size() > 3) context.Fail("expected a list of 2 or 3 numbers");
    // Braces evaluate left to right, so of two bad numbers the first is reported. With [3, 4] a
    // position (z = 0) becomes {3, 4, 0} and a scale (z = 1) becomes {3, 4, 1}.
    return {Number(j[0], context), Number(j[1], context), j.size() == 3 ? Number(j[2], context) : z};
}

// "anchor": a name (Anchors::Named), [x, y] for both anchors at one point, or
// [minX, minY, maxX, maxY]; fractions of the parent's rectangle from 0 to 1, origin top-left.
Anchors ReadAnchors(const nlohmann::json& j, LoadContext& context)
{
    if (j.is_string()) {
        const auto named = Anchors::Named(j.get<std::string>());
        if (!named) context.Fail("no anchors named \"" + j.get<std::string>() + "\" (expected one of " + Anchors::Names() + ")");
        // Fail throws on an unknown name, so named holds a value here.
        return *named;
    }
    // Letting through just 2 or 4 entries also keeps the loop below inside f[4].
    if (!j.is_array() || (j.size() != 2 && j.size() != 4)) {
        context.Fail("expected a name, [x, y] or [minX, minY, maxX, maxY] as fractions of the parent from 0 to 1");
    }
    float f[4] = {};
    for (std::size_t i = 0; i < j.size(); ++i) {
        f[i] = Number(j[i], context);
        // A negated range instead of two "outside" tests: a NaN fails both comparisons and so is
        // refused too.
        if (!(f[i] >= 0 && f[i] <= 1)) context.Fail("anchors are fractions of the parent from 0 to 1");
    }
    // One point serves as both corners: [0.5, 1] gives a minimum and a maximum of {0.5, 1}, a box
    // without extent.
    if (j.size() == 2) return {{f[0], f[1]}, {f[0], f[1]}, false};
    // Equal values pass, so the box may be flat in either direction. [1, 0, 0, 1] fails because
    // its right side, 0, is less than its left side, 1.
    if (f[2] < f[0] || f[3] < f[1]) context.Fail("the second corner lies left of or above the first");
    return {{f[0], f[1]}, {f[2], f[3]}, false};
}

}  // namespace

SceneReader::SceneReader(std::string file, const BehaviourRegistry& registry, ContentLibrary& library)
    : file_(std::move(file)), registry_(registry), library_(library)
{
}

// Does not return: callers dereference pointers and optionals right after a failed check and count
// on the throw. Whoever calls it must have set key first, because the message takes the key as it
// stands at that moment.
void SceneReader::Fail(const std::string& problem)
{
    // While a list file is being read, key is a place inside that file, such as "[1].clip". The
    // error then names the list file as its source, and the screen and object that asked for it
    // move into the text, so both ends can be found.
    if (!listFile.empty()) {
        const std::string where = " (read for " + file_ + ", object \"" + objectPath_ + "\")";
        throw ContentError((library_.root() / listFile).string(), "", key, problem + where);
    }
    throw ContentError(file_, objectPath_, key, problem);
}

// Hands the root objects to the caller, who owns them and, through them, their children. pending_
// keeps pointers into document, so document must stay alive and unchanged until this returns.
// Nothing here empties pending_ or byName_, so a reader serves one document.
std::vector<std::unique_ptr<GameObject>> SceneReader::Read(const nlohmann::json& document)
{
    Enter("");
    if (!document.is_object()) Fail("a screen file holds one JSON object");
    // Unknown keys are refused rather than skipped, so a misspelt key shows up as an error instead
    // of as a setting that quietly has no effect.
    for (const auto& [name, value] : document.items()) {
        if (name != "objects") {
            key = name;
            Fail("unknown key");
        }
    }
    key = "objects";
    // contains() has to be asked first: operator[] on a const JSON object requires the key to
    // exist.
    if (!document.contains("objects") || !document["objects"].is_array()) Fail("expected a list of objects");

    // Objects first, so that fields and buttons may refer to any object of the screen.
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const nlohmann::json& spec : document["objects"]) roots.push_back(MakeObject(spec, ""));
    // Each pass finishes for the whole screen before the next begins. A button on the first object
    // may call an action of a component on the last, which works because ReadComponents has by
    // then been through them all.
    for (const Pending& pending : pending_) ReadComponents(pending);
    for (const Pending& pending : pending_) ReadFields(pending);
    for (const Pending& pending : pending_) ReadButton(pending);
    return roots;
}

// Builds one object and, by recursion, its children, and returns it with the subtree attached.
// Components, fields and buttons are left to the later passes. The recursion goes as deep as the
// document is nested and sets no limit itself.
std::unique_ptr<GameObject> SceneReader::MakeObject(const nlohmann::json& spec, const std::string& parentPath)
{
    // The name is not known yet, so a fault found before it is read is placed at "?" or, below a
    // parent A, at "A/?".
    Enter(parentPath.empty() ? "?" : parentPath + "/?");
    if (!spec.is_object()) Fail("an object is a JSON object");
    key = "name";
    if (!spec.contains("name") || !spec["name"].is_string() || spec["name"].get<std::string>().empty()) {
        Fail("every object needs a name");
    }
    const std::string name = spec["name"].get<std::string>();
    // A child B of A gets the path "A/B". The path is for messages; references use the bare name,
    // through byName_.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    Enter(path);
    // Checked before anything is built, and after the path is set, so the message can name the
    // object.
    for (const auto& [k, value] : spec.items()) {
        if (!kObjectKeys.count(k)) {
            key = k;
            Fail("unknown key");
        }
    }

    auto object = std::make_unique<GameObject>(name);
    if (spec.contains("active")) {
        KeyScope scope(*this, "active");
        bool active = true;
        FieldCodec<bool>::Load(spec["active"], active, *this);
        object->InitActive(active);
    }
    if (spec.contains("position")) {
        KeyScope scope(*this, "position");
        object->localPosition = Vector(spec["position"], 0, *this);
    }
    if (spec.contains("scale")) {
        KeyScope scope(*this, "scale");
        const nlohmann::json& s = spec["scale"];
        // A single number scales x and y alike and leaves z at 1: 2 becomes {2, 2, 1}. In a list z
        // is 1 as well unless a third number gives it.
        if (s.is_number()) {
            const float uniform = Number(s, *this);
            object->scale = {uniform, uniform, 1};
        } else {
            object->scale = Vector(s, 1, *this);
        }
    }
    if (spec.contains("rotation")) {
        KeyScope scope(*this, "rotation");
        object->rotation = Number(spec["rotation"], *this);
    }
    if (spec.contains("size")) {
        KeyScope scope(*this, "size");
        // Vector accepts a third number here too, but a rectangle has two sides and z is dropped.
        const Vec3 size = Vector(spec["size"], 0, *this);
        object->hasRect = true;
        object->size = {size.x, size.y};
    }
    if (spec.contains("anchor")) {
        KeyScope scope(*this, "anchor");
        // hasRect is set by the "size" step above, so that step has to stay ahead of this one. The
        // order of the keys in the file does not matter, because they are looked up by name.
        if (!object->hasRect) Fail("anchors place a rectangle: the object needs a size");
        object->fit.anchors = ReadAnchors(spec["anchor"], *this);
    }
    if (spec.contains("picture")) {
        KeyScope scope(*this, "picture");
        PictureRef picture;
        FieldCodec<PictureRef>::Load(spec["picture"], picture, *this);
        float fill = 1;
        // fill is read just in company with a picture and is 1 when absent. The scope of its own
        // makes a bad number count as a fault of "fill", not of "picture".
        if (spec.contains("fill")) {
            KeyScope fillScope(*this, "fill");
            fill = Number(spec["fill"], *this);
        }
        object->InitPicture(picture.name, fill);
    }
    if (spec.contains("text")) {
        KeyScope scope(*this, "text");
        std::string text;
        FieldCodec<std::string>::Load(spec["text"], text, *this);
        object->InitText(text);
    }

    // The polyline, the trail and the text style are filled in place through references, so a
    // setting the file leaves out keeps the value it was created with.
    if (spec.contains("polyline")) ReadPolyline(spec["polyline"], object->AddPolyline());
    if (spec.contains("trail")) ReadTrail(spec["trail"], object->SetTrail(std::make_unique<Trail>()));
    if (spec.contains("textStyle")) ReadTextStyle(spec["textStyle"], object->textStyle);
    if (spec.contains("clips")) {
        KeyScope scope(*this, "clips");
        std::vector<std::string> names;
        FieldCodec<std::vector<std::string>>::Load(spec["clips"], names, *this);
        std::vector<const AnimationClip*> clips;
        for (const std::string& clipName : names) {
            // Clips are looked up by name in the order of the file, and the first unknown name
            // ends the read. The Animator gets plain pointers to what the library found, so the
            // library's clips must outlive it.
            const AnimationClip* clip = library_.animations().Find(clipName);
            if (!clip) Fail("no animation clip named \"" + clipName + "\" in clips.json");
            clips.push_back(clip);
        }
        object->SetAnimator(std::make_unique<Animator>(std::move(clips)));
    }

    // Two objects may share a name: both are entered, and ResolveObject complains if something
    // refers to that name.
    byName_.emplace(name, object.get());
    // The raw pointer stays good when the unique_ptr is moved into its parent or the list of
    // roots, since the object itself does not move. Being noted before its children, a parent
    // comes before them in the later passes too.
    pending_.push_back({object.get(), &spec, path});
    if (spec.contains("children")) {
        key = "children";
        if (!spec["children"].is_array()) Fail("expected a list of objects");
        // Keep this the last step. MakeObject enters the path of the child, so a fault found in
        // this object after the loop would be blamed on a descendant.
        for (const nlohmann::json& child : spec["children"]) object->AddChild(MakeObject(child, path));
    }
    return object;
}

// Creates the behaviours without filling them: a component's "fields" may be present but is not
// looked into yet. It runs once per object, and the shape checks made here are what lets
// ReadFields index the same list without repeating them.
void SceneReader::ReadComponents(const Pending& pending)
{
    Enter(pending.path);
    if (!pending.spec->contains("components")) return;
    const nlohmann::json& components = (*pending.spec)["components"];
    key = "components";
    if (!components.is_array()) Fail("expected a list of components");
    for (std::size_t i = 0; i < components.size(); ++i) {
        // Rebuilt in full for each entry because the lines below append to it, giving keys such as
        // "components[0].type".
        key = "components[" + std::to_string(i) + "]";
        const nlohmann::json& component = components[i];
        if (!component.is_object()) Fail("a component is a JSON object");
        for (const auto& [k, value] : component.items()) {
            if (k != "type" && k != "fields") {
                key += "." + k;
                Fail("unknown key");
            }
        }
        key += ".type";
        if (!component.contains("type") || !component["type"].is_string()) Fail("every component needs a type");
        const ClassInfo* info = registry_.Find(component["type"].get<std::string>());
        if (!info) Fail("unknown component type \"" + component["type"].get<std::string>() + "\"");
        // One behaviour is added per entry, in the order of the file. ReadFields relies on that to
        // pair components[i] with behaviours()[i].
        pending.object->AddBehaviour(info->create());
    }
}

// Loads the values of one object's components through the field table of each class. The names of
// the whole screen are in byName_ by now, so a field may refer to an object that stands later in
// the file.
void SceneReader::ReadFields(const Pending& pending)
{
    Enter(pending.path);
    if (!pending.spec->contains("components")) return;
    const nlohmann::json& components = (*pending.spec)["components"];
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!components[i].contains("fields")) continue;
        // The index is valid because ReadComponents added exactly one behaviour for each entry;
        // skipping or reordering there would load values into the wrong behaviour.
        Behaviour& behaviour = *pending.object->behaviours()[i];
        const ClassInfo& info = behaviour.Info();
        const nlohmann::json& fields = components[i]["fields"];
        key = "components[" + std::to_string(i) + "].fields";
        if (!fields.is_object()) Fail("expected an object of fields");
        for (const auto& [name, value] : fields.items()) {
            // From here the key names the class instead of the index, as in "Probe.count", which
            // tells the author of the screen more than a position would.
            key = info.name + "." + name;
            const FieldEntry* field = info.FindField(name);
            if (!field) Fail("unknown field");
            // A known field that is not authored gets a message of its own, so that it is not
            // mistaken for a misspelling.
            if (!field->authored) Fail("this field is set by the code, not by screen files");
            // The field entry knows its type and picks the codec; passing the reader along lets
            // that codec resolve names and report a bad value under the key set above.
            field->load(behaviour, value, *this);
        }
    }
}

// Needs the behaviours of the whole screen, as a binding may target another object. An empty
// "button" list still adds a button, with no actions, while "onPress" and "onRelease" fill lists
// on the object itself and add none.
void SceneReader::ReadButton(const Pending& pending)
{
    Enter(pending.path);
    const nlohmann::json& spec = *pending.spec;
    if (spec.contains("button")) {
        key = "button";
        pending.object->AddButton().onClick = ReadBindings(spec["button"]);
    }
    if (spec.contains("onPress")) {
        key = "onPress";
        pending.object->onPress = ReadBindings(spec["onPress"]);
    }
    if (spec.contains("onRelease")) {
        key = "onRelease";
        pending.object->onRelease = ReadBindings(spec["onRelease"]);
    }
}

// Expects key to hold the name of the list, such as "button", and puts it back before returning.
// Checks run from target to class, action and argument, since each needs the result of the one
// before.
std::vector<ActionBinding> SceneReader::ReadBindings(const nlohmann::json& bindings)
{
    if (!bindings.is_array()) Fail("expected a list of bound actions");
    std::vector<ActionBinding> out;
    // A copy, because key is overwritten for each entry and each part of an entry.
    const std::string listKey = key;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const std::string base = listKey + "[" + std::to_string(i) + "]";
        key = base;
        const nlohmann::json& spec = bindings[i];
        if (!spec.is_object()) Fail("a bound action is a JSON object");
        for (const auto& [k, value] : spec.items()) {
            if (k != "target" && k != "action" && k != "arg") {
                key += "." + k;
                Fail("unknown key");
            }
        }
        key = base + ".target";
        if (!spec.contains("target") || !spec["target"].is_string()) Fail("expected the name of the target object");
        // Not null: ResolveObject either returns an object of this screen or throws.
        GameObject* target = ResolveObject(spec["target"].get<std::string>());

        key = base + ".action";
        if (!spec.contains("action") || !spec["action"].is_string()) Fail("expected \"Class.Action\"");
        const std::string call = spec["action"].get<std::string>();
        // Splits at the first dot: "Probe.Say" gives the class "Probe" and the action "Say", while
        // "A.B.C" would look for an action "B.C".
        const std::size_t dot = call.find('.');
        if (dot == std::string::npos) Fail("expected \"Class.Action\"");
        const std::string className = call.substr(0, dot);
        const std::string actionName = call.substr(dot + 1);
        Behaviour* behaviour = target->FindBehaviour(className);
        if (!behaviour) Fail("object \"" + target->name() + "\" has no " + className);
        // A run-long service's copy removes its whole object when the screen opens (unless it is
        // the first screen): a button bound there would do nothing on every later visit.
        for (const GameObject* o = target; o; o = o->parent()) {
            // The walk starts at the target itself and goes up to the root, because a service on
            // an ancestor takes the target away with it.
            for (const auto& carried : o->behaviours()) {
                if (carried->Info().removesLaterCopies) {
                    // key stands at ".action" by now, but the fault lies in the choice of target,
                    // so it is set back.
                    key = base + ".target";
                    Fail("object \"" + o->name() + "\" carries " + carried->Info().name +
                         ", which removes itself on every screen but the first; bind to a controller that reaches it instead");
                }
            }
        }
        const ActionEntry* action = behaviour->Info().FindAction(actionName);
        if (!action) Fail("unknown action \"" + actionName + "\" of " + className);

        // Holds plain pointers to the object and its behaviour, so a binding is good for as long
        // as the screen's objects live. The argument starts empty, and one member of it is filled,
        // according to the kind.
        ActionBinding binding{target, behaviour, action, {}};
        key = base + ".arg";
        const bool hasArg = spec.contains("arg");
        if (action->arg == ArgKind::None) {
            // An argument that would be ignored is refused, just as a missing one is below.
            if (hasArg) Fail(call + " takes no argument");
        } else {
            if (!hasArg) Fail(call + " takes " + ArgKindName(action->arg));
            const nlohmann::json& arg = spec["arg"];
            switch (action->arg) {
            case ArgKind::String: FieldCodec<std::string>::Load(arg, binding.arg.text, *this); break;
            case ArgKind::Object: FieldCodec<ObjectRef>::Load(arg, binding.arg.object, *this); break;
            case ArgKind::Int: {
                // Loaded as an int first, so that the whole-number rules of that codec apply, and
                // then kept in number, the member that Float uses too.
                int n = 0;
                FieldCodec<int>::Load(arg, n, *this);
                binding.arg.number = n;
                break;
            }
            case ArgKind::Float: binding.arg.number = Number(arg, *this); break;
            case ArgKind::Bool: FieldCodec<bool>::Load(arg, binding.arg.flag, *this); break;
            // Cannot be reached, as None was dealt with above; it keeps the switch complete over
            // the kinds.
            case ArgKind::None: break;
            }
        }
        out.push_back(binding);
    }
    key = listKey;
    return out;
}

// Writes into the object's own style, key by key. A refused value may already be stored when Fail
// is called, but the throw abandons the whole screen, and the object with it.
void SceneReader::ReadTextStyle(const nlohmann::json& j, TextStyle& style)
{
    KeyScope scope(*this, "textStyle");
    if (!j.is_object()) Fail("expected an object with size, color, colors and align");
    for (const auto& [k, value] : j.items()) {
        // Opened before the key is recognised, so an unknown one is reported with its place, such
        // as "textStyle.foo".
        KeyScope part(*this, "." + k);
        if (k == "size") {
            style.size = Number(value, *this);
            if (style.size <= 0 || style.size > 1000) Fail("a text size is from 1 to 1000 design pixels");
        } else if (k == "color") {
            // A value that is no string and a string that is no colour both end as an empty
            // optional, so one message covers them.
            const auto color = value.is_string() ? ParseHexColor(value.get<std::string>()) : std::nullopt;
            if (!color) Fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
            style.color = *color;
        } else if (k == "lineSpacing") {
            style.lineSpacing = Number(value, *this);
            if (style.lineSpacing < 0.5f || style.lineSpacing > 4) Fail("a line spacing is from 0.5 to 4 font sizes");
        } else if (k == "colors") {
            // Characters in colours of their own: {"1": "#rrggbb", ...}, one character a key.
            if (!value.is_object()) Fail("expected an object of characters and their colours");
            // The list in the file replaces whatever was there instead of adding to it.
            style.colors.clear();
            for (const auto& [character, c] : value.items()) {
                KeyScope entry(*this, "." + character);
                std::size_t units = 0;
                // Counts UTF-8 characters by skipping continuation bytes, which have the form
                // 10xxxxxx. For the bytes C3 A9, C3 counts and A9 does not, which makes one
                // character; "12" makes two and is refused, as is an empty key. A letter followed
                // by a separate combining mark also counts as two.
                for (unsigned char byte : character) units += (byte & 0xC0) != 0x80;
                if (units != 1) Fail("expected one character");
                const auto color = c.is_string() ? ParseHexColor(c.get<std::string>()) : std::nullopt;
                if (!color) Fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
                style.colors.push_back({character, *color});
            }
        } else if (k == "align") {
            // A value that is not a string matches none of the words and ends in the same failure
            // as an unknown one.
            const std::string align = value.is_string() ? value.get<std::string>() : "";
            if (align == "left") {
                style.align = TextAlign::Left;
            } else if (align == "center") {
                style.align = TextAlign::Center;
            } else if (align == "right") {
                style.align = TextAlign::Right;
            } else {
                Fail("expected \"left\", \"center\" or \"right\"");
            }
        } else {
            Fail("unknown key");
        }
    }
}

void SceneReader::ReadTrail(const nlohmann::json& j, Trail& trail)
{
    KeyScope scope(*this, "trail");
    if (!j.is_object()) Fail("expected an object with width, colors, lifetime and minDistance");
    for (const auto& [k, value] : j.items()) {
        KeyScope part(*this, "." + k);
        if (k == "width") {
            trail.width = Number(value, *this);
            if (!(trail.width > 0 && trail.width <= 1000)) Fail("a trail is from 0 to 1000 design pixels wide");
        } else if (k == "colors") {
            if (!value.is_array() || value.empty()) Fail("expected a list of colours, head first");
            // Replaces the default colours. As an empty list was refused just above, at least one
            // colour is left in place.
            trail.colors.clear();
            for (const nlohmann::json& c : value) {
                const auto color = c.is_string() ? ParseHexColor(c.get<std::string>()) : std::nullopt;
                if (!color) Fail("expected colours as \"#rrggbb\" or \"#rrggbbaa\"");
                trail.colors.push_back(*color);
            }
        } else if (k == "lifetime") {
            trail.lifetime = Number(value, *this);
            if (!(trail.lifetime >= 0)) Fail("a lifetime is 0 (for ever) or more seconds");
        } else if (k == "minDistance") {
            trail.minDistance = Number(value, *this);
            if (!(trail.minDistance >= 0 && trail.minDistance <= 1000)) Fail("a distance from 0 to 1000 design pixels");
        } else {
            Fail("unknown key");
        }
    }
}

// Points and width go to the line as they are met. Colours and roundness are gathered first,
// because their setters take two values at once while the file may give just one of them.
void SceneReader::ReadPolyline(const nlohmann::json& j, Polyline& line)
{
    KeyScope scope(*this, "polyline");
    if (!j.is_object()) Fail("expected an object with points, width, colours, joins and caps");
    // Reports under whatever key is current when it is called, so the same helper names startColor
    // or endColor correctly.
    const auto color = [&](const nlohmann::json& value) {
        const auto parsed = value.is_string() ? ParseHexColor(value.get<std::string>()) : std::nullopt;
        if (!parsed) Fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
        return *parsed;
    };
    // Starting from the line's present values means that a file with only "endColor" leaves the
    // start colour as it was.
    Color start = line.startColor();
    Color end = line.endColor();
    bool joins = line.roundJoins();
    bool caps = line.roundCaps();
    for (const auto& [k, value] : j.items()) {
        KeyScope part(*this, "." + k);
        if (k == "points") {
            if (!value.is_array()) Fail("expected a list of points");
            std::vector<Vec3> points;
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Puts the index into the key, so a bad second point is reported at
                // "polyline.points[1]".
                KeyScope at(*this, "[" + std::to_string(i) + "]");
                points.push_back(Vector(value[i], 0, *this));
            }
            line.SetPoints(std::move(points));
        } else if (k == "width") {
            const float width = Number(value, *this);
            if (!(width >= 0 && width <= 100)) Fail("a line width is from 0 to 100 world units");
            line.SetWidth(width);
        } else if (k == "startColor") {
            start = color(value);
        } else if (k == "endColor") {
            end = color(value);
        } else if (k == "roundJoins") {
            FieldCodec<bool>::Load(value, joins, *this);
        } else if (k == "roundCaps") {
            FieldCodec<bool>::Load(value, caps, *this);
        } else {
            Fail("unknown key");
        }
    }
    // Placed after the loop, when both colours and both flags are final, whatever order the keys
    // came in.
    line.SetColors(start, end);
    line.SetRound(joins, caps);
}

// Names are matched across the whole screen, without regard to parents. A shared name is an error
// here instead of a silent choice of one object; the pointer returned is not an owning one.
GameObject* SceneReader::ResolveObject(const std::string& name)
{
    const auto count = byName_.count(name);
    if (count == 0) Fail("no object named \"" + name + "\" in this screen");
    if (count > 1) Fail("more than one object is named \"" + name + "\"");
    return byName_.find(name)->second;
}

// Checks the name and loads nothing, so a missing picture is reported while the screen is read,
// under the key that named it.
void SceneReader::RequirePicture(const std::string& name)
{
    if (!library_.HasPicture(name)) Fail("no picture named \"" + name + "\"");
}

// The library says what went wrong and Fail adds where, so a caller gets a usable clip or an
// exception, not null.
std::shared_ptr<const AudioClip> SceneReader::LoadClip(const std::string& name)
{
    std::string error;
    auto clip = library_.LoadClip(name, &error);
    if (!clip) Fail(error);
    return clip;
}

// Hands out a reference rather than a copy, so the parsed list belongs to the library and must not
// be kept beyond it.
const nlohmann::json& SceneReader::ReadListFile(const std::string& relativePath)
{
    return library_.ReadListFile(relativePath);
}

}  // namespace tt
