/*
 * Draws text blocks, bullets, frames and fills by reading margins, waste strips, tabs and position
 * from the writer and issuing its print calls. The tab routines take their column from TabColumn
 * and pad the text with Aufgefuellt before printing. The page set-ups depend on order, since the
 * tab width is computed from margins already set. The PDF conversion uses no writer: it loads a
 * recorded stream, renders it in memory and only then touches the target file.
 */
#include "documents/pages/RPTools.h"

#include "base/core/Exceptions.h"
#include "base/sys/ql7_sys.h"
#include "documents/pages/PageRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace quendrel::documents {

namespace {

// Column of tab `index`, or the printable width when that tab is not defined.
std::pair<double, double> TabColumn(const PageWriter& w, int index) {
  const TabStop tab = w.tab(index);
  // A tab whose width adds nothing to its left edge counts as not defined. The fallback on a 210
  // mm page with margins of 20 and waste of 4 runs from 20 to 190.
  if (tab.left < tab.left + tab.width)
    return {tab.left, tab.left + tab.width};
  return {std::max(w.leftMargin(), w.leftWaste()), w.pageWidth() - std::max(w.rightMargin(), w.rightWaste())};
}

// Blanks appended until the text is as wide as width("m") + (zeilen − 1) × column width, so that
// the block takes at least `zeilen` lines. The word wrap drops the blank at each break, so every
// further line needs one blank more. A blank without width could never get there; then the text
// stays as it is.
QString Aufgefuellt(const PageWriter& w, QString text, int zeilen, double spaltenBreite) {
  if (zeilen <= 0)
    return text;
  const double blank = w.textWidth(QStringLiteral(" "));
  if (blank <= 0)
    return text;
  // With "m" 3 wide, a blank 1, a column of 50 and three lines wanted, the goal is 3 + 2 × 51 =
  // 105; a text 40 wide then gets 65 blanks.
  const double ziel = w.textWidth(QStringLiteral("m")) + (zeilen - 1) * (spaltenBreite + blank);
  const double breite = w.textWidth(text);
  if (breite >= ziel)
    return text;
  // The 1e-9 keeps a quotient that rounding left just above a whole number from costing an extra
  // blank.
  text += QString(qsizetype(std::ceil((ziel - breite) / blank - 1e-9)), QLatin1Char(' '));
  while (w.textWidth(text) < ziel)  // metrics that do not add up exactly
    text += QLatin1Char(' ');
  return text;
}

// The font is saved and restored around the symbol, so text printed next continues in the caller's
// font and size.
void SymbolBullet(PageWriter& w, const QString& font, const QString& text) {
  w.pushFont();
  w.setFontName(font);
  w.setFontSize(12);
  w.print(text);
  w.popFont();
}

} // namespace

void PageSetupMM(PageWriter& w) {
  // The unit comes first so that the numbers below mean millimetres.
  w.setUnits(Units::Millimetres);
  w.setLeftMargin(20);
  w.setRightMargin(20);
  w.setTopMargin(10);
  w.setBottomMargin(10);
  w.clearTabs();
  // RPDruckBreite reads the margins, so they have to be set before this tab. A 210 mm page whose
  // waste is below 20 gives 210 − 20 − 20 = 170.
  w.setTab(NA, Justify::Left, RPDruckBreite(w));
  w.setLineHeightMethod(LineHeightMethod::Font);
}

void PageSetupHochformat(PageWriter& w) {
  // Orientation goes first because PageSetupMM derives the tab width from the page width.
  w.setOrientation(Orientation::Portrait);
  PageSetupMM(w);
}

void PageSetupDruckbereich(PageWriter& w) {
  w.setOrientation(Orientation::Portrait);
  w.setUnits(Units::Millimetres);
  w.setTopMargin(w.topWaste());
  w.setLeftMargin(w.leftWaste());
  w.setRightMargin(w.rightWaste() + 1);
  w.setBottomMargin(w.bottomWaste() + 0.25);
  w.clearTabs();
  // The margins now equal or exceed the waste, so they alone decide the width: 210 mm with 4 mm
  // waste on both sides gives 210 − 5 − 4 = 201. The line height method is not set here, unlike in
  // PageSetupMM.
  w.setTab(NA, Justify::Left, RPDruckBreite(w));
}

