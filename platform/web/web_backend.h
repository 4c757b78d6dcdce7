#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/backend.h"
#include "machine/render.h"
#include "platform/pacing/pacer.h"
#include "platform/pacing/rendered_picture.h"
#include "platform/view/zoomed_view.h"
#include "platform/web/folder_watch.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

namespace qor {

// The page: the picture on a canvas (or the zoomed view of it), keys from the page's keydown events, and pacing
// that yields to the browser once a display frame while the program waits for keys,
// and until a key comes (or the text cursor blinks) when nothing can change before.
// A file given to the page to open ends the run; the caller starts one with it.
class WebBackend : public Backend {
 public:
  WebBackend();

  std::optional<InputEvent> poll(PollPoint where) override;
  void idle(const Screen& screen, Pace pace) override;
  void beforePress(const Screen& screen) override;
  void show(const Screen& screen) override;
  void setTitle(std::string_view title) override;
  void setView(const std::optional<ViewPieces>& view) override;
  void setUnsavedWork(bool unsaved) override;
  void filesChanged() override;
  bool filesMayHaveChanged() override;
  void keepWritten(const std::string& path) override;
  std::optional<Result<>> kept() override;
  void awaitKept() override;
  // Whether the program goes on at once after the host's last wait: nothing was to be
  // waited for, or the input it waits for is there already. Otherwise the page calls
  // qor_resume when the wait is over.
  bool goesOnNow() const { return goesOnNow_; }
  // The program has come back from the browser, where the page may have had news.
  void resumed() { newsAsked_ = false; }

  // The file whose opening ended the run, once; the same for the file whose journal
  // the user chose to recover.
  std::optional<std::string> takeFileToOpen();
  std::optional<std::string> takeFileToRecover();

 private:
  // Draws the picture when it differs from the one on the canvas.
  void present(const Screen& screen);
  // Tells the page when to resume the program, as step says, step being given at
  // the time from; true when it goes on at once.
  bool wait(const PaceStep& step, Millis from);
  // The canvas shows the zoomed view's panes when it is chosen and fits the page's room,
  // else the whole picture; the page is told when that changes.
  void showView();
  void takeGesture(const web::ViewGesture& gesture);
  // The page's news that the folder may have changed (focus, another tab's files),
  // taken once for both the folder's look and the files' (the lock file's). News comes
  // only while the program is back in the browser: the page is asked once a return.
  void takeFolderNews();

  Pacer pacer_;
  RenderedPicture picture_;
  bool lineInput_ = false;  // as the page was last told

  web::FolderWatch folder_;
  bool folderLookDue_ = false;
  bool filesLookDue_ = true;  // the first pass looks
  bool newsAsked_ = false;    // since the program last came back from the browser

  std::optional<std::string> fileToOpen_, fileToRecover_;

  std::optional<ViewPieces> viewPieces_;  // while the zoomed view is chosen
  ZoomedView zoomed_;
  web::page::ViewRoom room_;
  std::vector<Pane> panesShown_;
  bool goesOnNow_ = true;
};

}  // namespace qor
