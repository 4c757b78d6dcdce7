#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/letterbox.h"
#include "platform/pacing/pacer.h"
#include "platform/pacing/rendered_picture.h"
#include "platform/sdl/compose_cache.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/lost_display.h"
#include "platform/sdl/no_window.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/surface_painter.h"
#include "platform/sdl/touch_hold.h"
#include "platform/sdl/window_place.h"
#include "platform/sdl/x11_presenter.h"
#include "platform/view/zoomed_view.h"

namespace qor {
namespace {

constexpr int kDefaultWidth = 960, kDefaultHeight = 720;
constexpr int kSmallestWidth = 320, kSmallestHeight = 240;
// How long a hidden or minimised window waits for events at a time.
constexpr int kHiddenWaitMs = 100;
// The most pixels the window's surface may have (those of a 7680 x 4320 display).
constexpr long long kLargestWindowArea = 7680LL * 4320LL;

enum class Button { Primary, Middle, Secondary };

// The mouse button that presses on the picture: left, middle or right; no other.
std::optional<Button> buttonOf(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return Button::Primary;
    case SDL_BUTTON_MIDDLE: return Button::Middle;
    case SDL_BUTTON_RIGHT: return Button::Secondary;
    default: return std::nullopt;
  }
}

}  // namespace

struct SdlBackend::State {
  SDL_Window* window = nullptr;

  std::deque<InputEvent> queue;
  std::uint32_t endSignalEvent = 0;  // the event type of the signals that end a run
  std::uint32_t longPressEvent = 0;  // the event type of a finger's long press coming due
  sdl::TouchHold touch;
  sdl::KeyTranslator keys;

  RenderedPicture picture;
  sdl::SurfacePainter painter;
  bool painted = false;                    // the surface shows `picture` as it is now
  std::unique_ptr<sdl::X11Presenter> x11;  // nothing: the window's own surface is used
  bool pushAll = true;                     // the whole surface has to go to the display, changed or not

  std::uint64_t ticksPerSecond = 1;
  Pacer pacer{1000.0 / 60, 0};
  int windowedWidth = 0, windowedHeight = 0;  // the window's size before full screen

  std::optional<ViewPieces> viewPieces;  // the zoomed view's pieces while it is chosen
  ZoomedView zoomed;

  ~State() {
    x11.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  void handle(const SDL_Event& event);
  void pointer(PointerEvent::Action action, Button button, int x, int y);
  void wheel(const SDL_MouseWheelEvent& event);
  // The window's point (x, y) in the surface's pixels.
  void inPixels(int& x, int& y) const;
  // Whether a surface of width x height shows the zoomed view: while it is chosen, the
  // picture holds its pieces and they fit.
  bool showsZoomed(int width, int height);
  // What a surface of width x height shows: the zoomed view's panes, or the whole
  // picture in the letterbox.
  std::vector<Pane> shownPanes(int width, int height);
  void finger(const SDL_Event& event);
  void report(const std::vector<sdl::TouchHold::Action>& actions) {
    for (const sdl::TouchHold::Action& a : actions)
      pointer(a.action, a.secondary ? Button::Secondary : Button::Primary, a.x, a.y);
  }
  void pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
  }
  bool windowShown() const { return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0; }
  Millis now() const {
    return static_cast<Millis>(SDL_GetPerformanceCounter()) * 1000 / static_cast<Millis>(ticksPerSecond);
  }
  void forgetPainted() {
    painter.forget();
    painted = false;
  }
  void measureFramePeriod();
  void toggleFullScreen();
  bool withinLargestArea();
  void present(const Screen& screen);
  // Waits as step says, step being given at the time from.
  void wait(const PaceStep& step, Millis from);
};

void SdlBackend::State::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: queue.push_back({InputEvent::Kind::Close, ""}); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: queue.push_back({InputEvent::Kind::Close, ""}); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: pushAll = true; break;
        // The window gets a new surface of the new size, painted whole.
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: forgetPainted(); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: measureFramePeriod(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      if (sdl::isAltEnter(event.key.keysym)) {
        if (!event.key.repeat) toggleFullScreen();
        break;
      }
      [[fallthrough]];
    case SDL_TEXTINPUT: {
      const size_t before = queue.size();
      keys.translate(event, queue);
      // The cursor shows steadily while typing goes on.
      if (queue.size() != before) pacer.typed(now());
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) {
        finger(event);
        break;
      }
      if (const std::optional<Button> button = buttonOf(event.button.button))
        pointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Action::Press : PointerEvent::Action::Release,
                *button, event.button.x, event.button.y);
      break;
    case SDL_MOUSEWHEEL: wheel(event.wheel); break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) {
        finger(event);
        break;
      }
      // A drag with several buttons held is the primary button's, else the secondary's.
      if (event.motion.state & SDL_BUTTON_LMASK)
        pointer(PointerEvent::Action::Drag, Button::Primary, event.motion.x, event.motion.y);
      else if (event.motion.state & SDL_BUTTON_RMASK)
        pointer(PointerEvent::Action::Drag, Button::Secondary, event.motion.x, event.motion.y);
      else if (event.motion.state & SDL_BUTTON_MMASK)
        pointer(PointerEvent::Action::Drag, Button::Middle, event.motion.x, event.motion.y);
      break;
    default:
      if (endSignalEvent != 0 && event.type == endSignalEvent)
        queue.push_back({InputEvent::Kind::Signal, "", 0, event.user.code});
      if (longPressEvent != 0 && event.type == longPressEvent) report(touch.at(static_cast<std::uint64_t>(now())));
      break;
  }
}

