#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/render.h"
#include "machine/result.h"
#include "machine/task.h"
#include "platform/pacing/rendered_picture.h"
#include "platform/view/zoomed_view.h"
#include "platform/web/web_keys.h"

// The page around the program (shell.html): its canvas, its key queue, its working
// folder and its messages. Every call is answered by the page's script.
namespace qor::web::page {

// What the program tells the page before anything else, so that the page applies the
// program's own limits and puts what it is given where the program looks: the largest
// file read as a sprite program, the largest picture decoded (RGBA bytes), the longest
// file name (bytes); the folders (each ending in "/") where the page puts a file given
// to it while the program looks at it, and the pixels of a picture as the browser
// decoded them, under the file's name. start() adds the finger's long press and still
// distance and the bits of a press's modifiers.
struct Setup {
  std::uint64_t largestFile = 0, largestDecoding = 0;
  int longestName = 0;
  std::string givenFiles, decodedPictures;
};
void start(const Setup& setup);

// The oldest keydown not yet taken, or nothing.
std::optional<PagePress> nextPress();
// Whether the user has given the page a file to open; takes the file's name (in the
// working folder, where the page has put it).
std::optional<std::string> takeFileToOpen();

// Whether the user has chosen to recover a journal the bar offers; takes the file it
// was to be saved to.
std::optional<std::string> takeRecovery();
// Offers in the bar to recover the journal of an ended run that was to be saved to
// file, or to discard it.
void offerRecovery(const std::string& file, const std::string& journal);
// The run holds unsaved work: leaving the page asks first.
void setUnsaved(bool unsaved);
// The program waits for the browser (its storage, the person): it returns to the
// browser, which calls qor_resume once the wait is over. The page's host resumes the
// task that awaited it.
struct BrowserWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> task) noexcept { waitingForBrowser = task; }
  void await_resume() const noexcept {}
  static inline coro::coroutine_handle<> waitingForBrowser;
};

// Waits until the working folder's files are written back to IndexedDB.
BrowserWait stored();

// Puts the picture on the canvas: the tiles that changed since the last.
void draw(const Picture& picture, const TileChanges& changes);
// Whether the working folder is to be looked at (once): the page came back into view or
// focus, or another tab stored files.
bool folderLookDue();
// The canvas shows these panes of the picture in an area of width x height canvas
// pixels (the zoomed view), or with none the whole picture at 4:3.
void showPanes(std::span<const Pane> panes, int width, int height);
// The room the page has for the zoomed view, in the screen's pixels.
struct ViewRoom {
  int width = 0, height = 0;
};
ViewRoom viewRoom();
void setTitle(std::string_view utf8);
// Whether the program reads a line: the page offers its answer field meanwhile.
void setLineInput(bool reading);

// The program found no key waiting: counted for tests and measurements.
void idle();

// Mounts the working folder, kept in the browser's IndexedDB, at path with what it
// held before, and makes it the current folder. Waits for the browser.
BrowserWait mountFolder(const char* path);
// The recovery journals live in the folder at path, inside the working folder: those
// kept in the old place move there, and whatever else the storage held that it does not
// keep goes. Then the sprite of the link the page was opened at is given to open.
// Waits for the browser.
BrowserWait keepJournals(const std::string& path);
// Starts writing the file a save wrote to the browser's storage; kept() is nothing
// while the browser still writes it, then whether it is kept or why not; awaitKept()
// has the page call qor_resume once it has answered.
void keep(const std::string& path);
std::optional<Result<>> kept();
void awaitKept();
// The working folder's files have changed: they are written back to IndexedDB and the
// download links are made anew, each file's followed by what offerOtherDownloads gives.
void folderChanged();

// A further download offered beside a saved file: its link's text, the name it
// downloads as and its bytes.
struct OtherDownload {
  std::string text, name, bytes;
};
// What the program offers beside the file of that name in the working folder.
using OtherDownloads = std::vector<OtherDownload> (*)(const std::string& name, const std::string& bytes);
void offerOtherDownloads(OtherDownloads offer);

// What the program offers each time the folder has changed, after the downloads.
void afterFolderChanges(void (*offer)());

// Offers, beside the download links, an 8-bit indexed PNG of width x height indices
// (row by row) with the 256 colours of palette (RGB triples) and a text chunk of
// keyword and text (Latin-1 bytes), under the name; until the folder next changes.
void offerIndexedPng(const std::string& name, int width, int height, const std::uint8_t* indices,
                     const std::uint8_t* palette, const std::string& keyword, const std::string& text);

// The program's waits: the page calls qor_resume when ms have passed (never when
// ms < 0), a key arrives or a file is given to open; true when one is there already,
// and the program goes on at once. Resting: nothing can change on the screen before
// input.
bool waitForInput(int ms, bool resting);
// The page calls qor_resume after ms, whatever arrives meanwhile: the next display
// frame.
void waitForFrame(int ms);

// Shows that the run has ended (with why, when it could not start) and waits until the
// user starts again; then takeStartedWith() gives the name of a file to open, if the
// user gave one.
BrowserWait endAndWaitForStart(int status, const std::string& why);
std::optional<std::string> takeStartedWith();

}  // namespace qor::web::page
