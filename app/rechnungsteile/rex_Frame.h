#pragma once

// The positions of one offer or invoice, read-only, on the "Positionen" page of the document
// lists: a count footer under LOS and a sum footer under NETTO.

#include "controls/listframes/d_BPFrame.h"

namespace quendrel::app {

class Tam_RexFrame : public controls::TdBPFrame {
  Q_OBJECT
public:
  explicit Tam_RexFrame(QWidget* owner = nullptr);
  ~Tam_RexFrame() override;

  // Shows the positions of the document aRech_ID (0: an empty list).
  void SetRech_ID(int aRech_ID);
  int Rech_ID() const { return FRech_ID; }

  void qlxRefresh() override;

private:
  int FRech_ID = 0;
};

} // namespace quendrel::app
