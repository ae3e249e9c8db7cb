// Times a program's start from outside it, from the moment it is executed:
//   start_probe window PROGRAM ARGS...   the X server's own account of its first window: when it is
//                                        mapped, and when the program has drawn the whole of it
//                                        (the X DAMAGE extension reports every drawing into it);
//                                        then the program is stopped
//   start_probe run PROGRAM ARGS...      until the program ends, its standard input being the probe's
// Prints one line, "mapped_ms=M frame_ms=F" or "run_ms=R status=S"; exits 2 when it cannot measure.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The longest the program may take to draw its first frame.
constexpr std::chrono::seconds kGiveUp{10};

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t Start(char** argv)
{
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return child;
}

// A top-level window of the program, and which of its pixels it has drawn so far (a row of
// spans per row).
struct Watched {
    int width = 0;
    int height = 0;
    bool mapped = false;
    std::vector<std::vector<std::pair<int, int>>> drawn;

    void Add(const XRectangle& r)
    {
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, r.y + r.height); ++y) {
            drawn[y].push_back({std::max(0, static_cast<int>(r.x)), std::min(width, r.x + r.width)});
        }
    }
    bool Whole()
    {
        for (auto& row : drawn) {
            std::sort(row.begin(), row.end());
            int reached = 0;
            for (const auto& [from, to] : row) {
                if (from > reached) return false;
                reached = std::max(reached, to);
            }
            if (reached < width) return false;
        }
        return true;
    }
};

int TimeWindow(char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "start_probe: no display\n");
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "start_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = Start(argv);
    std::map<Window, Watched> windows;
    double mapped = -1;
    double frame = -1;
    while (frame < 0 && Clock::now() - start < kGiveUp) {
        if (!XPending(display)) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        const double at = MillisecondsSince(start);
        if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(display)) {
            // Watched from its creation, before the program can draw into it.
            Watched& w = windows[e.xcreatewindow.window];
            w.width = e.xcreatewindow.width;
            w.height = e.xcreatewindow.height;
            w.drawn.assign(static_cast<std::size_t>(w.height), {});
            XDamageCreate(display, e.xcreatewindow.window, XDamageReportRawRectangles);
            XSelectInput(display, e.xcreatewindow.window, StructureNotifyMask);
        } else if (e.type == MapNotify && windows.count(e.xmap.window)) {
            windows[e.xmap.window].mapped = true;
            if (mapped < 0) mapped = at;
        } else if (e.type == ConfigureNotify && windows.count(e.xconfigure.window)) {
            Watched& w = windows[e.xconfigure.window];
            if (w.width != e.xconfigure.width || w.height != e.xconfigure.height) {
                w.width = e.xconfigure.width;
                w.height = e.xconfigure.height;
                w.drawn.assign(static_cast<std::size_t>(w.height), {});
            }
        } else if (e.type == damageEvent + XDamageNotify) {
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
            const auto found = windows.find(d.drawable);
            if (found == windows.end() || !found->second.mapped) continue;
            found->second.Add(d.area);
            if (found->second.Whole()) frame = at;
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    if (frame < 0) {
        std::fprintf(stderr, "start_probe: no whole frame within %lld s\n", static_cast<long long>(kGiveUp.count()));
        return 2;
    }
    std::printf("mapped_ms=%.1f frame_ms=%.1f\n", mapped, frame);
    return 0;
}

int TimeRun(char** argv)
{
    const Clock::time_point start = Clock::now();
    const pid_t child = Start(argv);
    int status = 0;
    waitpid(child, &status, 0);
    const double ran = MillisecondsSince(start);
    std::printf("run_ms=%.1f status=%d\n", ran, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "window") == 0) return TimeWindow(argv + 2);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0) return TimeRun(argv + 2);
    std::fprintf(stderr, "usage: start_probe window|run PROGRAM [ARGS...]\n");
    return 2;
}
