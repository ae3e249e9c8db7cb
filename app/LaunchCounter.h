// Counts the app's launches: once per process, when its first screen starts.
#pragma once

namespace tt {

class PreferenceStore;

// Writes 1 on the first launch, else the stored count plus one.
void CountLaunch(PreferenceStore& prefs);

}  // namespace tt
