#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_end.h"
#include "platform/render.h"
#include "platform/sdl/sdl_keys.h"

namespace qor {
namespace {

constexpr int kDefaultWidth = 960, kDefaultHeight = 720;
constexpr std::uint64_t kBlinkMs = 530;
// How long a hidden or minimised window waits for events at a time.
constexpr int kHiddenWaitMs = 100;

// What the picture is made of, to tell whether it has to be drawn again.
struct Shown {
  int mode = -1;
  int cursorRow = 0, cursorColumn = 0, textColour = 0;
  bool caret = false;
  std::vector<TextCell> cells;
  std::vector<std::uint8_t> pixels;

  bool matches(const Screen& screen, bool caretOn) const {
    return mode == screen.mode() && cursorRow == screen.cursorRow() && cursorColumn == screen.cursorColumn() &&
           textColour == screen.textColour() && caret == caretOn && cells == screen.cells() &&
           pixels == screen.pixels();
  }

  void take(const Screen& screen, bool caretOn) {
    mode = screen.mode();
    cursorRow = screen.cursorRow();
    cursorColumn = screen.cursorColumn();
    textColour = screen.textColour();
    caret = caretOn;
    cells = screen.cells();
    pixels = screen.pixels();
  }
};

}  // namespace

struct SdlBackend::State {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;

  std::deque<InputEvent> queue;
  sdl::KeyTranslator keys;

  Picture picture;
  Shown shown;
  bool uploaded = false;          // the texture holds the picture of `shown`
  std::uint64_t uploadedDraws = 0;
  bool presentNeeded = true;      // the window has to be drawn again even if the picture is the same

  std::uint64_t ticksPerSecond = 1;
  std::uint64_t framePeriod = 1;  // in performance counter ticks
  std::uint64_t nextFrame = 0;
  std::uint64_t blinkStart = 0;   // in milliseconds
  int windowedWidth = 0, windowedHeight = 0;  // the window's size before full screen

  ~State() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  void handle(const SDL_Event& event);
  void pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
  }
  bool windowShown() const {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
  }
  bool caretPhase(const Screen& screen) const {
    return screen.inputCursorShown() && ((SDL_GetTicks64() - blinkStart) / kBlinkMs) % 2 == 0;
  }
  void measureFramePeriod();
  void toggleFullScreen();
  bool upload(const Screen& screen, bool caret);
  void present();
  void waitForFrame();
  void waitForInput(const Screen& screen);
};

void SdlBackend::State::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: throw ProgramEnd{0};
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: presentNeeded = true; break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: measureFramePeriod(); break;
        default: break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The texture is gone with the device: make it again and fill it anew.
      if (texture) SDL_DestroyTexture(texture);
      texture = nullptr;
      textureWidth = textureHeight = 0;
      uploaded = false;
      presentNeeded = true;
      break;
    case SDL_RENDER_TARGETS_RESET: presentNeeded = true; break;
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
      if (queue.size() != before) blinkStart = SDL_GetTicks64();
      break;
    }
    default: break;
  }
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
  presentNeeded = true;
}

void SdlBackend::State::measureFramePeriod() {
  int rate = 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) rate = mode.refresh_rate;
  if (rate <= 0) rate = 60;
  framePeriod = std::max<std::uint64_t>(1, ticksPerSecond / static_cast<std::uint64_t>(rate));
}

// Brings the texture up to date with the screen; true when it changed.
bool SdlBackend::State::upload(const Screen& screen, bool caret) {
  if (uploaded && screen.drawCount() == uploadedDraws && caret == shown.caret && screen.mode() == shown.mode &&
      screen.cursorRow() == shown.cursorRow && screen.cursorColumn() == shown.cursorColumn &&
      screen.textColour() == shown.textColour)
    return false;
  uploadedDraws = screen.drawCount();
  // Much of the program draws the same things again on every pass: only a picture
  // that differs from the one shown is made and sent.
  if (uploaded && shown.matches(screen, caret)) return false;

  render(screen, picture, caret);
  if (!texture || textureWidth != picture.width || textureHeight != picture.height) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture.width,
                                picture.height);
    textureWidth = texture ? picture.width : 0;
    textureHeight = texture ? picture.height : 0;
    if (!texture) {
      uploaded = false;
      return false;
    }
  }
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &target, &pitch) != 0) {
    uploaded = false;
    return false;
  }
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) + static_cast<size_t>(y) * pitch);
    const Rgb* from = &picture.pixels[static_cast<size_t>(y) * picture.width];
    for (int x = 0; x < picture.width; ++x)
      row[x] = 0xFF000000u | std::uint32_t{from[x].r} << 16 | std::uint32_t{from[x].g} << 8 | from[x].b;
  }
  SDL_UnlockTexture(texture);
  shown.take(screen, caret);
  uploaded = true;
  return true;
}

