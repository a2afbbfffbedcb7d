// SPDX-License-Identifier: GPL-3.0-or-later
// How long a program takes from launch until its window answers, and whether it keeps
// answering, measured from outside:
//   window_answers [--seconds S] [--title TEXT] PROGRAM [ARGS...]
// Starts the program (its output goes to /dev/null) and waits until a top-level window of
// that process is shown: one whose _NET_WM_PID is the program's, or with --title one whose
// title holds TEXT (for a program started through a script). Windows are looked for in
// the window manager's client list and in the whole window tree, so a window a manager
// has framed is found too; windows that bypass the manager (tooltips, menus) are not
// counted. It then sends the window the desktop's "are you alive" ping (_NET_WM_PING) and
// waits for the answer, which a toolkit gives from its event loop, and goes on pinging
// every 20 ms for S seconds (default 5) after the window appeared. Prints one line,
//   ANSWERED_S MAPPED_S CPU_S LONGEST_MS PINGS
// (seconds from launch to the first answer and to the window being shown, the processor
// time all the program's threads had used by the first answer, the longest round trip of
// a ping in milliseconds and the pings answered), then ends the program. Exit status 1
// when the program ended, showed nothing for 30 s or left a ping unanswered for 30 s; 2
// without a display. Needs a display (run it inside `xvfb-run -a`); bench/window_bench.sh
// runs it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time every thread of the process has used, in seconds.
double ProcessCpu(pid_t pid) {
  double total = 0;
  std::error_code failed;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, failed)) {
    std::ifstream stat(task.path() / "schedstat");
    double ns = 0;
    if (stat >> ns) total += ns / 1e9;
  }
  return total;
}

long Cardinal(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    value = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return value;
}

bool Titled(Display* display, Window window) {
  XTextProperty name{};
  if (!XGetWMName(display, window, &name) || !name.value) return false;
  const bool titled = name.nitems > 0;
  XFree(name.value);
  return titled;
}

bool Pingable(Display* display, Window window, Atom ping) {
  Atom* protocols = nullptr;
  int count = 0;
  bool found = false;
  if (XGetWMProtocols(display, window, &protocols, &count)) {
    for (int i = 0; i < count; ++i) found = found || protocols[i] == ping;
    XFree(protocols);
  }
  return found;
}

std::string Title(Display* display, Window window) {
  XTextProperty name{};
  if (!XGetWMName(display, window, &name) || !name.value) return std::string();
  std::string title(reinterpret_cast<const char*>(name.value), name.nitems);
  XFree(name.value);
  return title;
}

// What the window being looked for is: the program's, by its process or its title.
struct Wanted {
  pid_t pid = 0;
  std::string title;  // empty: by the process
  Atom pidAtom = None;
  Atom clientList = None;
};

bool IsTheOne(Display* display, Window window, const Wanted& wanted) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
      attributes.override_redirect)
    return false;
  if (!Titled(display, window)) return false;
  if (!wanted.title.empty()) return Title(display, window).find(wanted.title) != std::string::npos;
  return Cardinal(display, window, wanted.pidAtom) == wanted.pid;
}

// The windows the window manager manages (EWMH _NET_CLIENT_LIST), when it keeps the list.
std::vector<Window> ClientList(Display* display, Atom property) {
  std::vector<Window> windows;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* list = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) windows.push_back(static_cast<Window>(list[i]));
  }
  if (data) XFree(data);
  return windows;
}

// Depth first below `parent`: without a manager the program's window is a child of the
// root, under one it sits inside the manager's frame.
Window FindBelow(Display* display, Window parent, const Wanted& wanted, int depth) {
  Window root = None, up = None, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return None;
  Window found = None;
  for (unsigned i = 0; i < count && found == None; ++i) {
    if (IsTheOne(display, children[i], wanted)) found = children[i];
    else if (depth < 3) found = FindBelow(display, children[i], wanted, depth + 1);
  }
  if (children) XFree(children);
  return found;
}

// A shown top-level window of the program; None while there is none.
Window ShownWindow(Display* display, const Wanted& wanted) {
  for (Window window : ClientList(display, wanted.clientList)) {
    if (IsTheOne(display, window, wanted)) return window;
  }
  return FindBelow(display, DefaultRootWindow(display), wanted, 0);
}

