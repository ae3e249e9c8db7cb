// The links the app may open.
#include "platform/services/LinkBook.h"

#include "platform/services/LinkOpener.h"
#include "platform/services/Log.h"

namespace tt {

// Turns a name into a link through a map that is fixed at construction, then hands the link to the
// opener, which must outlive the book as must the log.
LinkBook::LinkBook(std::map<std::string, std::string> links, LinkOpener& opener, Log& log)
    : links_(std::move(links)), opener_(opener), log_(log)
{
}

void LinkBook::Open(const std::string& name)
{
    const std::string* link = Find(name);
    if (!link) {
        log_.Write("no link named \"" + name + "\" in the settings");
        return;
    }
    opener_.Open(*link);
}

// The pointer leads into the book's own map, so it must not outlive the book.
const std::string* LinkBook::Find(const std::string& name) const
{
    auto it = links_.find(name);
    return it == links_.end() ? nullptr : &it->second;
}

}  // namespace tt