// A finger, which SDL gives as the left button: its press waits to tell a long press,
// and a timer (SDL starts its thread at the first) wakes the wait when one comes due.
void SdlBackend::State::finger(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      touch.down(event.button.x, event.button.y, static_cast<std::uint64_t>(now()));
      const auto due = [](std::uint32_t, void* type) -> std::uint32_t {
        SDL_Event wake{};
        wake.type = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(type));
        SDL_PushEvent(&wake);
        return 0;
      };
      if (longPressEvent != 0)
        SDL_AddTimer(sdl::TouchHold::kLongPressMs + 1, due, reinterpret_cast<void*>(std::uintptr_t{longPressEvent}));
      break;
    }
    case SDL_MOUSEBUTTONUP: report(touch.lifted(event.button.x, event.button.y)); break;
    case SDL_MOUSEMOTION: report(touch.moved(event.motion.x, event.motion.y)); break;
    default: break;
  }
}

void SdlBackend::State::inPixels(int& x, int& y) const {
  int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
  if (width <= 0 || height <= 0) return;
  x = static_cast<int>(static_cast<long long>(x) * pixelWidth / width);
  y = static_cast<int>(static_cast<long long>(y) * pixelHeight / height);
}

bool SdlBackend::State::showsZoomed(int width, int height) {
  const Picture& shown = picture.picture();
  if (!viewPieces || viewPieces->panel.right >= shown.width || viewPieces->strip.bottom >= shown.height) return false;
  zoomed.setArea(width, height);
  return zoomed.fits();
}

std::vector<Pane> SdlBackend::State::shownPanes(int width, int height) {
  if (showsZoomed(width, height)) return {zoomed.panes().begin(), zoomed.panes().end()};
  const Picture& shown = picture.picture();
  const Letterbox area = Letterbox::of(width, height);
  return {{0, 0, shown.width, shown.height, area.x, area.y, area.width, area.height}};
}

// A mouse button or a finger at a point of the window, as a place of the picture shown
// there, with the Shift and Ctrl keys held then.
void SdlBackend::State::pointer(PointerEvent::Action action, Button button, int x, int y) {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  const Picture& shown = picture.picture();
  if (width <= 0 || height <= 0 || shown.width <= 0) return;
  inPixels(x, y);
  InputEvent event{InputEvent::Kind::Pointer, "", 0};
  const bool secondary = button == Button::Secondary;
  if (showsZoomed(width, height)) {
    const std::optional<PicturePoint> at = zoomed.pointer(action, x, y);
    if (!at) return;
    event.pointer = {action, secondary, at->x, at->y};
  } else {
    const Letterbox area = Letterbox::of(width, height);
    event.pointer = {action, secondary, Letterbox::shownAt(x - area.x, shown.width, area.width),
                     Letterbox::shownAt(y - area.y, shown.height, area.height)};
  }
  const SDL_Keymod held = SDL_GetModState();
  event.pointer.middle = button == Button::Middle;
  event.pointer.shift = (held & KMOD_SHIFT) != 0;
  event.pointer.ctrl = (held & KMOD_CTRL) != 0;
  queue.push_back(std::move(event));
}

// In the zoomed view: Ctrl with the wheel magnifies the grid a whole step a notch,
// around the pointer; the wheel alone pans it a cell a notch, sideways with Shift.
void SdlBackend::State::wheel(const SDL_MouseWheelEvent& event) {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  if (!showsZoomed(width, height)) return;
  const int sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  const int across = sign * event.x, up = sign * event.y;
  const SDL_Keymod held = SDL_GetModState();
  if (held & KMOD_CTRL) {
    int x = event.mouseX, y = event.mouseY;
    inPixels(x, y);
    zoomed.zoom(up, x, y);
  } else if (held & KMOD_SHIFT) {
    zoomed.pan(-up * zoomed.cellPitch(), 0);
  } else {
    zoomed.pan(across * zoomed.cellPitch(), -up * zoomed.cellPitch());
  }
  painted = false;
}