// Draws the picture into the largest 4:3 rectangle that fits the window, with black
// bars around it.
void SdlBackend::State::present() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) SDL_GetWindowSize(window, &width, &height);
  SDL_Rect area;
  if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4) {
    area.h = height;
    area.w = height * 4 / 3;
  } else {
    area.w = width;
    area.h = width * 3 / 4;
  }
  area.x = (width - area.w) / 2;
  area.y = (height - area.h) / 2;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (texture && uploaded) SDL_RenderCopy(renderer, texture, nullptr, &area);
  SDL_RenderPresent(renderer);
  presentNeeded = false;
}

// Waits until the next frame is due or an event arrives, keeping a steady beat.
void SdlBackend::State::waitForFrame() {
  std::uint64_t now = SDL_GetPerformanceCounter();
  if (now >= nextFrame) {
    nextFrame += framePeriod;
    if (nextFrame <= now) nextFrame = now + framePeriod;  // fallen behind: start the beat again
  }
  const std::uint64_t ticks = nextFrame - now;
  const int ms = static_cast<int>((ticks * 1000 + ticksPerSecond - 1) / ticksPerSecond);
  SDL_Event event;
  if (ms > 0 && SDL_WaitEventTimeout(&event, ms)) handle(event);
}

// Waits for an event, or, while the text cursor shows, for its next blink.
void SdlBackend::State::waitForInput(const Screen& screen) {
  SDL_Event event;
  if (!screen.inputCursorShown()) {
    if (SDL_WaitEvent(&event)) handle(event);
    return;
  }
  const std::uint64_t sinceBlink = (SDL_GetTicks64() - blinkStart) % kBlinkMs;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(kBlinkMs - sinceBlink))) handle(event);
}

namespace {

bool startsVideo(std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
  error = SDL_GetError();
  SDL_Quit();
  return false;
}

// Starts SDL's video on a real display. A driver named in SDL_VIDEODRIVER is used as
// it is. Otherwise the drivers are tried in SDL's order, leaving out the ones that show
// nothing (SDL would fall back to them when there is no display) and Wayland when
// nothing says where a Wayland display is (trying it only prints a complaint).
bool startVideo(std::string& error) {
  // A program waiting for keys is no reason to keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (const char* wanted = SDL_getenv("SDL_VIDEODRIVER"); wanted && *wanted) return startsVideo(error);
  const bool waylandPossible = SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
  std::string tried;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !waylandPossible) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    std::string why;
    if (startsVideo(why)) return true;
    tried += (tried.empty() ? "" : "; ") + why;
  }
  error = "no display to show a window on" + (tried.empty() ? std::string() : " (" + tried + ")");
  return false;
}

// Whether an accelerated renderer is OpenGL drawn by the processor (as under a virtual
// display such as Xvfb). Each present of such a renderer costs many times what SDL's
// own software renderer does, which would make a program waiting for a key cost CPU.
bool rasterisesOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name).substr(0, 6) != "opengl")
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString || !SDL_GL_GetCurrentContext()) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString(kGlRenderer);
  if (!name) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "GDI Generic"})
    if (text.find(software) != std::string_view::npos) return true;
  return false;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::open(std::string& error) {
  if (!startVideo(error)) return nullptr;
  auto state = std::make_unique<State>();
  state->window = SDL_CreateWindow("QOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth, kDefaultHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!state->window) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(state->window, 320, 240);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_ACCELERATED);
  if (state->renderer && rasterisesOnProcessor(state->renderer)) {
    SDL_DestroyRenderer(state->renderer);
    state->renderer = nullptr;
  }
  if (!state->renderer) {
    // The window's own pixel buffer then goes to the display directly, not through
    // OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!state->renderer) {
    error = SDL_GetError();
    return nullptr;
  }
  state->ticksPerSecond = SDL_GetPerformanceFrequency();
  state->measureFramePeriod();
  state->nextFrame = SDL_GetPerformanceCounter();
  state->blinkStart = SDL_GetTicks64();
  SDL_StartTextInput();
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(state)));
}

SdlBackend::SdlBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlBackend::~SdlBackend() = default;

std::optional<InputEvent> SdlBackend::poll(const Screen&, PollPoint where, int) {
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
  if (!s.windowShown()) {
    // Nothing to show: wait for the window to come back, or for a key.
    SDL_Event event;
    if (pace == Pace::UntilInput ? SDL_WaitEvent(&event)
                                 : SDL_WaitEventTimeout(&event, std::max(kHiddenWaitMs, static_cast<int>(s.framePeriod * 1000 / s.ticksPerSecond))))
      s.handle(event);
    s.presentNeeded = true;
    return;
  }
  if (s.upload(screen, s.caretPhase(screen)) || s.presentNeeded) s.present();
  if (pace == Pace::UntilInput)
    s.waitForInput(screen);
  else
    s.waitForFrame();
}

void SdlBackend::show(const Screen& screen) {
  State& s = *state_;
  if (s.windowShown() && (s.upload(screen, s.caretPhase(screen)) || s.presentNeeded)) s.present();
}

void SdlBackend::setTitle(std::string_view title) { SDL_SetWindowTitle(state_->window, std::string(title).c_str()); }

}  // namespace qor
