// How each kind of behaviour field is read from a screen file and shown by `dump`.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LoadContext.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tt {

// A picture chosen by name from the content's pictures.
struct PictureRef {
    std::string name;
    // An empty name stands for "no picture": the codec below saves it as null and reads null back
    // as an empty reference.
    bool empty() const { return name.empty(); }
    friend bool operator==(const PictureRef&, const PictureRef&) = default;
};

// Each specialisation has Save (value to JSON) and Load (JSON to value, failing through the context).
template <class T>
struct FieldCodec;

// How a copy of an object takes a field's value from the original: as it is, but for references,
// which are remapped by identity into the copied tree.
template <class T>
struct FieldCopy {
    static void Copy(const T& from, T& to, const CopyMap&) { to = from; }
};

template <>
struct FieldCopy<ObjectRef> {
    // With the plain assignment above, the copy would share the original's anchor and keep
    // pointing into the original tree.
    static void Copy(const ObjectRef& from, ObjectRef& to, const CopyMap& map) { to = map.Remap(from); }
};

template <class T>
struct FieldCopy<std::vector<T>> {
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CopyMap& map)
    {
        // Sized first, so that to[i] exists for each index; elements left over from an earlier,
        // longer value are dropped.
        to.resize(from.size());
        // Going through FieldCopy<T> per element lets a list of references or of action lists be
        // remapped too; assigning the whole vector would skip that.
        for (std::size_t i = 0; i < from.size(); ++i) FieldCopy<T>::Copy(from[i], to[i], map);
    }
};

template <>
struct FieldCodec<bool> {
    static nlohmann::json Save(bool value) { return value; }
    static void Load(const nlohmann::json& j, bool& value, LoadContext& context)
    {
        // Fail does not return, so here and in the other codecs the lines after a check may rely
        // on it having passed.
        if (!j.is_boolean()) context.Fail("expected true or false");
        value = j.get<bool>();
    }
};

template <>
struct FieldCodec<int> {
    static nlohmann::json Save(int value) { return value; }
    static void Load(const nlohmann::json& j, int& value, LoadContext& context)
    {
        // The JSON library counts 3.0 as a float, so it is refused here although its value is
        // whole.
        if (!j.is_number_integer()) context.Fail("expected a whole number");
        // Read wide first: a number past the 32-bit range is an error, not a wrapped value.
        const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                                                 : j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
        // Unsigned values were compared as unsigned: 18446744073709551615 read as a signed 64-bit
        // number would turn into -1 and seem to fit.
        if (!fits) context.Fail("a whole number from -2147483648 to 2147483647");
        value = static_cast<int>(j.get<std::int64_t>());
    }
};

template <>
struct FieldCodec<float> {
    static nlohmann::json Save(float value) { return value; }
    static void Load(const nlohmann::json& j, float& value, LoadContext& context)
    {
        if (!j.is_number()) context.Fail("expected a number");
        // Read as a double, so the range is checked before the narrowing: 1e39 is still finite
        // here, but is past the largest float.
        const double wide = j.get<double>();
        // Written as a negated "within range", so that a NaN, for which each comparison is false,
        // fails as well.
        if (!(std::abs(wide) <= std::numeric_limits<float>::max())) context.Fail("a number too large");
        value = static_cast<float>(wide);
    }
};

template <>
struct FieldCodec<std::string> {
    static nlohmann::json Save(const std::string& value) { return value; }
    static void Load(const nlohmann::json& j, std::string& value, LoadContext& context)
    {
        if (!j.is_string()) context.Fail("expected a string");
        value = j.get<std::string>();
    }
};

template <>
struct FieldCodec<ObjectRef> {
    static nlohmann::json Save(const ObjectRef& value)
    {
        // get() also gives null for an object waiting for removal, so such a reference is saved as
        // null, like an unset one.
        const GameObject* object = value.get();
        return object ? nlohmann::json(object->name()) : nlohmann::json(nullptr);
    }
    static void Load(const nlohmann::json& j, ObjectRef& value, LoadContext& context)
    {
        if (j.is_null()) {
            value = nullptr;
            return;
        }
        if (!j.is_string()) context.Fail("expected an object name");
        // The found object converts to an ObjectRef that shares its anchor, so the field reads as
        // null once that object is removed.
        value = context.ResolveObject(j.get<std::string>());
    }
};

template <>
struct FieldCodec<PictureRef> {
    static nlohmann::json Save(const PictureRef& value)
    {
        return value.empty() ? nlohmann::json(nullptr) : nlohmann::json(value.name);
    }
    static void Load(const nlohmann::json& j, PictureRef& value, LoadContext& context)
    {
        if (j.is_null()) {
            value = {};
            return;
        }
        if (!j.is_string()) context.Fail("expected a picture name");
        // Checked before the assignment: when the content has no such picture, the field keeps its
        // former name.
        context.RequirePicture(j.get<std::string>());
        value.name = j.get<std::string>();
    }
};

