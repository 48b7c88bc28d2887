/*
 * Lays out text, rules and images as a flat list of positioned items, with a second list of
 * clickable areas. Column and heading calls end in AddText, which wraps a text to its width and
 * places the lines from the current row's top, fPosY; the tallest cell sets fZeilenHoehe, and
 * AddCrLf moves down by it. Fonts must be added before text refers to their ids, and tab widths
 * set before columns are filled, since positions are computed at once and not revised. Readers
 * then take the total size, the jump under a point, or a table copy of the items.
 */
#include "controls/textview/RichViewLayout.h"

#include "base/core/Exceptions.h"
#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"
#include "base/db/kqv_MemData.h"
#include "base/text/ql7_str.h"

#include <algorithm>

namespace quendrel::controls {

namespace {

// Characters after which a line may break; Umbrechen leaves them at the end of the line they
// close.
bool isTrennzeichen(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
         c == QLatin1Char(';');
}

// Lets Spalte2NZ treat the number 0 like a blank text.
QString ZahlOderLeer(int i) { return i == 0 ? QString() : QString::number(i); }

} // namespace

// Null is accepted here: rules and images need no metrics, and only text that has to be measured
// fails in Metrics().
TRichViewLayout::TRichViewLayout(const TRichViewMetrics* metrics) : m_metrics(metrics) {}

const TRichViewMetrics& TRichViewLayout::Metrics() const {
  if (!m_metrics)
    throw base::Exception(QStringLiteral("Textansicht: keine Textmaße gesetzt."));
  return *m_metrics;
}

// Valid ids are 0 to m_fonts.size() - 1, as returned by AddFont; any other id throws instead of
// reading outside the list.
const TqlxRichViewFont& TRichViewLayout::Font(int aFont_ID) const {
  if (aFont_ID < 0 || aFont_ID >= m_fonts.size())
    throw base::Exception(QStringLiteral("Textansicht: Schrift %1 ist nicht vorhanden.").arg(aFont_ID));
  return m_fonts.at(aFont_ID);
}

// Cuts `rest` from the front, one line per round, by shortening a copy until it fits. With a width
// of 9 and every character 1 wide, "Haus-Tür und Hof" is first cut to "Haus-Tür und " (13), then
// to "Haus-Tür " (9); the next round takes "und Hof".
QStringList TRichViewLayout::Umbrechen(const TRichViewMetrics& metrics, const TqlxRichViewFont& font,
                                       const QString& text, int breite) {
  QString rest = text;
  // A "|" becomes a blank and so a place where the line may break.
  rest.replace(QLatin1Char('|'), QLatin1Char(' '));
  QStringList zeilen;
  while (!rest.isEmpty()) {
    QString stueck = rest;
    // A run of one character stays even when it is wider than the column: the wrap must end.
    while (stueck.size() > 1 && metrics.TextWidth(font, stueck) > breite) {
      int schnitt = -1;
      // Starts before the last character, so that a separator already at the end is not found
      // again and each pass shortens the piece. Without a separator the piece loses one character
      // at a time, which splits a long word where the column ends.
      for (qsizetype i = stueck.size() - 2; i >= 0; --i) {
        if (isTrennzeichen(stueck.at(i))) {
          schnitt = int(i);
          break;
        }
      }
      stueck.truncate(schnitt >= 0 ? schnitt + 1 : stueck.size() - 1);
    }
    // Removed by the untrimmed length, before the piece is tested or trimmed; otherwise characters
    // would be lost or repeated.
    rest.remove(0, stueck.size());
    if (base::isLeer(stueck))
      continue;
    // The first line keeps its leading blanks, so an indent in the text survives; later lines lose
    // the blanks left over from the break.
    zeilen << (zeilen.isEmpty() ? stueck : base::TrimAll(stueck));
  }
  return zeilen;
}

// Left edge of a tab: the sum of the widths before it. With "100;200;" tab 0 starts at 0, tab 1 at
// 100, tab 2 at 300, and tab 3 at 300 plus the default width.
int TRichViewLayout::TabX(int aTab_ID) const {
  int x = 0;
  for (int n = 0; n < aTab_ID; ++n)
    x += TabWeite(n);
  return x;
}

int TRichViewLayout::TabWeite(int aTab_ID) const {
  // Field n of the ";"-ended list; a missing or unreadable entry counts the default width.
  const QStringList felder = FTabsWeite.split(QLatin1Char(';'));
  // The closing ";" leaves an empty last element, so "100;200;" splits into three with two real
  // entries. An empty list has none, and every tab then gets the default.
  if (aTab_ID < 0 || aTab_ID >= felder.size() - 1)
    return FTabsDefaultTabWeite;
  bool ok = false;
  const int weite = base::TrimAll(felder.at(aTab_ID)).toInt(&ok);
  return ok ? weite : FTabsDefaultTabWeite;
}

void TRichViewLayout::qlxClearTabs() {
  FTabsWeite.clear();
  FTabsAusrichtung.clear();
}

// Appends one tab, so the order of the calls numbers the tabs; call qlxClearTabs first to define a
// new set. Items already laid out keep their positions.
void TRichViewLayout::qlxSetTab(int aWeite, int aFont_ID, int aPara_ID) {
  Q_UNUSED(aFont_ID);
  Q_UNUSED(aPara_ID);
  FTabsWeite += QString::number(aWeite) + QLatin1Char(';');
  FTabsAusrichtung += QStringLiteral("L;");
}

// Returns to an empty first row. Fonts and tabs are kept, so font ids stay valid for the next
// content, while image indexes start at 0 again.
void TRichViewLayout::Clear() {
  m_mm.clear();
  m_mo.clear();
  m_images.clear();
  m_open = true;
  fRow = 1;
  fPosY = 0;
  // A row left open by the previous content must not push the next layout down.
  fZeilenHoehe = 0;
}

// The id is the position in the list; equal fonts are not merged, so adding the same one twice
// gives two ids.
int TRichViewLayout::AddFont(const QString& aFontName, int aFontSize, const QColor& aVGFarbe, const QColor& aHGFarbe,
                             bool aBold, bool aUnderline) {
  m_fonts.append(TqlxRichViewFont{aFontName, aFontSize, aVGFarbe, aHGFarbe, aBold, aUnderline});
  return int(m_fonts.size()) - 1;
}

void TRichViewLayout::SelectFont(int aFont_ID) {
  if (aFont_ID == FCurrentFont_ID)
    return;
  // Called for its range check: an unknown id throws before FCurrentFont_ID changes.
  Font(aFont_ID);
  FCurrentFont_ID = aFont_ID;
}

// Adds one item per wrapped line at the current row and leaves the row open, so that further cells
// can stand beside it. Blank text adds nothing and gives the row no height.
void TRichViewLayout::AddText(int aPosX, int aBreite, const QString& aText, int aFont_ID) {
  if (base::isLeer(aText))
    return;
  SelectFont(aFont_ID);
  const TqlxRichViewFont& font = Font(FCurrentFont_ID);
  const QStringList zeilen = Umbrechen(Metrics(), font, aText, aBreite);
  if (zeilen.isEmpty())
    return;
  const int zeilenHoehe = Metrics().TextHeight(font, QStringLiteral("Hg"));
  // The tallest cell decides the row height. At fPosY 40 with a line height of 15, three lines
  // stand at 40, 55 and 70 and raise the row to 45; a one-line cell beside them changes nothing,
  // and AddCrLf goes on at 85.
  fZeilenHoehe = std::max(fZeilenHoehe, zeilenHoehe * int(zeilen.size()));
  for (int k = 0; k < zeilen.size(); ++k) {
    TRichViewItem item;
    item.Art = rvaText;
    item.PosX = aPosX;
    item.PosY = fPosY + k * zeilenHoehe;
    item.Breite = aBreite;
    item.Hoehe = zeilenHoehe;
    item.Zeilenzahl = int(zeilen.size());
    item.ImageIndex = 0;
    item.Font_ID = aFont_ID;
    // The same limit sizes the "Text" field in ItemTable, so a stored line fits there.
    item.Text = zeilen.at(k).left(TextLaenge);
    item.Row = fRow;
    m_mm.append(item);
  }
}

void TRichViewLayout::AddTextNL(int aPosX, int aBreite, const QString& aText) {
  AddText(aPosX, aBreite, aText, FFontNormal_ID);
  AddCrLf();
}

void TRichViewLayout::AddTextTab(int aTab_ID, const QString& aText, int aFont_ID) {
  AddText(TabX(aTab_ID), TabWeite(aTab_ID), aText, aFont_ID);
}

void TRichViewLayout::AddTextJumpTab(int aTab_ID, const QString& aText, int aFont_ID, int aJump_ID,
                                     int aJump_Ziel) {
  const qsizetype vorher = m_mm.size();
  AddTextTab(aTab_ID, aText, aFont_ID);
  // A blank text added no item; without this check the jump would be laid over the last item of
  // some earlier cell.
  if (m_mm.size() == vorher)
    return;
  // The clickable area is that of the last line added. The reference stays valid because only m_mo
  // grows after it.
  const TRichViewItem& zeile = m_mm.constLast();
  m_mo.append(TRichViewJump{aJump_Ziel, aJump_ID, zeile.PosX, zeile.PosY, zeile.Breite, zeile.Hoehe, zeile.Text});
}

void TRichViewLayout::AddTextTabJump(int aTab_ID, const QString& aText, int aFont_ID, bool jump, int aJump_ID,
                                     int aJump_Ziel) {
  if (jump)
    AddTextJumpTab(aTab_ID, aText, aFont_ID, aJump_ID, aJump_Ziel);
  else
    AddTextTab(aTab_ID, aText, aFont_ID);
}

// Closes the row and moves down by its tallest cell. A row without any text has height 0: fRow
// still counts it, but the next row starts at the same fPosY.
void TRichViewLayout::AddCrLf() {
  ++fRow;
  fPosY += fZeilenHoehe;
  fZeilenHoehe = 0;
}

// The rule is a row of its own. Close an open text row with AddCrLf first, because the row height
// is set here and not raised.
void TRichViewLayout::AddStrich(int aPosX, int aBreite) {
  TRichViewItem item;
  item.Art = rvaStrich;
  item.PosX = aPosX;
  item.PosY = fPosY;
  item.Breite = aBreite;
  item.Hoehe = StrichHoehe;
  item.Zeilenzahl = 1;
  item.ImageIndex = -1;
  item.Font_ID = 0;
  item.Text = QStringLiteral("---");
  item.Row = fRow;
  m_mm.append(item);
  fZeilenHoehe = StrichHoehe;
  AddCrLf();
}

void TRichViewLayout::AddStrich() { AddStrich(0, FMaxWidth); }

void TRichViewLayout::HR() { AddStrich(); }

// aBisTab itself is not covered. With "100;200;150;" HR(1, 3) draws from x 100 over a width of
// 350.
void TRichViewLayout::HR(int aVonTab, int aBisTab) {
  int breite = 0;
  for (int n = aVonTab; n < aBisTab; ++n)
    breite += TabWeite(n);
  AddStrich(TabX(aVonTab), breite);
}

// The caller gives the position; the image neither moves fPosY nor raises the row height, so text
// flows on regardless of it. The result is the index into m_images, which the item carries as
// ImageIndex.
int TRichViewLayout::AddImage(int aPosX, int aPosY, const QImage& aBild, const QString& aName) {
  m_images.append(TRichViewImage{aName, aBild});
  TRichViewItem item;
  item.Art = rvaBild;
  item.PosX = aPosX;
  item.PosY = aPosY;
  item.Breite = aBild.width();
  item.Hoehe = aBild.height();
  item.Zeilenzahl = 0;
  item.ImageIndex = int(m_images.size()) - 1;
  item.Font_ID = 0;
  item.Text = aName.left(TextLaenge);
  item.Row = fRow;
  m_mm.append(item);
  return item.ImageIndex;
}

// Like Println and the two field displays below, uses the full width and leaves the row open;
// AddCrLf has to follow before the next row.
void TRichViewLayout::H1(const QString& s) { AddText(0, FMaxWidth, s, FFontH1_ID); }

void TRichViewLayout::Println(const QString& s) { AddText(0, FMaxWidth, s, FFontNormal_ID); }

void TRichViewLayout::AnzeigeMemo(const base::TField* f) {
  if (f && !f->IsNull())
    AddText(0, FMaxWidth, f->AsString(), FFontNormal_ID);
}

// The RTF is turned into plain text first, so its formatting is dropped and the normal font
// applies.
void TRichViewLayout::AnzeigeRTF(const base::TField* f) {
  if (f && !f->IsNull())
    AddText(0, FMaxWidth, base::RTFtoText(f->AsString()), FFontNormal_ID);
}

// --- Rows --------------------------------------------------------------------------------------

void TRichViewLayout::Spalte1Memo(const QString& s1) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddCrLf();
}

