#pragma once

// The protocol memo: a multi-line text control for protocols and small fixed-width reports.
// Callers write lines, headings, rules and table rows whose cells are fitted to column widths,
// show progress marks in the last line and time a protocol run. Every table row and paragraph also
// goes to two export lists (HTML and Brannik format) that the popup menu copies to the clipboard.
// The formatting itself lives in base/text/ql7_MemoFormat.h.
//
// Lines: the text of the memo, each line followed by a line break, so an empty memo has no line
// and an empty line can stand last. While qlxSilent is set most output operations do nothing (see
// the table beside each group); the export lists only change through rows, paragraphs and Clear.

#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/text/ql7_MemoFormat.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace quendrel::base {
class TkqvXmlElement;
}

namespace quendrel::controls {

class TqlxMemo : public QPlainTextEdit {
  Q_OBJECT
public:
  // Shows its text in Courier New 10 whatever font its window has.
  explicit TqlxMemo(QWidget* parent = nullptr);
  ~TqlxMemo() override;

  bool qlxSilent() const { return m_silent; }
  void setQlxSilent(bool value) { m_silent = value; }

  // The lines of the text (see above) and their replacement; the export lists stay.
  QStringList Lines() const;
  void SetLines(const QStringList& lines);

  // The column set (base::SetPrintTabsX); kept while silent.
  void SetPrintTabsX(const QString& aTabsXWeite, const QString& aTabsXAusrichtung);
  // Table rows and paragraphs. Muted while silent: all of these.
  void PrintlnX(const QString& s);
  void PrintlnX(const QString& s, base::Currency c);
  void PrintlnX(const QString& s, int i);
  void PrintlnX(int i, const QString& s);
  void PrintlnX(const QString& s, const QString& s2);
  void PrintlnXDat(const QString& s, base::TDateTime d);
  void PrintlnXFloat84(const QString& s, double r);
  void PrintlnXInt6(const QString& s, int i);
  void PrintlnXVergleich(const QString& s, int i1, int i2);
  void PrintlnXVergleich(const QString& s, const QString& s1, const QString& s2);
  void PrintlnXVergleich(const QString& s, base::Currency c1, base::Currency c2);
  // Dates are doubles here, so the date comparison carries its own name.
  void PrintlnXVergleichDat(const QString& s, base::TDateTime d1, base::TDateTime d2);
  void PrintlnXMemoAsString(const QString& s);
  void Println(const QString& s);

  // Muted while silent.
  void Add(const QString& s);
  void Add(int i);
  void AddNZ(const QString& s);
  void AddFehler(const QString& s);
  void AddGestartet(const QString& s);
  void AddBeendet(const QString& s);
  // Join s onto the last line (blanks trimmed, one blank between); without a line s is added.
  void AddAnfang(const QString& s);
  void AddEnde(const QString& s);
  void CRLF();
  void Strich();
  void DStrich();
  void H1(const QString& s);
  // The protocol's start and end with the duration between them in total hours. The time stamps
  // (program date plus the time of day) are taken even while silent.
  void ProtokollAnfang(const QString& s);
  void ProtokollEnde(const QString& s);
  void RotorStart();
  void RotorStop();
  void AnzeigeXML(const base::TkqvXmlElement* c);
  // Empties the text and both export lists.
  void Clear();

  // Not muted.
  void AddIfNotExists(const QString& s); // compared ignoring case
  void AddStrings(const QStringList& aSL);
  void Nachsilbe(const QString& aNachsilbe); // AddEnde regardless of silence; Add on an empty memo
  void TachoStart();
  void TachoSkip();
  void TachoStop() {}
  void RotorSkip(); // RotorStart on an empty memo
  void SortStrings();
  void GotoTop();

  int Count() const;
  bool isLeer() const { return Count() == 0; }

  // Adds an entry to the popup menu, owned by it. `aShortCut` is a key text such as "Strg+A"
  // (German or English modifier names); an empty or unreadable text gives none.
  QAction* ErzeugePUEintrag(const QString& aCaption, const QString& aShortCut, std::function<void()> aOnClick);

  // Writes the lines to "Logfile.txt" in the user's documents folder, or to the next free name
  // there ("Logfile_0001.txt", ...); an existing file is never overwritten. Returns the path
  // written. Throws base::Exception when the file cannot be created.
  QString qlxSaveToEigeneDateieDir();

  // The lines as one argument text: each trimmed non-empty line quoted, separated by blanks.
  QString asStartparameter() const;

  const QStringList& HTML() const { return m_html; }
  const QStringList& Brannik() const { return m_brannik; }
  const base::TMemoSpalten& Spalten() const { return m_spalten; }
  QMenu* PopupMenu() const { return m_popup; }

  // Clipboard actions of the popup menu.
  void AllesInsClipboard();
  void HTMLInsClipboard();
  void BrannikInsClipboard();

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void AddZeile(const QString& s); // appends a line, never muted
  QString LetzteZeile() const;
  void LetzteZeileErsetzen(const QString& s);
  void Verbinden(const QString& vorne, const QString& hinten);

  QStringList m_html;
  QStringList m_brannik;
  base::TMemoSpalten m_spalten;
  QMenu* m_popup;
  QString m_tachoChar = QStringLiteral("*");
  int m_rotorSchritt = 0;
  bool m_silent = false;
  base::TDateTime m_protokollStart = 0;
  base::TDateTime m_protokollEnde = 0;
};

} // namespace quendrel::controls
