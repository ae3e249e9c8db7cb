// The launch counter.
#include "app/LaunchCounter.h"

#include "app/PrefKeys.h"
#include "platform/services/PreferenceStore.h"

#include <limits>

namespace tt {

void CountLaunch(PreferenceStore& prefs)
{
    const int stored = prefs.HasKey(prefkeys::kSessionCount) ? prefs.GetInt(prefkeys::kSessionCount) : 0;
    // The count stops at the largest value rather than wrapping round to a negative one.
    const int count = stored == std::numeric_limits<int>::max() ? stored : stored + 1;
    prefs.SetInt(prefkeys::kSessionCount, count);
}

}  // namespace tt