void TRichViewLayout::Spalte1Jump(const QString& s1, int aJump_ID, int aJumpZiel) {
  AddTextJumpTab(0, s1, FFontURL_ID, aJump_ID, aJumpZiel);
  AddCrLf();
}

void TRichViewLayout::Spalte2(const QString& s1, const QString& s2) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddTextTab(1, s2, FFontNormal_ID);
  AddCrLf();
}

void TRichViewLayout::Spalte2(const QString& s, int i) { Spalte2(s, QString::number(i)); }

void TRichViewLayout::Spalte2(int i, const QString& s) { Spalte2(QString::number(i), s); }

void TRichViewLayout::Spalte2H1H1(const QString& s1, const QString& s2) {
  AddTextTab(0, s1, FFontH1_ID);
  AddTextTab(1, s2, FFontH1_ID);
  AddCrLf();
}

void TRichViewLayout::Spalte2H1Text(const QString& s1, const QString& s2) {
  AddTextTab(0, s1, FFontH1_ID);
  AddTextTab(1, s2, FFontNormal_ID);
  AddCrLf();
}

void TRichViewLayout::Spalte2TextH1(const QString& s1, const QString& s2) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddTextTab(1, s2, FFontH1_ID);
  AddCrLf();
}

void TRichViewLayout::Spalte2H1Jump(const QString& s1, const QString& s2, int aJump_ID, int aJumpZiel) {
  AddTextTab(0, s1, FFontH1_ID);
  AddTextJumpTab(1, s2, FFontNormal_ID, aJump_ID, aJumpZiel);
  AddCrLf();
}

