#pragma once

// The layout of the text-view frame, kept apart from the widget so it runs headless: every call
// lays its part out at once into positioned drawing items (table mm) and jump regions (table mo).
// All positions and sizes are pixels of the paint box; the current row starts at fPosY.
//
// Columns are two ";"-ended lists: widths ("120;300;180;") and alignments ("L;L;L;"). Column n
// starts at the sum of the widths before it; a missing entry counts FTabsDefaultTabWeite. The
// alignments are stored only: every cell starts at its column's left edge.
//
// The tables are closed until the first Clear; painting checks IsOpen().

#include "controls/textview/RichViewMetrics.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

namespace quendrel::base {
class TField;
class TkqvMemTable;
}

class QObject;

namespace quendrel::controls {

enum TRichViewArt { rvaText = 0, rvaBild = 1, rvaStrich = 2 };

// One drawing item (a row of mm).
struct TRichViewItem {
  int Art = rvaText;
  int PosX = 0;
  int PosY = 0;
  int Breite = 0;
  int Hoehe = 0;
  int Zeilenzahl = 0; // lines of the text the line belongs to; 1 for a rule, 0 for a picture
  int ImageIndex = -1;
  int Font_ID = 0;
  QString Text;       // at most TextLaenge characters; "---" for a rule; the image name for a picture
  int Row = 0;
  int Col = 0;        // not filled
  bool operator==(const TRichViewItem&) const = default;
};

// One jump region (a row of mo).
struct TRichViewJump {
  int JumpZiel = 0;
  int Jump_ID = 0;
  int PosX = 0;
  int PosY = 0;
  int Breite = 0;
  int Hoehe = 0;
  QString Text;
  bool operator==(const TRichViewJump&) const = default;
};

// One entry of the picture list: the picture and the name of the image it came from.
struct TRichViewImage {
  QString Name;
  QImage Bild;
};

class TRichViewLayout {
public:
  static constexpr int TextLaenge = 1024; // the text fields of both tables
  static constexpr int StrichHoehe = 12;

  // `metrics` is not owned and must outlive the layout (or be replaced first).
  explicit TRichViewLayout(const TRichViewMetrics* metrics = nullptr);
  virtual ~TRichViewLayout() = default;
  void SetMetrics(const TRichViewMetrics* metrics) { m_metrics = metrics; }

  // Wraps `text` into `breite` pixels as AddText does: "|" becomes a blank; a word wider than
  // the width is cut back to just after its last blank, ",", "-", "." or ";" that is not its
  // final character, or else loses its final character, but keeps at least one character, so a
  // width below one character still ends (one character per line). Blank words are dropped;
  // lines after the first lose their leading and trailing blanks.
  static QStringList Umbrechen(const TRichViewMetrics& metrics, const TqlxRichViewFont& font, const QString& text,
                               int breite);

  // --- State -------------------------------------------------------------------------------
  bool IsOpen() const { return m_open; }
  const QList<TRichViewItem>& Items() const { return m_mm; }
  const QList<TRichViewJump>& Jumps() const { return m_mo; }
  const QList<TRichViewImage>& Images() const { return m_images; }
  const QList<TqlxRichViewFont>& Fonts() const { return m_fonts; }
  int PosY() const { return fPosY; }
  int Row() const { return fRow; }
  int ZeilenHoehe() const { return fZeilenHoehe; }
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value) { FMaxWidth = value; }
  int CurrentFont_ID() const { return FCurrentFont_ID; }

  int FFontNormal_ID = -1;
  int FFontH1_ID = -1;
  int FFontH2_ID = -1;
  int FFontH3_ID = -1;
  int FFontURL_ID = -1;
  QString FTabsWeite;
  QString FTabsAusrichtung;
  int FTabsDefaultTabWeite = 60;

  // Stored for a print of the page; the view does not print.
  QString Druckjobname, KopfLinks, KopfMitte, KopfRechts, FussLinks, FussMitte, FussRechts;

  // --- Columns -----------------------------------------------------------------------------
  int TabX(int aTab_ID) const;
  int TabWeite(int aTab_ID) const;
  void qlxClearTabs();
  // Appends a column of width aWeite, alignment "L"; the other two parameters are not used.
  void qlxSetTab(int aWeite, int aFont_ID, int aPara_ID);

