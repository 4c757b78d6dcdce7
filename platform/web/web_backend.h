#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "machine/backend.h"
#include "machine/render.h"
#include "machine/screen_snapshot.h"
#include "platform/web/folder_watch.h"

namespace qor {

// The page: the picture on a canvas, keys from the page's keydown events, and pacing
// that yields to the browser once a display frame while the program waits for keys,
// and until a key comes (or the text cursor blinks) when nothing can change before.
// A file given to the page to open ends the run; the caller starts one with it.
class WebBackend : public Backend {
 public:
  WebBackend();

  std::optional<InputEvent> poll(PollPoint where) override;
  void idle(const Screen& screen, Pace pace) override;
  void show(const Screen& screen) override;
  void setTitle(std::string_view title) override;

  // The file whose opening ended the run, once.
  std::optional<std::string> takeFileToOpen();

 private:
  bool caretPhase(const Screen& screen) const;
  // Draws the picture when it differs from the one on the canvas.
  void present(const Screen& screen);
  void waitForFrame();
  void waitForInput(const Screen& screen);

  Picture picture_, shown_;
  // What the picture was made from, to skip making it again.
  ScreenSnapshot rendered_;
  bool renderedCaret_ = false;
  bool lineInput_ = false;  // as the page was last told

  web::FolderWatch folder_;
  std::uint64_t folderCheckedDraws_ = ~std::uint64_t{0};

  double nextFrame_ = 0;   // in milliseconds
  double blinkStart_ = 0;
  std::optional<std::string> fileToOpen_;
};

}  // namespace qor