void TRichViewLayout::Spalte2TextJump(const QString& s1, const QString& s2, int aJump_ID, int aJumpZiel) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddTextJumpTab(1, s2, FFontURL_ID, aJump_ID, aJumpZiel);
  AddCrLf();
}

void TRichViewLayout::Spalte2LR(const QString& s1, const QString& s2) {
  FTabsAusrichtung = QStringLiteral("L;R;");
  Spalte2(s1, s2);
  FTabsAusrichtung = QStringLiteral("L;L;");
}

// Drops the row only when both texts are blank. The number form below turns 0 into a blank, so a
// label with 0 still shows, with an empty second column.
void TRichViewLayout::Spalte2NZ(const QString& s1, const QString& s2) {
  if (base::isLeer(s1) && base::isLeer(s2))
    return;
  Spalte2(s1, s2);
}

void TRichViewLayout::Spalte2NZ(const QString& s, int i) { Spalte2NZ(s, ZahlOderLeer(i)); }

// Here the second text alone decides: a label without a value gives no row.
void TRichViewLayout::Spalte2NZ2(const QString& s1, const QString& s2) {
  if (!base::isLeer(s2))
    Spalte2(s1, s2);
}

void TRichViewLayout::Spalte3(const QString& s1, const QString& s2, const QString& s3) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddTextTab(1, s2, FFontNormal_ID);
  AddTextTab(2, s3, FFontNormal_ID);
  AddCrLf();
}

