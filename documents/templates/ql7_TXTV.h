#pragma once

// TqlxTXTV reads a template text file byte by byte (code page 1252), splits it into text runs and
// control words, passes every run through Auswertung and lays the result out on a page writer in
// millimetres: word wrap at the right edge, tab columns, styles switched by control words, symbol
// bullets and line feeds with a deferred page break. Dot commands, variables and conditions
// belong to descendants, which override Auswertung and the line-end hook.

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

namespace quendrel::documents {

class PageWriter;
class TqlxTXTV;

// Called with every non-empty text run before Auswertung; may change it.
using TqlxTXTDruckOnZeichen = std::function<void(TqlxTXTV& sender, QString& s)>;

class TqlxTXTV {
public:
  TqlxTXTV();
  virtual ~TqlxTXTV();

  QString Vorlage;                 // path of the template file
  PageWriter* BaseReport = nullptr;  // not owned
  TqlxTXTDruckOnZeichen BeforeTextString;

  // Checks the preconditions, prints the whole file and returns true. Throws base::Exception
  // ("Interner Fehler im Modul [qlx_TXTV]\r..." ) when a check fails; nothing is printed then.
  bool Execute();
  // X stands on the left margin.
  bool isZeilenAnfang() const;

  int DateiPos() const { return m_dateiPos; }
  // 0-based file offset of the first character of the current text run. Setting it moves the
  // reader there (the carried look-ahead byte stays); an offset outside the file is an internal
  // error ("Auswertungsposition nicht gefunden.").
  int AuswertungPos() const { return m_auswertungPos; }
  void setAuswertungPos(int position);

  bool AutoUmbruch = true;
  QString Steuerzeichen;  // last control word read
  QString Textzeichen;    // last text run read
  bool Ueberspringen() const { return m_ueberspringen && !Testmodus; }
  void setUeberspringen(bool on) { m_ueberspringen = on; }
  bool isKommentar() const { return m_isKommentar; }
  bool isExit = false;
  bool Testmodus = false;
  QString Kommentarzeichen;
  int qlxTabIndex() const { return m_qlxTabIndex; }
  bool BedienerAbbruch = false;

protected:
  // Called after every paragraph control word ("\par", "\n"); empty here.
  virtual void ZeilenEnde() {}
  // Turns one text run into the text to print; returns it unchanged here.
  virtual QString Auswertung(const QString& Druckstring) { return Druckstring; }

  void Vorbereiten();
  // Reads the next text run into Textzeichen and control word into Steuerzeichen.
  void LiesTextUndSteuerwort();
  bool DateiEnde() const;
  void SteuerwortAnwenden(QString t, const QString& w);
  void DruckeMitUmbruch(const QString& t);
  // A blank, ",", "-", "." or ";": a line may break after it.
  static bool isUmbruchZeichen(QChar c);
  // Prints a word wider than the line, split between characters.
  class Breiten;  // widths of characters and chunks, each measured once
  void ZeichenweiseDrucken(const QString& s, Breiten& breiten);
  // The line feed inside a wrapped text: makes a page break it owes at once.
  void UmbruchZeile();

  void TabsDrucken(const QString& t);
  void NeueZeile();
  // The template's bytes as Execute reads them (tests and descendants that print from memory).
  void DatenSetzen(const QByteArray& daten);

  // The page break that a line feed found due is owed, not made: it is made (new page, then the
  // owed line feeds) only when something is printed after it, so a document never ends with a
  // page that only the break produced. Descendants make it before their own output.
  void OffenenSeitenwechselAusfuehren();
  // Owes a new page (without line feed) in place of starting it at once.
  void SeitenwechselVormerken();
  bool isSeitenwechselOffen() const { return m_wechselOffen; }
  // Forgets an owed break (a new job or project starts).
  void SeitenwechselVerwerfen();
  // Whether the run just read will print something and so makes an owed break; the base answers
  // for text that is not being skipped.
  virtual bool RunDrucktEtwas(const QString& text) const { return !Ueberspringen(); }
  // The file offset where reading resumes after a jump away that should later come back: the
  // first byte of the run whose output made an owed break, otherwise the carried byte or the
  // next unread one.
  int FortsetzungsPos() const;

  bool fTabCut = false;
  bool fEndifLeerZeichen = false;
  bool FisSeitenwechselNoetigGewesen = false;
  int m_qlxTabIndex = 1;

private:
  struct Byte {
    unsigned char wert = 0;
    int pos = -1;
  };
  Byte LiesByte();
  QString HexZeichen(unsigned char a, unsigned char b) const;

  QByteArray m_daten;
  bool m_offen = false;
  int m_lesePos = 0;
  Byte m_vorrat;  // carried look-ahead byte; wert 0 = none
  int m_laufStart = 0;  // offset of the first byte of the current run
  int m_sprungRueck = -1;  // resume offset while an owed break is made before a run
  int m_spruenge = 0;  // number of jumps (setAuswertungPos) so far
  bool m_wechselOffen = false;
  int m_wechselZeilen = 0;  // line feeds owed after the break
  const PageWriter* m_wechselWriter = nullptr;
  int m_wechselSeite = 0;
  // The page, made by an owed break, whose body has no room even for its first line; 0 = none.
  int m_ohneRaumSeite = 0;
  bool SeiteOhneRaum() const;
  int m_dateiPos = 0;
  int m_auswertungPos = 0;
  bool m_ueberspringen = false;
  bool m_isKommentar = false;
  std::array<QChar, 256> m_zeichen;
};

} // namespace quendrel::documents