// Errors about windows that went away between two requests are expected here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Waits up to `ms` for something from the server.
void AwaitEvents(Display* display, int ms) {
  if (XPending(display)) return;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  poll(&fd, 1, ms);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  std::string title;
  int first = 1;
  for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
    if (std::strcmp(argv[first], "--seconds") == 0) seconds = std::atof(argv[first + 1]);
    else if (std::strcmp(argv[first], "--title") == 0) title = argv[first + 1];
    else break;
  }
  if (first >= argc || argv[first][0] == '-') {
    std::fprintf(stderr, "usage: %s [--seconds S] [--title TEXT] PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display (run it inside xvfb-run -a)\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  Wanted wanted;
  wanted.title = title;
  wanted.pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  wanted.clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Atom protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom pingAtom = XInternAtom(display, "_NET_WM_PING", False);
  // Windows being shown, and the answers to pings, come to the root window.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[first], argv + first);
    _exit(127);
  }
  wanted.pid = pid;
  const auto stop = [&](int status) {
    kill(pid, SIGTERM);
    int ignored = 0;
    waitpid(pid, &ignored, 0);
    XCloseDisplay(display);
    return status;
  };

  // Takes in the server's events (each to `seen`) until `done` says so; false when the
  // program ended or `limit` seconds passed first.
  const auto waitUntil = [&](const auto& done, const auto& seen, Clock::time_point from,
                             double limit) {
    while (!done()) {
      if (Since(from) > limit || waitpid(pid, nullptr, WNOHANG) == pid) return false;
      AwaitEvents(display, 10);
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        seen(event);
      }
    }
    return true;
  };

  Window window = None;
  const bool shown = waitUntil(
      [&] {
        window = ShownWindow(display, wanted);
        return window != None;
      },
      [](const XEvent&) {}, start, 30);
  if (!shown) {
    std::fprintf(stderr, "%s showed no titled window\n", argv[first]);
    return stop(1);
  }
  const Clock::time_point shownAt = Clock::now();
  const double mapped = Since(start);

  if (!Pingable(display, window, pingAtom)) {
    std::fprintf(stderr, "%s's window takes no ping: the time shown stands for both\n",
                 argv[first]);
    std::printf("%.3f %.3f %.3f - 0\n", mapped, mapped, ProcessCpu(pid));
    return stop(0);
  }
  // Each ping carries its own number where the time would be; the answer sends it back,
  // so that the window manager's own pings are not taken for ours.
  long sent = 0;
  bool answered = false;
  const auto isAnswer = [&](const XEvent& event) {
    answered =
        answered ||
        (event.type == ClientMessage && event.xclient.message_type == protocolsAtom &&
         static_cast<Atom>(event.xclient.data.l[0]) == pingAtom &&
         event.xclient.data.l[1] == sent && static_cast<Window>(event.xclient.data.l[2]) == window);
  };
  double answeredAt = 0, cpu = 0, longest = 0;
  long pings = 0;
  do {
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = window;
    ping.xclient.message_type = protocolsAtom;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(pingAtom);
    ping.xclient.data.l[1] = ++sent;
    ping.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &ping);
    XFlush(display);
    answered = false;
    const Clock::time_point asked = Clock::now();
    if (!waitUntil([&] { return answered; }, isAnswer, asked, 30)) {
      std::fprintf(stderr, "%s did not answer\n", argv[first]);
      return stop(1);
    }
    longest = std::max(longest, Since(asked) * 1000);
    if (++pings == 1) {
      answeredAt = Since(start);
      cpu = ProcessCpu(pid);
    }
    // The next ping 20 ms after this one was sent, or at once after a slow answer.
    const double rest = 0.020 - Since(asked);
    if (rest > 0) usleep(static_cast<useconds_t>(rest * 1e6));
  } while (Since(shownAt) < seconds);
  std::printf("%.3f %.3f %.3f %.1f %ld\n", answeredAt, mapped, cpu, longest, pings);
  return stop(0);
}
