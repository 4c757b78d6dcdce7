// What the window tests and the measuring scripts need of the X server that xdotool
// does not give: the Num Lock state, the close request a window manager sends, and
// fast reads of a window's pixels.
//
//   qor_xhelper numlock                  print the Num Lock state, on or off
//   qor_xhelper close WINDOW             ask the window to close (WM_DELETE_WINDOW)
//   qor_xhelper first-frame NAME MS      wait for a window of that name (or whose title
//                                        is "NAME - " and a file's name) to show a pixel
//                                        that is not black; print the wall-clock time
//                                        (ns since the epoch) the server reported the
//                                        drawing that showed it, and the window
//   qor_xhelper latency WINDOW X Y N KEY...
//                                        send the keys in turn (as xdotool key --window
//                                        does), N presses in all, and time each until
//                                        the pixel changes
//   qor_xhelper press-latency WINDOW X Y PX PY N
//                                        the mouse put at the window's point (PX, PY),
//                                        then its left and right buttons pressed and let
//                                        go there in turn, N presses in all, each timed
//                                        until the pixel at (X, Y) changes
//   qor_xhelper sweep WINDOW X Y KEY [OTHER]
//                                        press the key once and follow the pixel until
//                                        it has stayed the same for 300 ms: print the
//                                        time from the press to its last change and the
//                                        number of changes seen; with OTHER, that key is
//                                        pressed every 20 ms meanwhile
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kMillion = 1'000'000;

std::int64_t clockNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 * kMillion + now.tv_nsec;
}

std::int64_t monotonicNs() { return clockNs(CLOCK_MONOTONIC); }

void pause(std::int64_t ns) {
  const timespec wait{static_cast<time_t>(ns / (1000 * kMillion)), static_cast<long>(ns % (1000 * kMillion))};
  nanosleep(&wait, nullptr);
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "qor_xhelper: %s\n", why.c_str());
  std::exit(2);
}

// A window that goes away between two requests is no reason to stop.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

Window windowOf(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

// The value of one pixel, or nothing when the window cannot be read.
std::optional<unsigned long> pixelAt(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const unsigned long value = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return value;
}

// Whether any pixel of the window is not black.
bool showsSomething(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  bool found = false;
  for (int y = 0; y < image->height && !found; ++y)
    for (int x = 0; x < image->width && !found; ++x) found = XGetPixel(image, x, y) != 0;
  XDestroyImage(image);
  return found;
}

std::optional<Window> windowNamed(Display* display, const std::string& name) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) && title) {
      const std::string text = title;
      if (text == name || text.starts_with(name + " - ")) found = children[i];
      XFree(title);
    }
  }
  if (children) XFree(children);
  return found;
}

int numLock(Display* display) {
  const unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  if (mask == 0) fail("the keyboard has no Num Lock modifier");
  XkbStateRec state;
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) fail("cannot read the keyboard state");
  std::puts((state.locked_mods & mask) ? "on" : "off");
  return 0;
}

int closeWindow(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

// Waits until the connection has an event to read, or for at most `ns`.
void waitForEvent(Display* display, std::int64_t ns) {
  if (XPending(display) > 0) return;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  const timespec wait{static_cast<time_t>(ns / (1000 * kMillion)), static_cast<long>(ns % (1000 * kMillion))};
  ppoll(&connection, 1, &wait, nullptr);
}

// The window is looked for by name again each time, in case it is made anew. Reading
// a whole window costs the server time the program may be waiting for, so where the
// server reports drawing (the DAMAGE extension) the window is read only after it has
// been drawn in, and the time printed is when that report arrived.
int firstFrame(Display* display, const std::string& name, int timeoutMs) {
  const std::int64_t deadline = monotonicNs() + timeoutMs * kMillion;
  int damageEvent = 0, damageError = 0;
  const bool reportsDrawing = XDamageQueryExtension(display, &damageEvent, &damageError);
  Window watched = 0;
  Damage damage = 0;
  bool drawnIn = false;
  std::int64_t drawnAt = 0;
  while (monotonicNs() < deadline) {
    const auto window = windowNamed(display, name);
    if (window && *window != watched) {
      if (damage) XDamageDestroy(display, damage);
      watched = *window;
      if (reportsDrawing) damage = XDamageCreate(display, watched, XDamageReportNonEmpty);
      drawnIn = true;  // it may have been drawn in before it was watched
      drawnAt = clockNs(CLOCK_REALTIME);
    }
    if (watched && (drawnIn || !reportsDrawing) && showsSomething(display, watched)) {
      std::printf("%lld %lu\n", static_cast<long long>(reportsDrawing ? drawnAt : clockNs(CLOCK_REALTIME)), watched);
      return 0;
    }
    drawnIn = false;
    waitForEvent(display, kMillion / 2);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damageEvent + XDamageNotify) continue;
      if (!drawnIn) drawnAt = clockNs(CLOCK_REALTIME);
      drawnIn = true;
      XDamageSubtract(display, damage, None, None);
    }
  }
  fail("no frame of window " + name + " within " + std::to_string(timeoutMs) + " ms");
}

