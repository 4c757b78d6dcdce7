#pragma once

namespace qor {

// Where a window of a given size shows the picture: the largest 4:3 rectangle that
// fits, centred, with black bars beside or above and below it. The picture is scaled
// into it nearest-neighbour: each of the area's columns shows the picture column under
// its centre, and the same for rows.
struct Letterbox {
  int x = 0, y = 0, width = 0, height = 0;

  static Letterbox of(int windowWidth, int windowHeight) {
    Letterbox area;
    if (static_cast<long long>(windowWidth) * 3 > static_cast<long long>(windowHeight) * 4) {
      area.height = windowHeight;
      area.width = static_cast<int>(static_cast<long long>(windowHeight) * 4 / 3);
    } else {
      area.width = windowWidth;
      area.height = static_cast<int>(static_cast<long long>(windowWidth) * 3 / 4);
    }
    area.x = (windowWidth - area.width) / 2;
    area.y = (windowHeight - area.height) / 2;
    return area;
  }

  // The picture column (of n) that the area's column `at` (counted from the area's
  // left, of span columns) shows; the same for rows. Outside the area it gives the
  // columns the picture would have there: below 0, or n and beyond.
  static int shownAt(int at, int n, int span) {
    const long long scaled = (2LL * at + 1) * n, whole = 2LL * span;
    return static_cast<int>(scaled >= 0 ? scaled / whole : -((whole - 1 - scaled) / whole));
  }
  // The first of the area's columns that shows picture column i or one after it.
  static int firstShowing(int i, int n, int span) {
    const long long beyond = 2LL * i * span - n;
    return beyond <= 0 ? 0 : static_cast<int>((beyond + 2LL * n - 1) / (2LL * n));
  }
};

}  // namespace qor