void SdlBackend::State::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) {
    SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window, 0);
    // Without a window manager SDL can go on believing the window has the size of the
    // full screen: the size it had before is set again.
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (windowedWidth > 0 && (width != windowedWidth || height != windowedHeight))
      SDL_SetWindowSize(window, windowedWidth, windowedHeight);
  }
  forgetPainted();
}

void SdlBackend::State::measureFramePeriod() {
  int rate = 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) rate = mode.refresh_rate;
  if (rate <= 0) rate = 60;
  pacer.setFramePeriod(1000.0 / rate);
}

// Whether the window is small enough to be given a surface: no larger than all the
// displays together, and of at most kLargestWindowArea pixels. A larger window is made
// smaller, and shown once it has its new size.
bool SdlBackend::State::withinLargestArea() {
  int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
  SDL_Rect displays{0, 0, 0, 0};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (displays.w == 0) displays = bounds;
    SDL_UnionRect(&displays, &bounds, &displays);
  }
  double wide = 1, high = 1;
  if (displays.w > 0 && width > displays.w) wide = static_cast<double>(displays.w) / width;
  if (displays.h > 0 && height > displays.h) high = static_cast<double>(displays.h) / height;
  const double area = static_cast<double>(pixelWidth) * wide * static_cast<double>(pixelHeight) * high;
  if (area > static_cast<double>(kLargestWindowArea)) {
    const double shrink = std::sqrt(static_cast<double>(kLargestWindowArea) / area);
    wide *= shrink;
    high *= shrink;
  }
  if (wide >= 1 && high >= 1) return true;
  SDL_SetWindowSize(window, std::max(kSmallestWidth, static_cast<int>(width * wide)),
                    std::max(kSmallestHeight, static_cast<int>(height * high)));
  return false;
}

// Shows the screen: the picture is drawn again only when the screen or the caret
// changed, and only the parts of the window that show a change go to the display.
void SdlBackend::State::present(const Screen& screen) {
  if (!windowShown()) return;
  if (picture.update(screen, pacer.caretShown(screen, now()))) painted = false;
  if (!withinLargestArea()) return;
  bool renewed = false;
  SDL_Surface* surface = x11 ? x11->surface(renewed) : SDL_GetWindowSurface(window);
  if (!surface) return;
  if (renewed) forgetPainted();
  // A picture already painted into the same surface has nothing left to compare.
  std::vector<SDL_Rect> changed;
  if (!painted)
    painter.paint(picture.picture(), picture.changes(), shownPanes(surface->w, surface->h), surface, changed);
  picture.clearChanges();
  painted = true;
  if (x11) {
    if (pushAll || !changed.empty())
      x11->push(pushAll ? nullptr : changed.data(), pushAll ? 0 : static_cast<int>(changed.size()));
  } else if (pushAll) {
    SDL_UpdateWindowSurface(window);
  } else if (!changed.empty()) {
    SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
  }
  pushAll = false;
}

// Waits as the pacer says, taking the events that arrive meanwhile. SDL takes the time
// already spent off a wait in whole milliseconds, which can end it a millisecond early:
// one more is waited, so that a blink of the text cursor costs one wake-up.
void SdlBackend::State::wait(const PaceStep& step, Millis from) {
  SDL_Event event;
  const Millis due = from + step.ms;
  switch (step.wait) {
    case PaceStep::Wait::None: return;
    case PaceStep::Wait::Input:
      if (step.ms < 0 ? SDL_WaitEvent(&event)
                      : SDL_WaitEventTimeout(&event, std::max(0, static_cast<int>(std::ceil(due - now()))) + 1))
        handle(event);
      return;
    case PaceStep::Wait::FrameOrInput:
      if (due > now() && SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(due - now())))) handle(event);
      return;
    case PaceStep::Wait::Frame:
      // An event does not end the wait for the frame.
      for (Millis left = due - now(); left > 0 && SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(left)));
           left = due - now())
        handle(event);
      return;
  }
}

namespace {

// Starts SDL's video, or gives what SDL says against it.
Result<> startsVideo() {
  const sdl::StandardErrorSilenced quiet;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) return {};
  Failure refused{SDL_GetError()};
  SDL_Quit();
  return refused;
}

// The video drivers that run without showing any window.
bool showsNothing(const std::string& driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

// Starts SDL's video on a real display. A driver named in SDL_VIDEODRIVER is used as
// it is (one that shows nothing is refused before). Otherwise the drivers are tried in SDL's order, leaving out the
// ones that show nothing (SDL would fall back to them when there is no display) and Wayland when nothing says where a
// Wayland display is (trying it only prints a complaint).
Result<> startVideo() {
  // A program waiting for keys is no reason to keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (const char* wanted = SDL_getenv("SDL_VIDEODRIVER"); wanted && *wanted) return startsVideo();
  const bool waylandPossible = SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
  std::string tried;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (showsNothing(name)) continue;
    if (name == "wayland" && !waylandPossible) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    const Result<> started = startsVideo();
    if (started.ok()) return started;
    tried += (tried.empty() ? "" : "; ") + started.reason();
  }
  return Failure{tried.empty() ? "no display to show a window on" : tried};
}

}  // namespace

