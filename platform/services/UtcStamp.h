// The present moment as a compact UTC stamp, for the names of things set aside or saved.
#pragma once

#include <string>

namespace tt {

// For example "20261224T095512": sortable, and the same in every time zone.
std::string UtcStamp();

}  // namespace tt
