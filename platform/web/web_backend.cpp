#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace qor {
namespace {

constexpr Millis kFrameMs = 1000.0 / 60;

}  // namespace

WebBackend::WebBackend() : pacer_(kFrameMs, emscripten_get_now()) {}

std::optional<InputEvent> WebBackend::poll(PollPoint where) {
  // Presses are handed out only where the program reads keys, so that every one is
  // taken in the order it arrived.
  if (where == PollPoint::Boundary) return std::nullopt;
  // Another file ends the run as any end does, the unsaved work kept in its journal.
  if (auto file = web::page::takeFileToOpen()) {
    fileToOpen_ = std::move(file);
    return InputEvent{InputEvent::Kind::End, "", 0, 0};
  }
  if (auto file = web::page::takeRecovery()) {
    fileToRecover_ = std::move(file);
    return InputEvent{InputEvent::Kind::End, "", 0, 0};
  }
  while (auto press = web::page::nextPress()) {
    if (press->view) {
      takeGesture(*press->view);
      continue;
    }
    // A place in the zoomed view as the place of the picture it shows; none off its panes.
    if (press->pointer && press->onView) {
      const std::optional<PicturePoint> at =
          panesShown_.empty() ? std::nullopt
                              : zoomed_.pointer(press->pointer->action, press->pointer->x, press->pointer->y);
      if (!at) continue;
      press->pointer->x = at->x;
      press->pointer->y = at->y;
    }
    if (auto event = web::inputEvent(*press)) {
      // The text cursor shows steadily while typing goes on.
      pacer_.typed(emscripten_get_now());
      return event;
    }
  }
  return std::nullopt;
}

void WebBackend::idle(const Screen& screen, Pace pace) {
  web::page::idle();
  const Millis now = emscripten_get_now();
  const PaceStep step = pacer_.idle(screen, pace, now);
  goesOnNow_ = true;
  if (!step.show) return;
  present(screen);
  // The folder is looked at when the page asks, not in every pass; a save tells of
  // its files itself (filesChanged).
  takeFolderNews();
  if (folderLookDue_ && folder_.changed()) web::page::folderChanged();
  folderLookDue_ = false;
  goesOnNow_ = wait(step, now);
}

void WebBackend::beforePress(const Screen& screen) {
  const Millis now = emscripten_get_now();
  const PaceStep step = pacer_.beforePress(now);
  present(screen);
  goesOnNow_ = wait(step, now);
}

void WebBackend::show(const Screen& screen) { present(screen); }

void WebBackend::setTitle(std::string_view title) { web::page::setTitle(title); }

void WebBackend::setView(const std::optional<ViewPieces>& view) {
  viewPieces_ = view;
  if (view) zoomed_.setPieces(*view);
}

void WebBackend::takeGesture(const web::ViewGesture& gesture) {
  using Kind = web::ViewGesture::Kind;
  if (gesture.kind == Kind::Zoom) zoomed_.zoom(gesture.a, gesture.b, gesture.c);
  if (gesture.kind == Kind::Pan) zoomed_.pan(gesture.a, gesture.b);
  // The room is asked for again at the next show.
  if (gesture.kind == Kind::Room) room_ = {};
}

void WebBackend::showView() {
  const Picture& shown = picture_.picture();
  std::vector<Pane> panes;
  if (viewPieces_ && viewPieces_->panel.right < shown.width && viewPieces_->strip.bottom < shown.height) {
    if (room_.width <= 0) room_ = web::page::viewRoom();
    zoomed_.setArea(room_.width, room_.height);
    if (zoomed_.fits()) panes.assign(zoomed_.panes().begin(), zoomed_.panes().end());
  }
  if (panes == panesShown_) return;
  panesShown_ = panes;
  web::page::showPanes(panes, room_.width, room_.height);
}

void WebBackend::setUnsavedWork(bool unsaved) { web::page::setUnsaved(unsaved); }

void WebBackend::filesChanged() {
  folder_.changed();
  web::page::folderChanged();
  filesLookDue_ = true;
}

bool WebBackend::filesMayHaveChanged() {
  takeFolderNews();
  const bool due = filesLookDue_;
  filesLookDue_ = false;
  return due;
}

void WebBackend::takeFolderNews() {
  if (newsAsked_) return;
  newsAsked_ = true;
  if (!web::page::folderLookDue()) return;
  folderLookDue_ = true;
  filesLookDue_ = true;
}

std::optional<std::string> WebBackend::takeFileToRecover() {
  auto file = std::move(fileToRecover_);
  fileToRecover_.reset();
  return file;
}

void WebBackend::keepWritten(const std::string& path) { web::page::keep(path); }

std::optional<Result<>> WebBackend::kept() { return web::page::kept(); }

void WebBackend::awaitKept() {
  web::page::awaitKept();
  goesOnNow_ = false;
}

std::optional<std::string> WebBackend::takeFileToOpen() {
  auto file = std::move(fileToOpen_);
  fileToOpen_.reset();
  return file;
}

// A picture that differs from the one shown goes to the canvas.
void WebBackend::present(const Screen& screen) {
  if (screen.inputCursorShown() != lineInput_) {
    lineInput_ = screen.inputCursorShown();
    web::page::setLineInput(lineInput_);
  }
  if (picture_.update(screen, pacer_.caretShown(screen, emscripten_get_now()))) {
    web::page::draw(picture_.picture(), picture_.changes());
    picture_.clearChanges();
  }
  showView();
}

// Tells the page when to resume the program, as the pacer says, step being given at the
// time from.
bool WebBackend::wait(const PaceStep& step, Millis from) {
  const int left = std::max(1, static_cast<int>(std::ceil(from + step.ms - emscripten_get_now())));
  switch (step.wait) {
    case PaceStep::Wait::None: return true;
    case PaceStep::Wait::Frame: web::page::waitForFrame(left); return false;
    case PaceStep::Wait::FrameOrInput: return web::page::waitForInput(left, false);
    case PaceStep::Wait::Input: return web::page::waitForInput(step.ms < 0 ? -1 : left, true);
  }
  return true;
}

}  // namespace qor
