#pragma once

// Free page-drawing routines over a page writer: page set-ups, widths, symbol bullets, text at a
// position, text blocks in tab columns, memo fields, frames, pen snapshot, the preview zoom rule
// and the conversion of a recorded page stream into a PDF file. Every length is in millimetres;
// the routines act on the writer passed in and keep no state of their own.
//
// "No line is left" in these routines means that the current line no longer fits into the
// section (PageWriter::linesLeft() < 0), so a line is never put below the section bottom.

#include "documents/pages/PageWriter.h"

#include <QString>
#include <QVariant>

namespace quendrel::documents {

// A snapshot of the writer's pen.
struct TRPPen {
  quint32 color = 0;
  PenStyle style = PenStyle::Solid;
  double width = 1;
  PenMode mode = PenMode::Copy;
  PenUnit unit = PenUnit::Pixels;
};

// Millimetres, margins left/right 20 and top/bottom 10, one left tab as wide as RPDruckBreite
// following the previous position, line height from the font.
void PageSetupMM(PageWriter& w);
// Portrait, then PageSetupMM.
void PageSetupHochformat(PageWriter& w);
// Portrait, millimetres, margins on the printer's unprintable strips (right + 1, bottom + 0.25),
// one left tab as wide as RPDruckBreite.
void PageSetupDruckbereich(PageWriter& w);

// Page width less the larger of waste and margin on both sides.
double RPDruckBreite(const PageWriter& w);
// The width left on the current line: page width − max(right margin, right waste) − X.
double RPRestBreite(const PageWriter& w);

// Prints symbol bullet 1..7 at the current position without a line feed:
// 1 Wingdings 12 "q ", 2 Symbol 12 "Æ", 3 Symbol 12 "¸", 4 Wingdings 12 "ý", 5 Wingdings 12 "¨",
// 6 "•" and 7 " • " in the current font. Other numbers print nothing.
void RPBullet(PageWriter& w, int nummer);

// Text at (x, y). ausrichtung 0 centred, 1 left, 2 right. With an angle, x moves left by half a
// line height (centred) or one line height (right) and the font is turned by the whole degrees
// of the angle for this print only.
void RPTextXY(PageWriter& w, const QString& text, int ausrichtung, double x, double y, double winkel);

// The text as one word-wrapped block in tab column `tabIndex` (1-based), at least `zeilen` lines.
void RPMemoInTab(PageWriter& w, const QString& text, int tabIndex, int zeilen);
// The text's lines, each at the tab column's start with a line feed, padded as RPMemoInTab.
void RPZeilenInTab(PageWriter& w, const QString& text, int tabIndex, int zeilen);
// A memo field's text word-wrapped between the left margin and page width − right margin; nothing
// for a missing (invalid) or NULL field.
void RPMemoFeldDrucken(PageWriter& w, const QVariant& feld);

TRPPen RPPenLesen(const PageWriter& w);
void RPPenSetzen(PageWriter& w, const TRPPen& pen);

// Four rectangles with a clear white brush dividing the printable area into quarters.
void RPViertelRahmen(PageWriter& w);
// The current section filled with a cross-hatch in `farbe` (BGR).
void RPSectionFuellen(PageWriter& w, quint32 farbe);

// First character "R" → 2 (right), "Z" → 0 (centred), anything else → 1 (left).
int RPAusrichtung(const QString& text);
// "L" 1, "R" 2, "O" 4, "U" 8 anywhere in the text, combined.
int RPBoxLinien(const QString& text);
// 80 on a screen lower than 1200 pixels (portrait) or 1000 pixels (landscape), else 100.
int RPZoomFaktor(const PageWriter& w, int bildschirmHoehe);
int RPZoomFaktor(Orientation orientation, int bildschirmHoehe);

// Renders the page-stream file into a PDF file (overwritten). A missing source shows the
// file-missing message and leaves the target untouched (false); a damaged source throws
// base::Exception and also leaves the target untouched. `titel` becomes the PDF's title.
bool RPNdrToPdf(const QString& quelle, const QString& ziel, const QString& titel = QString());

} // namespace quendrel::documents
