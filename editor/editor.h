#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/sprite_history.h"
#include "machine/file_stamp.h"
#include "spritefile/sprite_form.h"
#include "machine/recovery_folder.h"

namespace qor {

// A screen position, or a grid corner of the CellGrid.
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// The run's parameters, set by the start-up dialog.
struct RunParameters {
  int SpriteWidth = 1;   // pixels, 1..60
  int SpriteHeight = 1;  // pixels, 1..42
  std::string OutputFileName = "noname.bas";
  std::string XVarName = "x";
  std::string YVarName = "y";
  SpriteForm Form;  // the form every save writes: the opened file's, pset for a new one

  // The CellGrid's size in screen pixels.
  int GW() const { return 4 * SpriteWidth; }
  int GH() const { return 4 * SpriteHeight; }
};

// The editor's state, with the values a run starts with.
struct EditorState {
  Point Cursor{4, 4};       // top-left grid corner of the current cell
  int PalettePointer = 2;   // the picked colour is the strip line at x = PalettePointer + 1
  int DrawColour = 0;
  int BackgroundColour = 0;
  int FmFlag = 0;           // 1: every cursor move paints the cell it lands on
  int RectMode = 0;
  Point RectAnchor{0, 0};
  Point RectLastCorner{0, 0};
  int SweepLeft = 0;        // 0 idle, or -2..-30 while a left sweep runs
  int SweepRight = 0;       // 0 idle, or 2..30 while a right sweep runs
  std::string LastKey;
  bool operator==(const EditorState&) const = default;
};

// Where a run keeps its recovery journal while the Sprite has unsaved changes; set
// when the run claims the file it saves to. No journal while journal is "".
struct RecoveryPlace {
  std::string journal;       // the journal's path
  std::string target;        // the absolute path of the file the run saves to
  std::int64_t started = 0;  // when the run started, in seconds since 1970
  bool onDisk = false;       // the journal is there already (one being recovered)
  bool claimsFile = false;   // the run claims the file the dialog is given
  std::shared_ptr<recovery::TargetLock> lock;  // held for the run's whole life
};

// Everything a run holds: owned by main (or a test) and passed by reference.
struct Run {
  RunParameters params;
  EditorState state;
  // The sprite the editor starts with, row by row, SpriteWidth x SpriteHeight colours:
  // set when the run opens a file, and then there is no dialog. Empty: the dialog sets
  // the parameters and the sprite starts blank.
  std::vector<std::uint8_t> StartSprite;
  // The opened file as it was read, for the save to tell another program's change.
  FileStamp OpenedFile;
  // Why the last save failed, in words for the user; "" after one that succeeded.
  std::string SaveFailure;
  SpriteHistory history;  // every change to the Sprite, for undo and redo
  // The StartSprite is a recovered one, saved nowhere yet: the run starts unsaved.
  bool StartUnsaved = false;
  RecoveryPlace recovery;
};

}  // namespace qor
