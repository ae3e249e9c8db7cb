// Builds a behaviour class's table from pointers to its members, one line per field or action.
#pragma once

#include "platform/engine/ClassInfo.h"
#include "platform/engine/FieldCodec.h"

#include <string>

namespace tt {

template <class T>
class ClassTable : public ClassInfo {
public:
    explicit ClassTable(std::string className) : ClassInfo(std::move(className))
    {
        create = [] { return std::make_unique<T>(); };
    }

    // A field that screen files set.
    template <class F>
    ClassTable& Authored(std::string fieldName, F T::*member) { return AddField(std::move(fieldName), member, true); }

    // A field that only code sets; `dump` still shows it.
    template <class F>
    ClassTable& Field(std::string fieldName, F T::*member) { return AddField(std::move(fieldName), member, false); }

    ClassTable& Action(std::string actionName, void (T::*method)())
    {
        return AddAction(std::move(actionName), ArgKind::None,
                         [method](T& self, const ActionArg&) { (self.*method)(); });
    }
    ClassTable& Action(std::string actionName, void (T::*method)(const std::string&))
    {
        return AddAction(std::move(actionName), ArgKind::String,
                         [method](T& self, const ActionArg& arg) { (self.*method)(arg.text); });
    }
    ClassTable& Action(std::string actionName, void (T::*method)(GameObject*))
    {
        return AddAction(std::move(actionName), ArgKind::Object,
                         [method](T& self, const ActionArg& arg) { (self.*method)(arg.object.get()); });
    }
    ClassTable& Action(std::string actionName, void (T::*method)(int))
    {
        return AddAction(std::move(actionName), ArgKind::Int,
                         [method](T& self, const ActionArg& arg) { (self.*method)(static_cast<int>(arg.number)); });
    }

    // A named family: one action per entry of a table (entries with a `name`), each calling
    // `method` with its own name.
    template <class Table>
    ClassTable& Named(const Table& entries, void (T::*method)(const std::string&))
    {
        for (const auto& entry : entries) {
            const std::string actionName = entry.name;
            AddAction(actionName, ArgKind::None, [method, actionName](T& self, const ActionArg&) { (self.*method)(actionName); });
        }
        return *this;
    }

    // Marks a run-long service: copies that later screens bring remove their whole object.
    ClassTable& RemovesLaterCopies()
    {
        removesLaterCopies = true;
        return *this;
    }

    // A numbered family: PREFIX1 ... PREFIXlast, each calling `method` with its member number.
    ClassTable& Family(const std::string& prefix, int first, int last, void (T::*method)(int))
    {
        for (int n = first; n <= last; ++n) {
            AddAction(prefix + std::to_string(n), ArgKind::None,
                      [method, n](T& self, const ActionArg&) { (self.*method)(n); });
        }
        return *this;
    }

private:
    template <class F>
    ClassTable& AddField(std::string fieldName, F T::*member, bool authored)
    {
        FieldEntry entry;
        entry.name = std::move(fieldName);
        entry.authored = authored;
        entry.save = [member](const Behaviour& self) {
            return FieldCodec<F>::Save(static_cast<const T&>(self).*member);
        };
        entry.load = [member](Behaviour& self, const nlohmann::json& j, LoadContext& context) {
            FieldCodec<F>::Load(j, static_cast<T&>(self).*member, context);
        };
        entry.copy = [member](const Behaviour& from, Behaviour& to, const CopyMap& map) {
            FieldCopy<F>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
        };
        fields.push_back(std::move(entry));
        return *this;
    }

    template <class Call>
    ClassTable& AddAction(std::string actionName, ArgKind kind, Call call)
    {
        actions.push_back({std::move(actionName), kind, [call](Behaviour& self, const ActionArg& arg) {
                               call(static_cast<T&>(self), arg);
                           }});
        return *this;
    }
};

}  // namespace tt