double RPDruckBreite(const PageWriter& w) {
  return w.pageWidth() - std::max(w.rightWaste(), w.rightMargin()) - std::max(w.leftWaste(), w.leftMargin());
}

// The result is negative once X has passed the right limit.
double RPRestBreite(const PageWriter& w) {
  return w.pageWidth() - std::max(w.rightMargin(), w.rightWaste()) - w.x();
}

void RPBullet(PageWriter& w, int nummer) {
  switch (nummer) {
  case 1: SymbolBullet(w, QStringLiteral("Wingdings"), QStringLiteral("q ")); break;
  case 2: SymbolBullet(w, QStringLiteral("Symbol"), QStringLiteral("Æ")); break;
  case 3: SymbolBullet(w, QStringLiteral("Symbol"), QStringLiteral("¸")); break;
  case 4: SymbolBullet(w, QStringLiteral("Wingdings"), QStringLiteral("ý")); break;
  case 5: SymbolBullet(w, QStringLiteral("Wingdings"), QStringLiteral("¨")); break;
  case 6: w.print(QStringLiteral("•")); break;
  case 7: w.print(QStringLiteral(" • ")); break;
  default: break;
  }
}

void RPTextXY(PageWriter& w, const QString& text, int ausrichtung, double x, double y, double winkel) {
  // Any value other than 0 and 2 prints left-aligned.
  const Justify justify = ausrichtung == 0 ? Justify::Center : ausrichtung == 2 ? Justify::Right : Justify::Left;
  if (winkel == 0.0) {
    w.printAt(text, x, y, justify);
    return;
  }
  // The shift applies to x whatever the angle is: at a line height of 5, centred text moves by 2.5
  // and right-aligned text by 5.
  if (ausrichtung == 0)
    x -= w.lineHeight() / 2.0;
  else if (ausrichtung == 2)
    x -= w.lineHeight();
  // The cast cuts off the fraction, so 45.9 turns the font by 45 degrees.
  w.setFontRotation(int(winkel));
  w.printAt(text, x, y, justify);
  w.setFontRotation(0);
}

void RPMemoInTab(PageWriter& w, const QString& text, int tabIndex, int zeilen) {
  const auto [links, rechts] = TabColumn(w, tabIndex);
  MemoBuffer memo;
  // The padding is computed for the same column width that bounds the memo below; with a different
  // width the minimum number of lines would not hold.
  memo.text = Aufgefuellt(w, text, zeilen, rechts - links).replace(QLatin1Char('\t'), QLatin1Char(' '));
  memo.left = links;
  memo.right = rechts;
  memo.noNewLine = true;
  w.printMemo(memo, 0, true);
}

void RPZeilenInTab(PageWriter& w, const QString& text, int tabIndex, int zeilen) {
  const auto [links, rechts] = TabColumn(w, tabIndex);
  QString aufgefuellt = Aufgefuellt(w, text, zeilen, rechts - links).replace(QLatin1Char('\t'), QLatin1Char(' '));
  // Pairs are replaced before single carriage returns; the other way round, "\r\n" would become
  // two line breaks.
  aufgefuellt.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Empty lines are kept, and an empty text still yields one line. Lines are split only at breaks,
  // with no word wrap here.
  for (const QString& zeile : aufgefuellt.split(QLatin1Char('\n'))) {
    // Checking before the print starts a new page only when there is a line to put on it.
    if (w.linesLeft() < 0) {
      w.newPage();
      w.crlf();
    }
    w.setX(links);
    w.println(zeile);
  }
}

void RPMemoFeldDrucken(PageWriter& w, const QVariant& feld) {
  if (!feld.isValid() || feld.isNull())
    return;
  MemoBuffer memo;
  memo.text = feld.toString().replace(QLatin1Char('\t'), QLatin1Char(' '));
  memo.left = w.leftMargin();
  memo.right = w.pageWidth() - w.rightMargin();
  w.wrapMemo(memo);
  while (!memo.empty()) {
    w.setX(memo.left);
    w.println(w.nextMemoLine(memo));
    // The page changes only while text remains, so a memo ending on the last line leaves no empty
    // page behind.
    if (w.linesLeft() < 0 && !memo.empty())
      w.newPage();
  }
}