void TRichViewLayout::Spalte3LLJ(const QString& s1, const QString& s2, const QString& s3, int j3_id, int z3) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddTextTab(1, s2, FFontNormal_ID);
  AddTextJumpTab(2, s3, FFontURL_ID, j3_id, z3);
  AddCrLf();
}

// The row depends on s2 alone; with s2 filled and s3 blank it appears without a jump.
void TRichViewLayout::Spalte3LLNZJ(const QString& s1, const QString& s2, const QString& s3, int j3_id, int z3) {
  if (!base::isLeer(s2))
    Spalte3LLJ(s1, s2, s3, j3_id, z3);
}

void TRichViewLayout::Spalte3H3JJ(const QString& s1, const QString& s2, int j2_id, int z2, const QString& s3,
                                  int j3_id, int z3) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddTextJumpTab(1, s2, FFontURL_ID, j2_id, z2);
  AddTextJumpTab(2, s3, FFontURL_ID, j3_id, z3);
  AddCrLf();
}

void TRichViewLayout::Spalte4H4(const QString& s1, const QString& s2, const QString& s3, const QString& s4) {
  AddTextTab(0, s1, FFontH1_ID);
  AddTextTab(1, s2, FFontH1_ID);
  AddTextTab(2, s3, FFontH1_ID);
  AddTextTab(3, s4, FFontH1_ID);
  AddCrLf();
}

void TRichViewLayout::Spalte4L4(const QString& s1, const QString& s2, const QString& s3, const QString& s4) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddTextTab(1, s2, FFontNormal_ID);
  AddTextTab(2, s3, FFontNormal_ID);
  AddTextTab(3, s4, FFontNormal_ID);
  AddCrLf();
}

void TRichViewLayout::SpalteGeburtstagsCheck(const QString& s1, const QString& s2, const QString& s3,
                                             const QString& s4, int j4_id, int z4, const QString& s5, int j5_id,
                                             int z5) {
  AddTextTab(0, s1, FFontNormal_ID);
  AddTextTab(1, s2, FFontNormal_ID);
  AddTextTab(2, s3, FFontNormal_ID);
  AddTextJumpTab(3, s4, FFontURL_ID, j4_id, z4);
  AddTextJumpTab(5, s5, FFontURL_ID, j5_id, z5);
  AddCrLf();
}

