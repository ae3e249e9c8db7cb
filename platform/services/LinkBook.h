// The links the app may open, by name, as the content's settings give them; nothing else is opened.
#pragma once

#include <map>
#include <string>

namespace tt {

class LinkOpener;
class Log;

class LinkBook {
public:
    LinkBook(std::map<std::string, std::string> links, LinkOpener& opener, Log& log);

    // Opens the link named `name`; a name the settings lack is logged and opens nothing.
    void Open(const std::string& name);
    // The link of that name, or null.
    const std::string* Find(const std::string& name) const;

private:
    std::map<std::string, std::string> links_;
    LinkOpener& opener_;
    Log& log_;
};

}  // namespace tt