template <>
struct FieldCodec<Vec3> {
    static nlohmann::json Save(const Vec3& v) { return {v.x, v.y, v.z}; }
    static void Load(const nlohmann::json& j, Vec3& v, LoadContext& context)
    {
        // The size is tested before the elements are touched, since indexing a constant JSON array
        // past its end is undefined.
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            context.Fail("expected three numbers");
        }
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
};

template <>
struct FieldCodec<Plane> {
    static nlohmann::json Save(const Plane& plane)
    {
        // Pairs that start with a string make the JSON library build an object from these braces,
        // while the bare numbers of Vec3 make an array.
        return {{"normal", FieldCodec<Vec3>::Save(plane.normal)}, {"distance", plane.distance}};
    }
    static void Load(const nlohmann::json& j, Plane& plane, LoadContext& context)
    {
        // Both keys must be known to exist before j["normal"] and j["distance"] are used: on a
        // constant JSON object, looking up an absent key that way is undefined.
        if (!j.is_object() || !j.contains("normal") || !j.contains("distance")) context.Fail("expected a normal and a distance");
        // No KeyScope is opened for the parts, so a bad normal or distance is reported under the
        // key of the plane itself.
        FieldCodec<Vec3>::Load(j["normal"], plane.normal, context);
        FieldCodec<float>::Load(j["distance"], plane.distance, context);
    }
};

template <>
struct FieldCodec<Vec2> {
    static nlohmann::json Save(const Vec2& v) { return {v.x, v.y}; }
    static void Load(const nlohmann::json& j, Vec2& v, LoadContext& context)
    {
        // Only the shape is checked here, which makes j[0] and j[1] valid; the float codec checks
        // the type and range of each part.
        if (!j.is_array() || j.size() != 2) context.Fail("expected two numbers");
        FieldCodec<float>::Load(j[0], v.x, context);
        FieldCodec<float>::Load(j[1], v.y, context);
    }
};

// A colour as [red, green, blue, alpha], each on a 0 to 1 scale.
template <>
struct FieldCodec<Color> {
    static nlohmann::json Save(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    static void Load(const nlohmann::json& j, Color& c, LoadContext& context)
    {
        if (!j.is_array() || j.size() != 4) context.Fail("expected four numbers: red, green, blue, alpha");
        // The order red, green, blue, alpha has to match Save, as the array carries no names.
        FieldCodec<float>::Load(j[0], c.r, context);
        FieldCodec<float>::Load(j[1], c.g, context);
        FieldCodec<float>::Load(j[2], c.b, context);
        FieldCodec<float>::Load(j[3], c.a, context);
    }
};

// An authored list of actions, run by code (a long-click button's, for one).
struct ActionList {
    std::vector<ActionBinding> bindings;
    void Run() const { RunBindings(bindings); }
};

template <>
struct FieldCopy<ActionList> {
    // Bindings hold object references, so each is remapped singly; a plain copy would leave the
    // copied object's actions aimed at the original tree.
    static void Copy(const ActionList& from, ActionList& to, const CopyMap& map)
    {
        to.bindings.clear();
        for (const ActionBinding& binding : from.bindings) to.bindings.push_back(map.Remap(binding));
    }
};

template <>
struct FieldCodec<ActionList> {
    static nlohmann::json Save(const ActionList& list);
    static void Load(const nlohmann::json& j, ActionList& list, LoadContext& context)
    {
        // The list is replaced only after all of it was read; if reading fails, the old bindings
        // stay.
        list.bindings = context.ReadBindings(j);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static nlohmann::json Save(const std::vector<T>& values)
    {
        // Made an array explicitly, so that an empty list is saved as [] and not as null, which
        // Load would refuse.
        nlohmann::json out = nlohmann::json::array();
        for (const T& value : values) out.push_back(FieldCodec<T>::Save(value));
        return out;
    }
    static void Load(const nlohmann::json& j, std::vector<T>& values, LoadContext& context)
    {
        if (!j.is_array()) context.Fail("expected a list");
        // Emptied before the resize, so that each element starts from its default value and not
        // from what the list held before.
        values.clear();
        values.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Extends the key for this element only: the third entry of "sounds" reports errors as
            // "sounds[2]", and a list inside it as "sounds[2][0]". The scope's destructor puts the
            // key back before the next turn.
            KeyScope scope(context, "[" + std::to_string(i) + "]");
            FieldCodec<T>::Load(j[i], values[i], context);
        }
    }
};

}  // namespace tt