  // --- Building ----------------------------------------------------------------------------
  // Opens and empties both tables and the picture list; row 1 at the top with height 0. Fonts
  // and columns stay.
  void Clear();
  int AddFont(const QString& aFontName, int aFontSize, const QColor& aVGFarbe, const QColor& aHGFarbe, bool aBold,
              bool aUnderline);
  // Makes the font current. An unknown identifier throws base::Exception.
  void SelectFont(int aFont_ID);
  // Adds the wrapped lines to the current row; a blank text adds nothing.
  void AddText(int aPosX, int aBreite, const QString& aText, int aFont_ID);
  void AddTextNL(int aPosX, int aBreite, const QString& aText);
  void AddTextTab(int aTab_ID, const QString& aText, int aFont_ID);
  // AddTextTab, then a jump region over the last line it added (none when it added nothing).
  void AddTextJumpTab(int aTab_ID, const QString& aText, int aFont_ID, int aJump_ID, int aJump_Ziel);
  void AddCrLf();
  // A rule at the current row, then AddCrLf; the row is StrichHoehe high whatever it held.
  void AddStrich(int aPosX, int aBreite);
  void AddStrich();
  void HR();
  // A rule under columns aVonTab to aBisTab-1 (width 0 when aBisTab <= aVonTab).
  void HR(int aVonTab, int aBisTab);
  // A picture item at the absolute position with the picture's size; the row does not move.
  // Returns the picture's index in Images().
  int AddImage(int aPosX, int aPosY, const QImage& aBild, const QString& aName);
  void H1(const QString& s);
  void Println(const QString& s);
  // The text of a field that is assigned and not null, at x 0 over the page width, normal font.
  void AnzeigeMemo(const base::TField* f);
  // The same with the field's RTF turned into plain text first.
  void AnzeigeRTF(const base::TField* f);

  // --- Rows: each adds its cells, then AddCrLf ---------------------------------------------
  void Spalte1Memo(const QString& s1);
  void Spalte1Jump(const QString& s1, int aJump_ID, int aJumpZiel);
  void Spalte2(const QString& s1, const QString& s2);
  void Spalte2(const QString& s, int i);
  void Spalte2(int i, const QString& s);
  void Spalte2H1H1(const QString& s1, const QString& s2);
  void Spalte2H1Text(const QString& s1, const QString& s2);
  void Spalte2TextH1(const QString& s1, const QString& s2);
  void Spalte2H1Jump(const QString& s1, const QString& s2, int aJump_ID, int aJumpZiel);
  void Spalte2TextJump(const QString& s1, const QString& s2, int aJump_ID, int aJumpZiel);
  void Spalte2LR(const QString& s1, const QString& s2);
  // Nothing at all, not even a row end, when both texts are blank.
  void Spalte2NZ(const QString& s1, const QString& s2);
  void Spalte2NZ(const QString& s, int i); // 0 counts as empty
  // Only when s2 is not blank.
  void Spalte2NZ2(const QString& s1, const QString& s2);
  void Spalte3(const QString& s1, const QString& s2, const QString& s3);
  void Spalte3LLJ(const QString& s1, const QString& s2, const QString& s3, int j3_id, int z3);
  void Spalte3LLNZJ(const QString& s1, const QString& s2, const QString& s3, int j3_id, int z3);
  void Spalte3H3JJ(const QString& s1, const QString& s2, int j2_id, int z2, const QString& s3, int j3_id, int z3);
  void Spalte4H4(const QString& s1, const QString& s2, const QString& s3, const QString& s4);
  void Spalte4L4(const QString& s1, const QString& s2, const QString& s3, const QString& s4);
  void SpalteGeburtstagsCheck(const QString& s1, const QString& s2, const QString& s3, const QString& s4, int j4_id,
                              int z4, const QString& s5, int j5_id, int z5);
  // Field n of the ";"-separated s in column n, for n = 0 .. aColAnz-1.
  void SpalteX(const QString& s, int aColAnz);
  void qlxTabellenAnfang(const QString& s, int aColAnz, int aBorderWidth);
  void qlxTabellenAnfang(int aColAnz, int aBorderWidth);
  void qlxTabellenZeile(const QString& s, int aColAnz, int aJump1_Col, int aJump1_ID, int aJump1_Ziel, int aJump2_Col,
                        int aJump2_ID, int aJump2_Ziel);

  // Empty for a date of 0, else "dd.mm.yyyy (<full years to the program date> Jahre)".
  static QString GetGeburtstagAlter(double ageb);

  // --- Reading -----------------------------------------------------------------------------
  // The largest PosX + Breite and PosY + Hoehe over all items; 0 x 0 for none.
  QSize InhaltGroesse() const;
  // The first jump region (table order) whose rectangle, borders included, holds the point; -1
  // for none.
  int JumpAt(QPoint p) const;
  // The item table as an in-memory table with the fields of mm in order, for the debug view.
  base::TkqvMemTable* ItemTable(QObject* parent) const;

private:
  const TRichViewMetrics& Metrics() const;
  const TqlxRichViewFont& Font(int aFont_ID) const;
  void AddTextTabJump(int aTab_ID, const QString& aText, int aFont_ID, bool jump, int aJump_ID, int aJump_Ziel);

  const TRichViewMetrics* m_metrics;
  QList<TqlxRichViewFont> m_fonts;
  QList<TRichViewItem> m_mm;
  QList<TRichViewJump> m_mo;
  QList<TRichViewImage> m_images;
  bool m_open = false;
  int fPosY = 0;
  int fRow = 1;
  int fZeilenHoehe = 0;
  int FMaxWidth = 600;
  int FCurrentFont_ID = -1;
};

} // namespace quendrel::controls
