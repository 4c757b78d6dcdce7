/*
 * Joins the C++ program to the page's script object qorPage: the EM_JS functions hold the
 * JavaScript side, and the functions of qor::web::page turn arguments and results into C++ types.
 * Text crosses as UTF-8 in buffers passed with their size, records as runs of 32-bit integers
 * whose byte address is shifted right by two to index HEAP32. Calls that return a BrowserWait only
 * start the browser's work; a promise callback calls qor_resume when it is over. Keeping a file is
 * split in three instead: keep starts it, kept asks for the answer and awaitKept requests a resume
 * when it comes.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pacing/touch_timing.h"
#include "platform/web/folder_watch.h"

// Each script part catches its own faults: one that reached the program would stop
// the page without a word.

// The page's script in the program, laid out as JavaScript.
// clang-format off
// modifierBits: the bits of shift, ctrl, alt, meta, Num Lock and the arrow keys' switch
// in a press's modifiers.
EM_JS(void, qor_page_start, (double longPressMs, int stillPixels, double largestFile, double largestDecoding,
                            int longestName, const char* givenFiles, const char* decodedPictures, const int* modifierBits), {
  try {
    // The six names must stand in the order of the array modifierBits in start(), since only the
    // position tells them apart.
    const [shift, ctrl, alt, meta, numLock, arrowKeysMove] = HEAP32.subarray(modifierBits >> 2, (modifierBits >> 2) + 6);
    qorPage.start({ longPressMs, stillPixels, largestFile, largestDecoding, longestName,
                    givenFiles: UTF8ToString(givenFiles), decodedPictures: UTF8ToString(decodedPictures),
                    modifiers: { shift, ctrl, alt, meta, numLock, arrowKeysMove } });
  } catch (error) {
    console.error(error);
  }
});

// Returns -1 for no press or a fault, 256 for a pointer action, 257 for a view gesture, else a
// key's modifier bits. These add up to at most 63, so a key is not taken for either of the others.
// The two numbers must equal kPointerAction and kViewGesture.
EM_JS(int, qor_page_next_press, (char* code, int codeSize, char* key, int keySize, int* pointer), {
  try {
    const press = qorPage.takePress();
    if (!press) return -1;
    if (press.pointer) {
      const p = press.pointer;
      // nextPress reads these eight by index, so the order is fixed on both sides: onView is
      // number 4, between the place and the middle button.
      HEAP32.set([p.action, p.secondary ? 1 : 0, p.x, p.y, p.onView ? 1 : 0, p.middle ? 1 : 0, p.shift ? 1 : 0,
                  p.ctrl ? 1 : 0], pointer >> 2);
      return 256;
    }
    if (press.view) {
      const v = press.view;
      HEAP32.set([v.kind, v.a || 0, v.b || 0, v.c || 0], pointer >> 2);
      return 257;
    }
    // stringToUTF8 writes at most the given size with the closing zero, so a longer text is cut
    // and the buffer is not overrun.
    stringToUTF8(press.code, code, codeSize);
    stringToUTF8(press.key, key, keySize);
    return press.modifiers;
  } catch (error) {
    console.error(error);
    return -1;
  }
});

// Only null means that there is nothing to open; a fault is answered the same way, and the program
// simply goes on.
EM_JS(int, qor_page_take_open, (char* name, int nameSize), {
  try {
    const opened = qorPage.takeOpen();
    if (opened === null) return 0;
    stringToUTF8(opened, name, nameSize);
    return 1;
  } catch (error) {
    console.error(error);
    return 0;
  }
});

EM_JS(int, qor_page_take_recovery, (char* name, int nameSize), {
  try {
    const chosen = qorPage.takeRecovery();
    if (chosen === null) return 0;
    stringToUTF8(chosen, name, nameSize);
    return 1;
  } catch (error) {
    console.error(error);
    return 0;
  }
});

EM_JS(void, qor_page_offer_recovery, (const char* file, const char* journal), {
  try {
    qorPage.offerRecovery(UTF8ToString(file), UTF8ToString(journal));
  } catch (error) {
    console.error(error);
  }
});

EM_JS(void, qor_page_set_unsaved, (int unsaved), {
  qorPage.unsaved = unsaved !== 0;
});

// A then callback runs only after the running code has returned to the browser, so even if the
// storing is already done, the resume does not come inside this call.
EM_JS(void, qor_page_wait_for_store, (), {
  qorPage.syncing.then(function () { _qor_resume(); });
});

// areas: count rectangles of the picture to put, each x, y, width and height.
static_assert(sizeof(qor::TileChanges::Area) == 4 * sizeof(int));
EM_JS(void, qor_page_draw, (const std::uint8_t* rgba, int width, int height, const qor::TileChanges::Area* areas,
                            int count), {
  try {
    // The script gets the memory's buffer and the address rgba, not a copy of the pixels. The
    // buffer is handed over anew at each call, because growing the program's memory replaces it.
    qorPage.draw(HEAPU8.buffer, rgba, width, height, HEAP32.subarray(areas >> 2, (areas >> 2) + 4 * count));
  } catch (error) {
    console.error(error);
  }
});

// Asking clears the flag, so the caller has to remember a 1; WebBackend::takeFolderNews stores it
// for both of its looks.
EM_JS(int, qor_page_take_folder_look, (), {
  const due = qorPage.folderLookDue;
  qorPage.folderLookDue = false;
  return due ? 1 : 0;
});

EM_JS(void, qor_page_show_panes, (const int* panes, int count, int width, int height), {
  try {
    const list = [];
    // Pane i takes eight integers from index 8 * i, so the second starts at 8. Array.from copies
    // them, as subarray is only a view of a vector that showPanes frees on return.
    for (let i = 0; i < count; i++) list.push(Array.from(HEAP32.subarray((panes >> 2) + 8 * i, (panes >> 2) + 8 * i + 8)));
    qorPage.showPanes(list, width, height);
  } catch (error) {
    console.error(error);
  }
});

EM_JS(void, qor_page_view_room, (int* size), {
  try {
    // After a fault the size stays as viewRoom() set it, 0 by 0, and WebBackend::showView asks
    // again while the width is not positive.
    HEAP32.set(qorPage.viewRoom(), size >> 2);
  } catch (error) {
    console.error(error);
  }
});

EM_JS(void, qor_page_set_title, (const char* title), {
  try {
    document.title = UTF8ToString(title);
  } catch (error) {
    console.error(error);
  }
});

EM_JS(void, qor_page_set_line_input, (int reading), {
  try {
    qorPage.setLineInput(reading !== 0);
  } catch (error) {
    console.error(error);
  }
});

EM_JS(void, qor_page_idle, (), {
  qorPage.idle();
});

// The catch stands before the then, so a failed mount is logged and the program still resumes;
// without that order it would wait for ever.
EM_JS(void, qor_page_mount_folder, (const char* path), {
  qorPage.mountFolder(UTF8ToString(path)).catch(console.error).then(function () { _qor_resume(); });
});

EM_JS(void, qor_page_keep_journals, (const char* path), {
  qorPage.keepJournals(UTF8ToString(path)).catch(console.error).then(function () { _qor_resume(); });
});

// slice copies the indices (one byte a pixel), the palette and the text, so the caller may free
// its memory once this returns. The palette must hold 768 bytes.
EM_JS(void, qor_page_offer_indexed_png, (const char* name, int width, int height, const std::uint8_t* indices,
                                         const std::uint8_t* palette, const char* keyword, const char* text, int textSize), {
  try {
    qorPage.offerIndexedPng(UTF8ToString(name), width, height, HEAPU8.slice(indices, indices + width * height),
                            HEAPU8.slice(palette, palette + 768), UTF8ToString(keyword), HEAPU8.slice(text, text + textSize));
  } catch (error) {
    console.error(error);
  }
});

// The answer of the last keep: null while the browser still writes it.
EM_JS(void, qor_page_keep, (const char* path), {
  qorPage.keptWhy = null;
  qorPage.keep(UTF8ToString(path)).then(function (why) {
    // The answer is stored before the resume, so that the resumed program finds it with kept().
    // The flag is cleared first too, or the next keep would cause a resume nobody waits for.
    qorPage.keptWhy = why;
    if (qorPage.keepAwaited) qorPage.keepAwaited = false, _qor_resume();
  });
});

// The answer is not used up: asking again gives the same one until the next keep sets it back to
// null.
EM_JS(int, qor_page_kept, (char* why, int whySize), {
  if (qorPage.keptWhy === null) return 0;
  stringToUTF8(qorPage.keptWhy, why, whySize);
  return 1;
});

// Only raises the flag that keep's callback looks at, so it must be called while the answer is
// still out. The callback cannot run between a kept() that gave nothing and this call unless the
// program returns to the browser in between.
EM_JS(void, qor_page_await_kept, (), {
  qorPage.keepAwaited = true;
});

EM_JS(void, qor_page_folder_changed, (), {
  try {
    qorPage.folderChanged();
  } catch (error) {
    console.error(error);
  }
});

// The first three texts end at their zero byte, while bytes is copied by size and may contain
// zeros.
EM_JS(void, qor_page_add_download, (const char* file, const char* text, const char* name, const char* bytes, int size), {
  try {
    qorPage.addDownload(UTF8ToString(file), UTF8ToString(text), UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
  } catch (error) {
    console.error(error);
  }
});

// 1 means that the program goes on at once. A fault gives 1 too, as no resume could be counted on
// after it.
EM_JS(int, qor_page_wait_for_input, (int ms, int resting), {
  try {
    return qorPage.waitForInput(ms, resting !== 0) ? 1 : 0;
  } catch (error) {
    console.error(error);
    return 1;
  }
});

EM_JS(void, qor_page_wait_for_frame, (int ms), {
  try {
    qorPage.waitForFrame(ms);
  } catch (error) {
    console.error(error);
    // Takes the place of the wait that failed, so that the program is still resumed after ms.
    setTimeout(function () { _qor_resume(); }, ms);
  }
});

// The error handler stands between the two thens: after a failure startedWith stays null and the
// program resumes as for a start without a file. On success the name is stored before the resume,
// ready for takeStartedWith().
EM_JS(void, qor_page_end_and_wait, (int status, const char* why), {
  qorPage.startedWith = null;
  qorPage.endAndWaitForStart(status, UTF8ToString(why)).then(function (opened) {
    qorPage.startedWith = opened;
  }, console.error).then(function () { _qor_resume(); });
});

EM_JS(int, qor_page_started_with, (char* name, int nameSize), {
  const opened = qorPage.startedWith;
  qorPage.startedWith = null;
  if (opened === null || opened === undefined) return 0;
  stringToUTF8(opened, name, nameSize);
  return 1;
});
// clang-format on

// Whether the page's answer field may hold the character ch (UTF-8): one that typing
// it gives the prompt.
extern "C" EMSCRIPTEN_KEEPALIVE int qor_page_types(const char* ch) { return qor::web::typedCharacter(ch) ? 1 : 0; }

namespace qor::web::page {
namespace {

// Longer than any key name or file name the page hands over.
constexpr int kTextSize = 1024;

// The page's modifier bits.
enum Modifier { kShift = 1, kCtrl = 2, kAlt = 4, kSuper = 8, kNumLock = 16, kArrowKeysMove = 32 };
// What qor_page_next_press returns for a pointer action and a gesture on the zoomed view.
constexpr int kPointerAction = 256, kViewGesture = 257;

}  // namespace

void start(const Setup& setup) {
  const int modifierBits[] = {kShift, kCtrl, kAlt, kSuper, kNumLock, kArrowKeysMove};
  // The sizes go as double, which JavaScript receives as a plain number, exact for whole numbers
  // up to 2 to the 53rd.
  qor_page_start(static_cast<double>(kLongPressMs), kStillPixels, static_cast<double>(setup.largestFile),
                 static_cast<double>(setup.largestDecoding), setup.longestName, setup.givenFiles.c_str(),
                 setup.decodedPictures.c_str(), modifierBits);
}

std::optional<PagePress> nextPress() {
  char code[kTextSize], key[kTextSize];
  // Action, secondary, x, y, on the zoomed view, middle, Shift, Ctrl; for a view gesture
  // its kind and three numbers.
  int pointer[8] = {};
  const int modifiers = qor_page_next_press(code, kTextSize, key, kTextSize, pointer);
  if (modifiers < 0) return std::nullopt;
  PagePress press;
  // code and key are filled for a key press only, so the two other kinds must return before those
  // buffers are read.
  if (modifiers == kPointerAction) {
    // The clamp keeps the cast within 0 to 2, so a 5 from the script becomes 2. pointer[4] is left
    // out here because it belongs to PagePress, not to the event.
    press.pointer = PointerEvent{static_cast<PointerEvent::Action>(std::clamp(pointer[0], 0, 2)),
                                 pointer[1] != 0,
                                 pointer[2],
                                 pointer[3],
                                 pointer[5] != 0,
                                 pointer[6] != 0,
                                 pointer[7] != 0};
    press.onView = pointer[4] != 0;
    return press;
  }
  if (modifiers == kViewGesture) {
    // For example 1, 2, 300, 200 is a Zoom by two steps at canvas point (300, 200). Kind's order
    // is thus part of the agreement with the script.
    press.view =
        ViewGesture{static_cast<ViewGesture::Kind>(std::clamp(pointer[0], 0, 2)), pointer[1], pointer[2], pointer[3]};
    return press;
  }
  press.code = code;
  press.key = key;
  // Each bit is tested by itself: 35 is 32 + 2 + 1, so Shift, Ctrl and the arrow keys' switch are
  // on.
  press.held.shift = (modifiers & kShift) != 0;
  press.held.ctrl = (modifiers & kCtrl) != 0;
  press.held.alt = (modifiers & kAlt) != 0;
  press.held.super = (modifiers & kSuper) != 0;
  press.held.numLock = (modifiers & kNumLock) != 0;
  press.arrowKeysMove = (modifiers & kArrowKeysMove) != 0;
  return press;
}

std::optional<std::string> takeFileToOpen() {
  char name[kTextSize];
  if (!qor_page_take_open(name, kTextSize)) return std::nullopt;
  return std::string(name);
}

std::optional<std::string> takeRecovery() {
  char name[kTextSize];
  if (!qor_page_take_recovery(name, kTextSize)) return std::nullopt;
  return std::string(name);
}

void offerRecovery(const std::string& file, const std::string& journal) {
  qor_page_offer_recovery(file.c_str(), journal.c_str());
}

void setUnsaved(bool unsaved) { qor_page_set_unsaved(unsaved ? 1 : 0); }

BrowserWait stored() {
  qor_page_wait_for_store();
  return {};
}

void draw(const Picture& picture, const TileChanges& changes) {
  // The canvas's pixels, as last put; the page keeps its ImageData over them. Only the
  // tiles that changed are converted, every other pixel being as it was.
  static std::unique_ptr<std::uint8_t[]> rgba;
  static size_t size = 0;
  // The new buffer's bytes are not set, so the first picture and one with another pixel count must
  // come with all their tiles marked as changed. Only the count is compared: 640 by 400 and 400 by
  // 640 share a buffer, and a change between them needs all tiles marked as well.
  if (size != picture.pixels.size() * 4) {
    size = picture.pixels.size() * 4;
    rgba.reset(new std::uint8_t[size]);
  }
  constexpr int kTile = TileChanges::kTile;
  for (int row = 0; row < changes.rows; ++row) {
    for (int column = 0; column < changes.columns;) {
      if (!changes.at(column, row)) {
        ++column;
        continue;
      }
      // A run of changed tiles side by side is converted as one.
      const int x0 = column * kTile;
      while (column < changes.columns && changes.at(column, row)) ++column;
      // The last column's tile may reach past the picture. Were kTile 16 and the picture 40 wide,
      // a run over columns 1 and 2 would start at 16 and end at 40 instead of 48, giving 24
      // pixels.
      const int width = std::min(column * kTile, picture.width) - x0;
      for (int y = row * kTile; y < std::min((row + 1) * kTile, picture.height); ++y) {
        // Counted in pixels, for the bytes times four: in a picture 640 wide, y 2 and x0 16 give
        // pixel 1296 and byte 5184.
        const size_t from = static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x0);
        const Rgb* c = &picture.pixels[from];
        std::uint8_t* p = &rgba[4 * from];
        for (int x = 0; x < width; ++x, ++c, p += 4) p[0] = c->r, p[1] = c->g, p[2] = c->b, p[3] = 255;
      }
    }
  }
  const std::vector<TileChanges::Area> areas = changes.areas(picture.width, picture.height);
  if (areas.empty()) return;
  qor_page_draw(rgba.get(), picture.width, picture.height, areas.data(), static_cast<int>(areas.size()));
}

bool folderLookDue() { return qor_page_take_folder_look() != 0; }

void showPanes(std::span<const Pane> panes, int width, int height) {
  // Flattened in the field order in which the page gets them. With no panes the count is 0 and the
  // script does not read the pointer, which may then be null.
  std::vector<int> numbers;
  for (const Pane& p : panes)
    numbers.insert(numbers.end(), {p.sourceX, p.sourceY, p.sourceWidth, p.sourceHeight, p.x, p.y, p.width, p.height});
  qor_page_show_panes(numbers.data(), static_cast<int>(panes.size()), width, height);
}

ViewRoom viewRoom() {
  int size[2] = {};
  qor_page_view_room(size);
  return {size[0], size[1]};
}

// A string_view need not end with a zero byte, which UTF8ToString looks for, hence the copy.
void setTitle(std::string_view utf8) { qor_page_set_title(std::string(utf8).c_str()); }

void setLineInput(bool reading) { qor_page_set_line_input(reading ? 1 : 0); }

void idle() { qor_page_idle(); }

BrowserWait mountFolder(const char* path) {
  qor_page_mount_folder(path);
  return {};
}

BrowserWait keepJournals(const std::string& path) {
  // The script turns the path into its own string before this returns, so the caller's string need
  // not outlive the call.
  qor_page_keep_journals(path.c_str());
  return {};
}

namespace {

// The whole file, or "" when it cannot be read; what was read when a read fails on the
// way. (The page links neither C++ streams, which bring the whole locale machinery, nor
// C's, which only these files' reads and writes would need.)
std::string fileBytes(const char* path) {
  std::string bytes;
  const int file = open(path, O_RDONLY);
  if (file < 0) return bytes;
  char chunk[4096];
  // read gives 0 at the end and a negative number on an error, and both end the loop. A file of
  // 10000 bytes usually comes as 4096, 4096 and 1808.
  for (ssize_t got; (got = read(file, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(got));
  close(file);
  return bytes;
}

// Both stay null until the program sets them, and folderChanged skips whichever is null.
OtherDownloads otherDownloads = nullptr;
void (*folderOffers)() = nullptr;

}  // namespace

void offerOtherDownloads(OtherDownloads offer) { otherDownloads = offer; }

void afterFolderChanges(void (*offer)()) { folderOffers = offer; }

void keep(const std::string& path) { qor_page_keep(path.c_str()); }

std::optional<Result<>> kept() {
  // Three outcomes: nothing while the browser still writes, success for an empty text, and a
  // Failure with the script's reason otherwise, cut to 511 bytes.
  char why[512] = "";
  if (!qor_page_kept(why, sizeof why)) return std::nullopt;
  if (why[0] == '\0') return Result<>{};
  return Result<>(Failure{why});
}

void awaitKept() { qor_page_await_kept(); }

// Tells the script first, then reads every regular file whole to ask otherDownloads what else it
// can be offered as, and calls folderOffers last. The cost therefore grows with the folder's total
// size at each call.
void folderChanged() {
  qor_page_folder_changed();
  if (otherDownloads) {
    forEachRegularFile([](const std::string& name, const struct stat&) {
      for (const OtherDownload& d : otherDownloads(name, fileBytes(name.c_str())))
        qor_page_add_download(name.c_str(), d.text.c_str(), d.name.c_str(), d.bytes.data(),
                              static_cast<int>(d.bytes.size()));
    });
  }
  if (folderOffers) folderOffers();
}

void offerIndexedPng(const std::string& name, int width, int height, const std::uint8_t* indices,
                     const std::uint8_t* palette, const std::string& keyword, const std::string& text) {
  // The text goes with its length and may contain zero bytes; the name and the keyword end at
  // their first one.
  qor_page_offer_indexed_png(name.c_str(), width, height, indices, palette, keyword.c_str(), text.data(),
                             static_cast<int>(text.size()));
}

bool waitForInput(int ms, bool resting) { return qor_page_wait_for_input(ms, resting ? 1 : 0) != 0; }

void waitForFrame(int ms) { qor_page_wait_for_frame(ms); }

BrowserWait endAndWaitForStart(int status, const std::string& why) {
  qor_page_end_and_wait(status, why.c_str());
  return {};
}

// The script forgets the name as it hands it over, so a second call gives nothing until another
// start brings a file.
std::optional<std::string> takeStartedWith() {
  char name[kTextSize];
  if (!qor_page_started_with(name, kTextSize)) return std::nullopt;
  return std::string(name);
}

}  // namespace qor::web::page
