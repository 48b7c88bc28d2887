#pragma once

// TqlxRTFDruck prints a small subset of RTF, as simple word processors write it, onto the page
// writer: paragraphs with bold, italic and underline, fonts and sizes from the font table, colours
// from the colour table, left indents, tab stops, bullet paragraphs and page breaks. It does not
// depend on the template engine.
//
// Three ways of printing:
// - Drucken: flowing at the writer's margins; a line feed past the section bottom starts a new page.
// - DruckenLight: keeps the writer's tabs and font (pushed and popped around the run).
// - DruckenSection: into the rectangle x, y, w, h; the section's left edge is x while it runs.
//
// Lengths are millimetres; font sizes points (RTF half points are halved); colours BGR
// (red + green * 256 + blue * 65536). The file is read as single-byte text (code page 1252).
// Control words this printer does not know, unbalanced braces and bad numbers are ignored.
// Missing writer, empty or missing file name throw base::Exception with the text
// "Interner Fehler im Modul [qlx_RTFD]\r" and the reason.

#include "documents/pages/PageWriter.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quendrel::documents {

class TqlxRTFDruck;

// Called with a control word or a text run before it is used; the handler may change it.
using TqlxRTFDruckOnZeichen = std::function<void(TqlxRTFDruck& sender, QString& s)>;

class TqlxRTFDruck {
public:
  TqlxRTFDruck();

  // --- published -------------------------------------------------------------------------------
  bool ColorEnabled = false;      // apply \cf colours
  QString RTFDateiName;           // the RTF file to print
  double StandardTabulator = 12.676;  // distance of the standard tab stops, mm
  bool Test = false;              // draw the test frame of DruckenSection
  TqlxRTFDruckOnZeichen BeforeSteuerString;
  TqlxRTFDruckOnZeichen BeforeTextString;

  // --- public ----------------------------------------------------------------------------------
  QString Steuerzeichen;   // the last control word
  QString Textzeichen;     // the last text run
  bool Ueberspringen = false;  // while set, nothing is printed and no line feed is made
  bool isBold = false;
  bool isItalic = false;
  bool isUnderline = false;
  QString AktuelleSchrift() const { return m_schrift; }

  // True when the file was printed; false when it could not be opened.
  bool Drucken(PageWriter* BR);
  bool DruckenLight(PageWriter* BR);
  bool DruckenSection(PageWriter* BR, double x, double y, double w, double h);

  // The font list or the colour list of the running file, one entry per line (each after a line
  // feed). Meant for the event handlers: both lists are emptied at the end of a run.
  void TestDruckSchriften(PageWriter* BR);
  void TestDruckFarben(PageWriter* BR);

  // A filled rectangle on the writer of the running print: black pen of width 2, lime brush.
  // False when no print is running.
  bool _DruckenRahmen(double x1, double y1, double x2, double y2);
  // With Test set: such a rectangle from (section left, Y - one line height) to (section right,
  // section bottom).
  void _TestRahmen();

  const QStringList& Schriften() const { return m_schriften; }
  const QStringList& Farben() const { return m_farben; }

private:
  enum class Art { Drucken, Light, Section };

  // One run: at most one text run and one control word.
  struct Lauf {
    QString text;
    QString steuer;
  };

  bool Ausfuehren(PageWriter* BR, Art art, double x, double y, double w, double h);
  void Zuruecksetzen();
  void StandardTabsSetzen();
  bool NaechsterLauf(Lauf& lauf);
  void KlammerZu();
  void TextDrucken(const QString& text);
  void Umbrechen(const QString& text);
  double RestBreite() const;
  void Zeilenvorschub();
  void NeueSeite();
  bool TabelleOderIgnoriert() const;
  bool TabellenWort(const QString& s);
  void SteuerwortDrucken(const QString& s);
  void SteuerwortLightSection(const QString& s);
  bool SchriftFarbeGroesse(const QString& s);
  void SchriftSetzen();
  void StileAus();
  void AufzaehlungDrucken();

  PageWriter* m_br = nullptr;
  Art m_art = Art::Drucken;
  QString m_text;
  qsizetype m_pos = 0;

  int m_tiefe = 0;
  QStringList m_schriften;
  QStringList m_farben;
  QString m_farbeTeil;  // colour-table words gathered up to the closing ";"
  int m_schriftTabelle = 0;  // depth of the open font-table group, 0 none
  int m_farbTabelle = 0;
  int m_ignoriert = 0;
  bool m_aufzaehlungsGruppe = false;  // inside \pntext (Drucken)
  bool m_aufzaehlungOffen = false;    // a bullet is pending (DruckenLight, DruckenSection)
  double m_einzug = 0;          // \li, mm
  bool m_einzugAn = false;
  double m_einzugRand = 0;      // section left edge remembered by \li
  double m_startRand = 0;       // section left edge at the start of the run
  double m_randAufrufer = 0;  // the caller's section left edge, restored at the end
  QString m_schrift = QStringLiteral("Tahoma");
  double m_groesse = 10;
  QString m_ausrichtung;        // \qr, \qc: recorded only
  double m_x = 0, m_y = 0, m_w = 0, m_h = 0;  // rectangle of DruckenSection
};

} // namespace quendrel::documents