// Sends a press and a release of the named key (an X keysym name: plus, minus,
// period) to the window, as xdotool's key --window does, without starting a process.
void sendKey(Display* display, Window window, const std::string& name) {
  const KeySym symbol = XStringToKeysym(name.c_str());
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (code == 0) fail("no key gives " + name);
  XKeyEvent event{};
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.time = CurrentTime;
  event.same_screen = True;
  event.keycode = code;
  // A symbol on the key's shifted level needs Shift held.
  event.state = XkbKeycodeToKeysym(display, code, 0, 0) == symbol ? 0 : ShiftMask;
  event.type = KeyPress;
  XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
  event.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
  XFlush(display);
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t rank = static_cast<size_t>(fraction * static_cast<double>(values.size()) + 0.999999);
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// Sends a press and a release of the mouse's button at the window's point, where the
// pointer stands.
void sendButton(Display* display, Window window, unsigned button, int x, int y) {
  XButtonEvent event{};
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.time = CurrentTime;
  event.same_screen = True;
  event.x = x;
  event.y = y;
  event.button = button;
  event.type = ButtonPress;
  XSendEvent(display, window, True, ButtonPressMask, reinterpret_cast<XEvent*>(&event));
  event.type = ButtonRelease;
  event.state = button == Button1 ? Button1Mask : Button3Mask;
  XSendEvent(display, window, True, ButtonReleaseMask, reinterpret_cast<XEvent*>(&event));
  XFlush(display);
}

// Each press: the pixel is read, the press is sent (press(i) sends the i-th), and the
// pixel is read again and again until it differs. The time counts from just before the
// press is sent; the time of one pixel read (the capture cost, within the figure) is
// measured alongside.
int latency(Display* display, Window window, int x, int y, int presses, const std::function<void(int)>& press,
            const char* what) {
  std::vector<double> delays, reads;
  for (int i = 0; i < presses; ++i) {
    const auto before = pixelAt(display, window, x, y);
    if (!before) fail("cannot read the window");
    const std::int64_t start = monotonicNs();
    press(i);
    for (;;) {
      const std::int64_t readStart = monotonicNs();
      const auto now = pixelAt(display, window, x, y);
      const std::int64_t readEnd = monotonicNs();
      reads.push_back(static_cast<double>(readEnd - readStart) / kMillion);
      if (now && *now != *before) {
        delays.push_back(static_cast<double>(readEnd - start) / kMillion);
        break;
      }
      if (readEnd - start > 2000 * kMillion) fail("press " + std::to_string(i + 1) + " changed nothing within 2 s");
      pause(kMillion / 10);
    }
    pause(20 * kMillion);  // the next press comes to a program that is waiting again
  }
  std::printf("%s to frame: median %.2f ms, 95th percentile %.2f ms over %d presses\n", what, percentile(delays, 0.5),
              percentile(delays, 0.95), presses);
  std::printf("capture cost (one pixel read): median %.3f ms, 95th percentile %.3f ms over %zu reads\n",
              percentile(reads, 0.5), percentile(reads, 0.95), reads.size());
  return 0;
}

int sweep(Display* display, Window window, int x, int y, const std::string& key, const std::string& other) {
  constexpr std::int64_t kSettled = 300 * kMillion, kOtherEvery = 20 * kMillion;
  auto shown = pixelAt(display, window, x, y);
  if (!shown) fail("cannot read the window");
  const std::int64_t start = monotonicNs();
  sendKey(display, window, key);
  std::int64_t lastChange = 0, nextOther = start + kOtherEvery;
  int changes = 0;
  for (;;) {
    const auto now = pixelAt(display, window, x, y);
    const std::int64_t at = monotonicNs();
    if (!other.empty() && at >= nextOther) sendKey(display, window, other), nextOther += kOtherEvery;
    if (now && *now != *shown) shown = now, lastChange = at, ++changes;
    if (changes > 0 && at - lastChange > kSettled) break;
    if (changes == 0 && at - start > 2000 * kMillion) fail("the key changed nothing within 2 s");
    pause(kMillion / 10);
  }
  std::printf("%.2f %d\n", static_cast<double>(lastChange - start) / kMillion, changes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) fail("usage: qor_xhelper numlock|close|first-frame|latency|press-latency|sweep ...");
  Display* display = XOpenDisplay(nullptr);
  if (!display) fail("cannot open the display");
  XSetErrorHandler(ignoreErrors);
  const std::string command = argv[1];
  int status = -1;
  if (command == "numlock" && argc == 2) status = numLock(display);
  if (command == "close" && argc == 3) status = closeWindow(display, windowOf(argv[2]));
  if (command == "first-frame" && argc == 4) status = firstFrame(display, argv[2], std::atoi(argv[3]));
  if (command == "latency" && argc >= 7) {
    const std::vector<std::string> keys(argv + 6, argv + argc);
    const Window window = windowOf(argv[2]);
    status = latency(
        display, window, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
        [&](int i) { sendKey(display, window, keys[static_cast<size_t>(i) % keys.size()]); }, "key");
  }
  if (command == "press-latency" && argc == 8) {
    const Window window = windowOf(argv[2]);
    const int px = std::atoi(argv[5]), py = std::atoi(argv[6]);
    // The pointer itself goes there, so that the window knows where it stands.
    XWarpPointer(display, None, window, 0, 0, 0, 0, px, py);
    XSync(display, False);
    pause(200 * kMillion);
    status = latency(
        display, window, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[7]),
        [&](int i) { sendButton(display, window, i % 2 == 0 ? Button1 : Button3, px, py); }, "press");
  }
  if (command == "sweep" && (argc == 6 || argc == 7))
    status =
        sweep(display, windowOf(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5], argc == 7 ? argv[6] : "");
  if (status < 0) fail("unknown command or wrong arguments: " + command);
  XCloseDisplay(display);
  return status;
}
