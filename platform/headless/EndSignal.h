// The signals that end a program from outside (SIGTERM at logout or shutdown, SIGINT, SIGHUP), for a
// headless run: its commands stop as at the end of their input, so the app ends as at quit and the
// drawing on screen is kept.
#pragma once

namespace tt {

class EndSignal {
public:
    // Installs the handlers. From a signal on, standard input reads as ended, so that a command
    // line being waited for there is waited for no longer.
    static void Install();
    // Whether one of the signals came.
    static bool Raised();
};

}  // namespace tt
