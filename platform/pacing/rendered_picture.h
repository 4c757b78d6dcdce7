#pragma once
#include <cstdint>
#include <vector>

#include "machine/render.h"
#include "machine/screen.h"
#include "machine/screen_snapshot.h"

namespace qor {

// Which tiles of a picture changed, in tiles of kTile x kTile pixels, row by row.
struct TileChanges {
  static constexpr int kTile = 16;
  int columns = 0, rows = 0;
  std::vector<std::uint8_t> changed;
  bool at(int column, int row) const { return changed[static_cast<size_t>(row * columns + column)] != 0; }
  void mark(int column, int row) { changed[static_cast<size_t>(row * columns + column)] = 1; }
  // Sized for a picture, all tiles as given.
  void reset(int width, int height, bool all);
  // Rectangles, in pixels of a picture width x height, that hold every changed tile and
  // no other row of tiles: one for each run of rows of tiles with changes, as wide as
  // their changed tiles reach; none when none changed.
  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
  };
  std::vector<Area> areas(int width, int height) const;
};

// The picture of the screen, made again only when the screen or the text cursor's
// blink changed since it was made, in place: it keeps one picture, and the tiles that
// changed since the changes were last cleared.
class RenderedPicture {
 public:
  // Makes the picture anew when the screen or the caret differ from those it was made
  // from; true when the picture now differs from the one before (a moved text cursor or
  // a new text colour need not change it).
  bool update(const Screen& screen, bool caret);
  const Picture& picture() const { return picture_; }
  // The tiles changed since clearChanges (all of them after a change of size).
  const TileChanges& changes() const { return changes_; }
  void clearChanges() { changes_.reset(picture_.width, picture_.height, false); }

 private:
  ScreenSnapshot rendered_;
  bool caret_ = false;
  int mode_ = -1;      // the screen's mode when the picture was made
  int caretTop_ = -2;  // the first row of the text cursor's underline then
  // What each row of the picture was made from (rowSource), to make again only rows
  // whose source changed.
  std::vector<std::uint8_t> sources_;
  Picture picture_;
  TileChanges changes_;
  std::vector<Rgb> row_;  // a row being made, compared with the picture's
};

}  // namespace qor
