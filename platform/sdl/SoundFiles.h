// What the sound server's client library reads from the user's own files, in the app and in SDL's
// and ALSA's threads (which look for devices for as long as the app runs): its client.conf and its
// cookie. One that is not a small regular file (a FIFO would block the start, or the end, for ever;
// a huge one slow it) is passed over for the rest of the run: PULSE_CLIENTCONFIG names the system's
// file instead, PULSE_COOKIE an empty one. A program the app starts meets the same files, and is
// spared them too.
#pragma once

#include <string>

namespace tt {

void PassOverUnreadableSoundFiles();

// ALSA reads the user's own configuration (~/.asoundrc, ~/.config/alsa/asoundrc) whenever it opens,
// and has no way to pass over it: the first of them that is not a small regular file, or empty when
// ALSA may be opened.
std::string UnreadableAlsaFile();

}  // namespace tt
