#pragma once

// The text view of the start page: the frame as it is, under its own class name.

#include "controls/textview/qldx10_RichViewFrame.h"

namespace quendrel::controls {

class Tam_rvMinimal : public Tam_RichViewFrame {
  Q_OBJECT
public:
  using Tam_RichViewFrame::Tam_RichViewFrame;
};

} // namespace quendrel::controls
