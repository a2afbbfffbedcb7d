// How long a program takes from launch until its window answers, measured from outside:
//   window_answers PROGRAM [ARGS...]
// Starts the program (its output goes to /dev/null), waits until a top-level window of
// that process with a title is shown, then sends it the desktop's "are you alive" ping
// (_NET_WM_PING) and waits for the answer, which a toolkit gives from its event loop: the
// window is then drawn and takes events. Prints one line,
//   ANSWERED_S MAPPED_S CPU_S
// (seconds from launch to the answer and to the window being shown, and the processor time
// all the program's threads had used by the answer), then ends the program. Exit status 1
// when the program ended, or showed nothing for 30 s; 2 without a display.
// Needs a display (run it inside `xvfb-run -a`); bench/window_bench.sh runs it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

// A shown top-level window of the process with a title; None while there is none.
Window ShownWindow(Display* display, pid_t pid, Atom pidAtom) {
  Window root = DefaultRootWindow(display), parent = None, *children = nullptr;
  unsigned count = 0;
  Window found = None;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return None;
  for (unsigned i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    if (Cardinal(display, children[i], pidAtom) == pid && Titled(display, children[i]))
      found = children[i];
  }
  if (children) XFree(children);
  return found;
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
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display (run it inside xvfb-run -a)\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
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
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  const auto stop = [&](int status) {
    kill(pid, SIGTERM);
    int ignored = 0;
    waitpid(pid, &ignored, 0);
    XCloseDisplay(display);
    return status;
  };

  // Takes in the server's events (each to `seen`) until `done` says so; false when the
  // program ended or 30 s passed first.
  const auto waitUntil = [&](const auto& done, const auto& seen) {
    while (!done()) {
      if (Since(start) > 30 || waitpid(pid, nullptr, WNOHANG) == pid) return false;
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
        window = ShownWindow(display, pid, pidAtom);
        return window != None;
      },
      [](const XEvent&) {});
  if (!shown) {
    std::fprintf(stderr, "%s showed no titled window\n", argv[1]);
    return stop(1);
  }
  const double mapped = Since(start);

  if (Pingable(display, window, pingAtom)) {
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = window;
    ping.xclient.message_type = protocolsAtom;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(pingAtom);
    ping.xclient.data.l[1] = CurrentTime;
    ping.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &ping);
    XFlush(display);
    bool answered = false;
    const auto isAnswer = [&](const XEvent& event) {
      answered =
          answered || (event.type == ClientMessage && event.xclient.message_type == protocolsAtom &&
                       static_cast<Atom>(event.xclient.data.l[0]) == pingAtom &&
                       static_cast<Window>(event.xclient.data.l[2]) == window);
    };
    if (!waitUntil([&] { return answered; }, isAnswer)) {
      std::fprintf(stderr, "%s did not answer\n", argv[1]);
      return stop(1);
    }
  } else {
    std::fprintf(stderr, "%s's window takes no ping: the time shown stands for both\n", argv[1]);
  }
  const double answeredAt = Since(start);
  const double cpu = ProcessCpu(pid);
  std::printf("%.3f %.3f %.3f\n", answeredAt, mapped, cpu);
  return stop(0);
}
