// The wait window of a register or rate look-up: shown and painted before
// the network call blocks, with the caption that says it cannot be broken
// off and the picture of the look-up. It closes when the object goes, also
// when the call ends by an exception.
#pragma once

#include <memory>
#include <string_view>

#include <QPixmap>

#include "base/Cp1250.h"
#include "base/Str.h"

namespace qir {

class TMessageWindow;

inline constexpr std::string_view kSearchWaitCaption = "  VYHLEDÁVÁNÍ NELZE PŘERUŠIT !"_w;

class tSearchWait {
 public:
  // Nothing is shown when `show` is off.
  tSearchWait(bool show, std::string_view text, const QPixmap& picture,
              std::string_view caption = kSearchWaitCaption);
  ~tSearchWait();
  tSearchWait(const tSearchWait&) = delete;
  tSearchWait& operator=(const tSearchWait&) = delete;

  // Another text: the window is made again to its size and painted.
  void SetText(std::string_view text);
  TMessageWindow* Window() const { return window_.get(); }

 private:
  void Show(std::string_view text);

  std::unique_ptr<TMessageWindow> window_;
  QPixmap picture_;
  Str caption_;
};

}  // namespace qir