Result<std::unique_ptr<SdlBackend>> SdlBackend::open() {
  // The picture goes to the window's own pixel buffer, drawn by the program: SDL is not
  // to put OpenGL between them, nor to load it to find out whether it could.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The close request and the signals that ask the run to end come as input, so that
  // the editor can ask first and keep its work.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  sdl::offerComposeCache();
  // Before the video starts any thread of its own, which would take the signals.
  const std::uint32_t endSignalEvent = sdl::deliverEndSignalsAsEvents();
  // A run that no one could see would wait for keys for ever.
  if (const char* wanted = SDL_getenv("SDL_VIDEODRIVER"); wanted && showsNothing(wanted))
    return Failure{"cannot open a window: the video driver " + std::string(wanted) + " shows none"};
  if (const Result<> started = startVideo(); !started.ok()) return Failure{sdl::noWindowReason(started.reason())};
  sdl::keepWorkWhenDisplayIsLost();
  auto state = std::make_unique<State>();
  state->endSignalEvent = endSignalEvent;
  if (const std::uint32_t type = SDL_RegisterEvents(1); type != static_cast<std::uint32_t>(-1))
    state->longPressEvent = type;
  // Wholly on the screen, also on one smaller than the default size.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
    usable = {0, 0, kDefaultWidth, kDefaultHeight};
  const sdl::WindowPlace place = sdl::placeWindow({usable.x, usable.y, usable.w, usable.h}, kDefaultWidth,
                                                  kDefaultHeight, kSmallestWidth, kSmallestHeight);
  const bool fits = place.width == kDefaultWidth && place.height == kDefaultHeight;
  state->window =
      SDL_CreateWindow("QOR", fits ? SDL_WINDOWPOS_CENTERED : place.x, fits ? SDL_WINDOWPOS_CENTERED : place.y,
                       place.width, place.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!state->window) return Failure{sdl::noWindowReason(SDL_GetError())};
  SDL_SetWindowMinimumSize(state->window, kSmallestWidth, kSmallestHeight);
  state->x11 = sdl::X11Presenter::open(state->window);
  state->ticksPerSecond = SDL_GetPerformanceFrequency();
  state->pacer = Pacer(1000.0 / 60, state->now());
  state->measureFramePeriod();
  SDL_StartTextInput();
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(state)));
}

SdlBackend::SdlBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlBackend::~SdlBackend() = default;

std::optional<InputEvent> SdlBackend::poll(PollPoint where) {
  // Presses are handed out only where the program reads keys, so that every one is
  // taken in the order it arrived.
  if (where == PollPoint::Boundary) return std::nullopt;
  State& s = *state_;
  s.pump();
  if (s.queue.empty()) return std::nullopt;
  InputEvent event = std::move(s.queue.front());
  s.queue.pop_front();
  return event;
}

void SdlBackend::idle(const Screen& screen, Pace pace) {
  State& s = *state_;
  const Millis now = s.now();
  const PaceStep step = s.pacer.idle(screen, pace, now);
  if (step.wait == PaceStep::Wait::None) return;
  if (!s.windowShown()) {
    // Nothing to show: wait for the window to come back, or for a key.
    SDL_Event event;
    const int frameMs = static_cast<int>(s.pacer.framePeriod());
    if (pace == Pace::UntilInput ? SDL_WaitEvent(&event)
                                 : SDL_WaitEventTimeout(&event, std::max(kHiddenWaitMs, frameMs)))
      s.handle(event);
    s.pushAll = true;
    return;
  }
  if (step.show) s.present(screen);
  s.wait(step, now);
}

void SdlBackend::beforePress(const Screen& screen) {
  State& s = *state_;
  if (!s.windowShown()) return;
  const Millis now = s.now();
  const PaceStep step = s.pacer.beforePress(now);
  s.present(screen);
  s.wait(step, now);
}

void SdlBackend::show(const Screen& screen) { state_->present(screen); }

void SdlBackend::setTitle(std::string_view title) { SDL_SetWindowTitle(state_->window, std::string(title).c_str()); }

void SdlBackend::setView(const std::optional<ViewPieces>& view) {
  State& s = *state_;
  s.viewPieces = view;
  if (view) s.zoomed.setPieces(*view);
  s.painted = false;
}

void SdlBackend::setWorkToKeep(const std::function<void()>& keep) { sdl::setWorkToKeep(keep); }

}  // namespace qor