TRPPen RPPenLesen(const PageWriter& w) {
  const PenSpec& pen = w.pen();
  return TRPPen{pen.color, pen.style, pen.width, pen.mode, pen.unit};
}

void RPPenSetzen(PageWriter& w, const TRPPen& pen) {
  // PenSpec takes the unit before the mode, the reverse of TRPPen.
  w.setPen(PenSpec{pen.color, pen.style, pen.width, pen.unit, pen.mode});
}

void RPViertelRahmen(PageWriter& w) {
  w.pushPos();
  w.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
  const double links = w.leftWaste();
  const double rechts = w.pageWidth() - w.rightWaste();
  const double mitteX = (w.pageWidth() - w.rightWaste()) / 2.0;
  const double oben = w.topWaste();
  const double unten = w.pageHeight() - w.bottomWaste();
  const double mitteY = (w.pageHeight() - w.bottomWaste()) / 2.0;
  // Neighbouring rectangles share the edges at mitteX and mitteY, so the inner lines form a cross.
  w.rectangle(links, oben, mitteX, mitteY);
  w.rectangle(mitteX, oben, rechts, mitteY);
  w.rectangle(links, mitteY, mitteX, unten);
  w.rectangle(mitteX, mitteY, rechts, unten);
  w.popPos();
}

void RPSectionFuellen(PageWriter& w, quint32 farbe) {
  w.pushPos();
  w.setBrush(BrushSpec{farbe, BrushStyle::Cross});
  w.rectangle(w.sectionLeft(), w.sectionTop(), w.sectionRight(), w.sectionBottom());
  w.popPos();
}

// The results are the ausrichtung codes of RPTextXY. Matching is case-sensitive, so "r" gives 1,
// as does an empty text.
int RPAusrichtung(const QString& text) {
  if (text.startsWith(QLatin1Char('R')))
    return 2;
  if (text.startsWith(QLatin1Char('Z')))
    return 0;
  return 1;
}

// Order and repetition do not matter: "LR" and "RLR" both give 3, "LROU" gives 15.
int RPBoxLinien(const QString& text) {
  int flags = 0;
  if (text.contains(QLatin1Char('L')))
    flags |= BoxLeft;
  if (text.contains(QLatin1Char('R')))
    flags |= BoxRight;
  if (text.contains(QLatin1Char('O')))
    flags |= BoxTop;
  if (text.contains(QLatin1Char('U')))
    flags |= BoxBottom;
  return flags;
}

int RPZoomFaktor(Orientation orientation, int bildschirmHoehe) {
  // The limit itself counts as high enough: in portrait 1199 gives 80 and 1200 gives 100. A screen
  // 1080 high gives 80 in portrait but 100 in landscape.
  const int grenze = orientation == Orientation::Portrait ? 1200 : 1000;
  return bildschirmHoehe < grenze ? 80 : 100;
}

int RPZoomFaktor(const PageWriter& w, int bildschirmHoehe) { return RPZoomFaktor(w.orientation(), bildschirmHoehe); }

bool RPNdrToPdf(const QString& quelle, const QString& ziel, const QString& titel) {
  if (!base::DateiVorhanden(quelle, true))
    return false;
  QFile file(quelle);
  if (!file.open(QIODevice::ReadOnly))
    throw base::Exception(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(quelle));
  const PageStream stream = PageStream::fromBytes(file.readAll(), quelle);
  // The whole PDF is built in memory first, so a failed rendering throws before the target is
  // touched.
  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!RenderPdf(stream, buffer, titel))
      throw base::Exception(QStringLiteral("Die Datei \"%1\" enthält keine Seiten.").arg(quelle));
  }
  // Archive and e-mail copies hold customer data: a private target makes the save file private
  // from its creation on (it takes the target's mode).
  const bool angelegt = base::PrivateDateiAnlegen(ziel);
  QSaveFile target(ziel);
  // A short write counts as a failure too. The target's content is replaced only by the commit.
  if (!target.open(QIODevice::WriteOnly) || target.write(pdf) != pdf.size() || !target.commit()) {
    target.cancelWriting();
    // Only a file created by this call and still empty is removed; a target that existed before
    // stays.
    if (angelegt && QFileInfo(ziel).size() == 0)
      QFile::remove(ziel);
    throw base::Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(ziel));
  }
  return true;
}

} // namespace quendrel::documents
