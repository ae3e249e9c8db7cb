// The headless driver in the page: the page's script hands it command lines one at a time and
// gets each one's answer back, as the desktop's standard input and output would carry them.
#pragma once

namespace tt {

class HeadlessDriver;

// Lets the page drive `driver` through Module.ttCommand(line) and never returns to the caller;
// whatever the caller holds on its stack stays alive for as long as the page runs. The page is
// told with Module.ttDriverReady() once commands are taken.
[[noreturn]] void DriveFromPage(HeadlessDriver& driver);

}  // namespace tt
