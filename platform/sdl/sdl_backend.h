#pragma once
#include <memory>
#include <string>

#include "machine/backend.h"
#include "machine/result.h"

namespace qor {

// The window: one resizable window showing the current mode's whole picture at 4:3 (or
// the zoomed view of the editor screen), keys from the keyboard, and pacing at the display's frame rate or, at a fixed
// point, sleep until input.
class SdlBackend : public Backend {
 public:
  // Opens the window, or says why no window can be had.
  static Result<std::unique_ptr<SdlBackend>> open();
  ~SdlBackend() override;

  std::optional<InputEvent> poll(PollPoint where) override;
  void idle(const Screen& screen, Pace pace) override;
  void beforePress(const Screen& screen) override;
  void show(const Screen& screen) override;
  void setTitle(std::string_view title) override;
  void setView(const std::optional<ViewPieces>& view) override;
  void setWorkToKeep(const std::function<void()>& keep) override;

 private:
  struct State;
  explicit SdlBackend(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace qor
