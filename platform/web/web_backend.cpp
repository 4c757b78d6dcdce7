#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "machine/program_end.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace qor {
namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kBlinkMs = 530;

}  // namespace

WebBackend::WebBackend() : nextFrame_(emscripten_get_now()), blinkStart_(emscripten_get_now()) {}

std::optional<InputEvent> WebBackend::poll(PollPoint where) {
  // Presses are handed out only where the program reads keys, so that every one is
  // taken in the order it arrived.
  if (where == PollPoint::Boundary) return std::nullopt;
  if (auto file = web::page::takeFileToOpen()) {
    fileToOpen_ = std::move(file);
    throw ProgramEnd{0};
  }
  while (const auto press = web::page::nextPress()) {
    if (auto event = web::inputEvent(*press)) {
      // The text cursor shows steadily while typing goes on.
      blinkStart_ = emscripten_get_now();
      return event;
    }
  }
  return std::nullopt;
}

void WebBackend::idle(const Screen& screen, Pace pace) {
  web::page::idle();
  present(screen);
  // A save changes the screen; the folder is looked at only when the screen changed.
  if (screen.drawCount() != folderCheckedDraws_) {
    folderCheckedDraws_ = screen.drawCount();
    if (folder_.changed()) web::page::folderChanged();
  }
  if (pace == Pace::UntilInput)
    waitForInput(screen);
  else
    waitForFrame();
}

void WebBackend::show(const Screen& screen) { present(screen); }

void WebBackend::setTitle(std::string_view title) { web::page::setTitle(title); }

std::optional<std::string> WebBackend::takeFileToOpen() {
  auto file = std::move(fileToOpen_);
  fileToOpen_.reset();
  return file;
}

bool WebBackend::caretPhase(const Screen& screen) const {
  return screen.inputCursorShown() && static_cast<long>((emscripten_get_now() - blinkStart_) / kBlinkMs) % 2 == 0;
}

void WebBackend::present(const Screen& screen) {
  if (screen.inputCursorShown() != lineInput_) {
    lineInput_ = screen.inputCursorShown();
    web::page::setLineInput(lineInput_);
  }
  const bool caret = caretPhase(screen);
  if (rendered_.matches(screen) && caret == renderedCaret_) return;
  rendered_.take(screen);
  renderedCaret_ = caret;
  render(screen, picture_, caret);
  // A moved text cursor or a new text colour need not change the picture: only a
  // picture that differs from the one shown goes to the canvas.
  if (picture_.width == shown_.width && picture_.height == shown_.height && picture_.pixels == shown_.pixels) return;
  web::page::draw(picture_);
  std::swap(picture_, shown_);
}

// Yields to the browser until the next frame is due, keeping a steady beat, or until a
// key comes, as the window wakes for an event.
void WebBackend::waitForFrame() {
  const double now = emscripten_get_now();
  if (now >= nextFrame_) {
    nextFrame_ += kFrameMs;
    if (nextFrame_ <= now) nextFrame_ = now + kFrameMs;  // fallen behind: start the beat again
  }
  web::page::waitForInput(std::max(1, static_cast<int>(std::ceil(nextFrame_ - now))), false);
}

// Yields to the browser until a key comes or, while the text cursor shows, until its
// next blink.
void WebBackend::waitForInput(const Screen& screen) {
  if (!screen.inputCursorShown()) {
    web::page::waitForInput(-1, true);
  } else {
    const double sinceBlink = std::fmod(emscripten_get_now() - blinkStart_, kBlinkMs);
    web::page::waitForInput(static_cast<int>(std::ceil(kBlinkMs - sinceBlink)), true);
  }
  // The beat starts again from here.
  nextFrame_ = emscripten_get_now();
}

}  // namespace qor
