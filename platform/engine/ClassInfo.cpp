// Lookups in a behaviour class's table.
#include "platform/engine/ClassInfo.h"

namespace tt {

// Gives the wording for argument kinds and finds a class's fields and actions by exact name,
// scanning in table order so that the first of any duplicates wins.
const char* ArgKindName(ArgKind kind)
{
    switch (kind) {
    case ArgKind::None: return "nothing";
    case ArgKind::String: return "a string";
    case ArgKind::Object: return "an object";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::Bool: return "true or false";
    }
    // Reached only by a value outside the listed kinds, since each case returns.
    return "?";
}

// The pointer leads into the vector, so adding fields later can invalidate it.
const FieldEntry* ClassInfo::FindField(const std::string& fieldName) const
{
    for (const FieldEntry& field : fields) {
        if (field.name == fieldName) return &field;
    }
    return nullptr;
}

const ActionEntry* ClassInfo::FindAction(const std::string& actionName) const
{
    for (const ActionEntry& action : actions) {
        if (action.name == actionName) return &action;
    }
    return nullptr;
}

}  // namespace tt