// Field n of `s` goes to tab n, counted from 0, and all cells share one row that grows with the
// tallest.
void TRichViewLayout::SpalteX(const QString& s, int aColAnz) {
  for (int n = 0; n < aColAnz; ++n)
    AddTextTab(n, base::GetFeld(s, n), FFontNormal_ID);
  AddCrLf();
}

void TRichViewLayout::qlxTabellenAnfang(const QString& s, int aColAnz, int aBorderWidth) {
  Q_UNUSED(aBorderWidth);
  SpalteX(s, aColAnz);
}

void TRichViewLayout::qlxTabellenAnfang(int aColAnz, int aBorderWidth) {
  Q_UNUSED(aColAnz);
  Q_UNUSED(aBorderWidth);
}

// A target of 0 means no jump, so that cell appears as normal text. If both jumps name the same
// column, the first wins unless its target is 0; a column outside 0 to aColAnz - 1 matches no
// cell.
void TRichViewLayout::qlxTabellenZeile(const QString& s, int aColAnz, int aJump1_Col, int aJump1_ID, int aJump1_Ziel,
                                       int aJump2_Col, int aJump2_ID, int aJump2_Ziel) {
  for (int n = 0; n < aColAnz; ++n) {
    const QString feld = base::GetFeld(s, n);
    if (n == aJump1_Col && aJump1_Ziel != 0)
      AddTextTabJump(n, feld, FFontURL_ID, true, aJump1_ID, aJump1_Ziel);
    else if (n == aJump2_Col && aJump2_Ziel != 0)
      AddTextTabJump(n, feld, FFontURL_ID, true, aJump2_ID, aJump2_Ziel);
    else
      AddTextTab(n, feld, FFontNormal_ID);
  }
  AddCrLf();
}

QString TRichViewLayout::GetGeburtstagAlter(double ageb) {
  // 0 stands for no birthday; without this check an age would be computed from it.
  if (ageb == 0)
    return {};
  return base::DatumAsString(ageb) + QStringLiteral(" (") +
         QString::number(base::AlterInJahren(ageb, base::Systemdatum())) + QStringLiteral(" Jahre)");
}

// --- Reading -----------------------------------------------------------------------------------

QSize TRichViewLayout::InhaltGroesse() const {
  int breite = 0;
  int hoehe = 0;
  for (const TRichViewItem& item : m_mm) {
    breite = std::max(breite, item.PosX + item.Breite);
    hoehe = std::max(hoehe, item.PosY + item.Hoehe);
  }
  return {breite, hoehe};
}

int TRichViewLayout::JumpAt(QPoint p) const {
  for (int i = 0; i < m_mo.size(); ++i) {
    const TRichViewJump& j = m_mo.at(i);
    // Both edges count as inside, so areas that touch share a line: of two jumps at y 15 to 30 and
    // 30 to 45, a point at y 30 hits the one added first.
    if (p.x() >= j.PosX && p.x() <= j.PosX + j.Breite && p.y() >= j.PosY && p.y() <= j.PosY + j.Hoehe)
      return i;
  }
  return -1;
}

// Builds a new table on each call as a copy of the items; later layout calls do not change it. It
// is created with `parent`, and the caller receives it standing on the first record.
base::TkqvMemTable* TRichViewLayout::ItemTable(QObject* parent) const {
  auto* mm = new base::TkqvMemTable(parent);
  for (const char* name : {"Art", "PosX", "PosY", "Breite", "Hoehe", "Zeilenzahl", "ImageIndex", "Font_ID"})
    mm->AddField(QString::fromLatin1(name), base::ftInteger);
  mm->AddField(QStringLiteral("Text"), base::ftString, TextLaenge);
  mm->AddField(QStringLiteral("Row"), base::ftInteger);
  mm->AddField(QStringLiteral("Col"), base::ftInteger);
  mm->Open();
  for (const TRichViewItem& item : m_mm) {
    mm->Append();
    // Must keep the order of the names above, since the loop writes by field number: werte[0] goes
    // to "Art", werte[7] to "Font_ID". A new integer field in that list needs its value here and a
    // higher loop limit.
    const int werte[] = {item.Art, item.PosX, item.PosY, item.Breite, item.Hoehe, item.Zeilenzahl, item.ImageIndex,
                         item.Font_ID};
    for (int f = 0; f < 8; ++f)
      mm->Fields(f)->SetAsInteger(werte[f]);
    mm->FieldByName(QStringLiteral("Text"))->SetAsString(item.Text);
    mm->FieldByName(QStringLiteral("Row"))->SetAsInteger(item.Row);
    mm->Post();
  }
  mm->First();
  return mm;
}

} // namespace quendrel::controls
