#pragma once
// The editor's chief header: the run's parameters and state, everything a run holds,
// and the Editor that the pass's steps and the commands work on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/sprite_history.h"
#include "machine/file_stamp.h"
#include "machine/machine.h"
#include "spritefile/sprite_form.h"
#include "machine/recovery_folder.h"
#include "spritefile/recovery_journal.h"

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
  SpriteForm form;  // the form every save writes: the opened file's, pset for a new one
  // A save refuses to replace a file that holds anything but a sprite program (the run
  // of a picture, whose file to save did not exist at its start).
  bool sparesOtherFiles = false;

  // The CellGrid's size in screen pixels.
  int GW() const { return 4 * SpriteWidth; }
  int GH() const { return 4 * SpriteHeight; }
};

// The editor's state, with the values a run starts with.
struct EditorState {
  Point Cursor{4, 4};      // top-left grid corner of the current cell
  int PalettePointer = 2;  // the picked colour is the strip line at x = PalettePointer + 1
  int DrawColour = 0;
  int BackgroundColour = 0;
  int FmFlag = 0;  // 1: every cursor move paints the cell it lands on
  int RectMode = 0;
  Point RectAnchor{0, 0};
  Point RectLastCorner{0, 0};
  int SweepLeft = 0;   // 0 idle, or -2..-30 while a left sweep runs
  int SweepRight = 0;  // 0 idle, or 2..30 while a right sweep runs
  std::string LastKey;
  bool operator==(const EditorState&) const = default;
};

// No palette sweep runs.
inline bool sweepsIdle(const EditorState& s) { return s.SweepLeft == 0 && s.SweepRight == 0; }

// The LastKey a move leaves (an arrow key's trap, a drag of the pointer): a key string
// that matches no command.
inline const std::string kNoCommandKey = "7";

// Where a run keeps its recovery journal while the Sprite has unsaved changes; set
// when the run claims the file it saves to. No journal while journal is "".
struct RecoveryPlace {
  std::string journal;       // the journal's path
  std::string target;        // the absolute path of the file the run saves to
  std::int64_t started = 0;  // when the run started, in seconds since 1970
  bool onDisk = false;       // the journal is there already (one being recovered)
  bool claimsFile = false;   // the run claims the file the dialog is given
  // The file as the run opened or last saved it (nothing: not known, as after
  // recovering a journal that kept no record of it).
  std::optional<FileRecord> file;
  std::shared_ptr<recovery::TargetLock> lock;  // held for the run's whole life
};

// The language of the start-up dialog and of the screens before the editor.
enum class Language { Russian, English };

// Everything a run holds: owned by main (or a test) and passed by reference.
struct Run {
  RunParameters params;
  EditorState state;
  // The sprite the editor starts with, row by row, SpriteWidth x SpriteHeight colours:
  // set when the run opens a file, and then there is no dialog. Empty: the dialog sets
  // the parameters and the sprite starts blank.
  std::vector<std::uint8_t> startSprite;
  // The opened file as it was read, for the save to tell another program's change.
  FileStamp openedFile;
  // Why the last save failed, in words for the user; "" after one that succeeded.
  std::string saveFailure;
  // A recovered run whose file was saved after the recovered changes: when it was
  // ("YYYY-MM-DD HH:MM"), for its first save to refuse with; "" otherwise.
  std::string fileSavedAt;
  SpriteHistory history;  // every change to the Sprite, for undo and redo
  // The startSprite is a recovered one, saved nowhere yet: the run starts unsaved.
  bool startUnsaved = false;
  // The run shows the journals of ended runs on its file first, on a screen of their own.
  bool offersRecovery = false;
  // The run was given the name of a file that does not exist yet: the dialog's file
  // question opens with it typed.
  bool offersFileName = false;
  RecoveryPlace recovery;
  Language language = Language::Russian;  // --lang, or the settings file's language
  // The cells (by their top-left grid corners) of the shape being dragged, outlined on
  // the grid in the mark colour.
  std::vector<Point> shapeMarks;
};

// A shape a drag draws: a straight line, an ellipse's outline or a filled ellipse.
enum class Shape { None, Line, Ellipse, Disc };

// What the pointer's press began, for the drag that follows it.
struct PointerGesture {
  enum class Doing { Nothing, Painting, Erasing, Moving, Shaping };
  Doing doing = Doing::Nothing;
  // Shaping: the shape, and the top-left grid corner of the cell of the press.
  Shape shape = Shape::None;
  Point anchor;
  // The history's record count before the press, and the count of the change the
  // stroke's cells go into once there is one: a drag is one change for undo.
  std::optional<std::uint64_t> recordsBeforePress;
  std::optional<std::uint64_t> strokeChange;
};

// What a step of a pass and a command work on.
struct Editor {
  Machine& machine;
  Screen& screen;
  RunParameters& params;
  EditorState& state;
  std::string& saveFailure;
  std::string& fileSavedAt;  // see Run::fileSavedAt
  SpriteHistory& history;
  // The pointer action the key read took in this pass, and the gesture it belongs to.
  std::optional<PointerEvent> pointer;
  PointerGesture gesture;
  // The ellipse e or c armed for the next drag.
  Shape armedShape = Shape::None;
  std::vector<Point>& shapeMarks;

  Editor(Machine& m, Run& run)
      : machine(m),
        screen(m.screen),
        params(run.params),
        state(run.state),
        saveFailure(run.saveFailure),
        fileSavedAt(run.fileSavedAt),
        history(run.history),
        shapeMarks(run.shapeMarks) {}
};

// Where a pass goes after a step.
enum class Next {
  Step,   // the next step of the pass
  Top,    // a new pass from the top (the status stage)
  Clamp,  // ClampAndRedraw of this pass
  Leave,  // the person leaves the editor
};

}  // namespace qor
