/*
 * Appends protocol text to a plain-text editor as lines that each end in a break, which lets
 * Count() tell an empty memo from one holding a blank line. Rows and paragraphs are formatted by
 * functions of base, written through AddZeile and recorded in m_html and m_brannik at the same
 * time. Joins and progress marks work on the last line, reading it with LetzteZeile and writing it
 * with LetzteZeileErsetzen. m_silent is tested in the output methods and not in AddZeile, so a
 * method that calls AddZeile without its own test writes even while silent. Column widths apply
 * from SetPrintTabsX onwards; lines already written keep their shape.
 */
#include "controls/memo/ql7_Memo.h"

#include "base/core/Exceptions.h"
#include "base/core/TextCase.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "base/xml/kqv_XmlObjects.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFont>
#include <QKeySequence>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quendrel::controls {

namespace {

constexpr QChar Umbruch = QLatin1Char('\n');

// Key texts as the program writes them ("Strg+A") in the form QKeySequence reads.
QKeySequence TextZuShortCut(const QString& text) {
  if (base::isLeer(text))
    return {};
  // None of the English names is also a German one in this table, so a part that was just replaced
  // cannot be replaced again as the inner loop runs on.
  static const std::pair<const char*, const char*> Namen[] = {
      {"Strg", "Ctrl"}, {"Umsch", "Shift"}, {"Entf", "Del"}, {"Einfg", "Ins"}, {"Pos1", "Home"}, {"Ende", "End"}};
  // "Strg+Entf" becomes the parts "Strg" and "Entf", then "Ctrl" and "Del", and is joined again as
  // "Ctrl+Del". Parts without an entry, such as "A" or "F2", pass through unchanged.
  QStringList teile = base::TrimAll(text).split(QLatin1Char('+'));
  for (QString& teil : teile)
    for (const auto& [deutsch, englisch] : Namen)
      if (base::isGleich(teil, QLatin1String(deutsch)))
        teil = QLatin1String(englisch);
  const QKeySequence folge = QKeySequence::fromString(teile.join(QLatin1Char('+')), QKeySequence::PortableText);
  // Qt reports a text it cannot read as Key_unknown rather than as an empty sequence, so both
  // cases are turned into "no shortcut". The empty test has to come first because folge[0] needs
  // at least one key.
  return folge.isEmpty() || folge[0].key() == Qt::Key_unknown ? QKeySequence() : folge;
}

// Line breaks inside a text added as a line make further lines, as "\r" does in messages.
QString AlsZeilen(const QString& s) {
  QString text = s;
  // The pair has to go before the single "\r": "a\r\nb" becomes "a\nb", while the other order
  // would give "a\n\nb" with a blank line in between.
  text.replace(QStringLiteral("\r\n"), QString(Umbruch));
  text.replace(QLatin1Char('\r'), Umbruch);
  return text;
}

// Every entry gets its break, the last one too, so an empty list gives an empty text and two
// entries give two complete lines.
QString MitZeilenende(const QStringList& eintraege) {
  QString text;
  for (const QString& eintrag : eintraege)
    text += eintrag + QStringLiteral("\r\n");
  return text;
}

} // namespace

TqlxMemo::TqlxMemo(QWidget* parent)
    : QPlainTextEdit(parent), m_spalten(base::MemoStartSpalten()), m_popup(new QMenu(this)) {
  // Its own fixed-width font in every window, so the cells of a column set line up row under row.
  // The hint picks a fixed-pitch face where Courier New is not installed.
  QFont schrift(QStringLiteral("Courier New"), 10);
  schrift.setStyleHint(QFont::TypeWriter);
  setFont(schrift);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Both scroll bars always, so the text area keeps its size while a protocol grows.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A protocol can grow long; its lines are output, not typing to take back.
  document()->setUndoRedoEnabled(false);

  // The popup entries are created in the order in which the menu shows them.
  ErzeugePUEintrag(QStringLiteral("Alles Markieren"), QStringLiteral("Strg+A"), [this] { selectAll(); });
  ErzeugePUEintrag(QStringLiteral("Alles ins Clipboard"), QString(), [this] { AllesInsClipboard(); });
  // Decided once, while the memo is being built; the entries are not added or removed afterwards.
  if (base::isEntwickler()) {
    ErzeugePUEintrag(QStringLiteral("Zeilen Sortieren"), QString(), [this] { SortStrings(); });
    ErzeugePUEintrag(QStringLiteral("Alles im HTML-Format ins Clipboard"), QString(), [this] { HTMLInsClipboard(); });
    ErzeugePUEintrag(QStringLiteral("Alles im Brannik-Format ins Clipboard"), QString(),
                     [this] { BrannikInsClipboard(); });
  }
}

TqlxMemo::~TqlxMemo() = default;

// --- Lines ----------------------------------------------------------------------------------

QStringList TqlxMemo::Lines() const {
  QStringList zeilen;
  // Walking Count() blocks instead of all of them leaves out the empty block behind the final
  // break, so "a\n" gives one line and not two.
  const int anzahl = Count();
  zeilen.reserve(anzahl);
  QTextBlock block = document()->firstBlock();
  for (int n = 0; n < anzahl; ++n, block = block.next())
    zeilen << block.text();
  return zeilen;
}

void TqlxMemo::SetLines(const QStringList& lines) {
  // An empty list needs its own branch: joining it and adding the break would leave one blank
  // line. A list holding one empty string does mean that blank line and takes the other branch.
  if (lines.isEmpty())
    QPlainTextEdit::clear();
  else
    setPlainText(AlsZeilen(lines.join(Umbruch)) + Umbruch);
}

int TqlxMemo::Count() const {
  // Every line added ends with a break, which leaves an empty last block; a text typed without a
  // final break ends in a block of its own that counts.
  const QTextDocument* doc = document();
  // An empty document still has one block: 1 - 1 = 0 lines. "a\n" has two blocks, the last one
  // empty, so 1 line; "a\nb" has two blocks and the last holds text, so 2 lines.
  return doc->blockCount() - (doc->lastBlock().text().isEmpty() ? 1 : 0);
}

void TqlxMemo::AddZeile(const QString& s) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // A text without a final break would otherwise swallow the new line: "a" plus the line "b" has
  // to become "a\nb\n", not "ab\n".
  if (!document()->lastBlock().text().isEmpty())
    cursor.insertText(QString(Umbruch));
  cursor.insertText(AlsZeilen(s) + Umbruch);
}

QString TqlxMemo::LetzteZeile() const {
  if (Count() == 0)
    return QString();
  // More blocks than lines means that the last block is the empty one behind the final break, so
  // the last line is the block before it.
  return document()->blockCount() > Count() ? document()->lastBlock().previous().text()
                                            : document()->lastBlock().text();
}

void TqlxMemo::LetzteZeileErsetzen(const QString& s) {
  if (Count() == 0)
    return;
  const QTextBlock block =
      document()->blockCount() > Count() ? document()->lastBlock().previous() : document()->lastBlock();
  // The cursor starts at the beginning of the block and selects up to its end, without the break.
  // insertText replaces that selection, so the line keeps its place and its break. A break inside
  // s makes further lines here as well.
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(AlsZeilen(s));
}

// --- Rows and paragraphs --------------------------------------------------------------------

void TqlxMemo::SetPrintTabsX(const QString& aTabsXWeite, const QString& aTabsXAusrichtung) {
  // The set also carries TabsGesamtWeite, which gives the rules their length, Println its width
  // and TachoSkip the point where it starts a new line.
  m_spalten = base::SetPrintTabsX(aTabsXWeite, aTabsXAusrichtung);
}

void TqlxMemo::PrintlnX(const QString& s) {
  // The test comes before the formatting so that the memo and the export lists stay in step: a
  // muted row appears in none of the three.
  if (m_silent)
    return;
  const base::TMemoTabellenZeile zeile = base::PrintlnXZeile(m_spalten, s);
  AddZeile(zeile.Memo);
  m_html << zeile.HTML;
  m_brannik << zeile.Brannik;
}

// These overloads only build the value list of a row; the test for silence, the formatting and the
// export happen in the one method that takes a finished list.
void TqlxMemo::PrintlnX(const QString& s, base::Currency c) { PrintlnX(base::WertlisteX(s, c)); }
void TqlxMemo::PrintlnX(const QString& s, int i) { PrintlnX(base::WertlisteX(s, i)); }
void TqlxMemo::PrintlnX(int i, const QString& s) { PrintlnX(base::WertlisteX(i, s)); }
void TqlxMemo::PrintlnX(const QString& s, const QString& s2) { PrintlnX(base::WertlisteX(s, s2)); }
void TqlxMemo::PrintlnXDat(const QString& s, base::TDateTime d) { PrintlnX(base::WertlisteXDat(s, d)); }
void TqlxMemo::PrintlnXFloat84(const QString& s, double r) { PrintlnX(base::WertlisteXFloat84(s, r)); }
void TqlxMemo::PrintlnXInt6(const QString& s, int i) { PrintlnX(base::WertlisteXInt6(s, i)); }

void TqlxMemo::PrintlnXVergleich(const QString& s, int i1, int i2) {
  PrintlnX(base::WertlisteXVergleich(s, i1, i2));
}

void TqlxMemo::PrintlnXVergleich(const QString& s, const QString& s1, const QString& s2) {
  PrintlnX(base::WertlisteXVergleich(s, s1, s2));
}

void TqlxMemo::PrintlnXVergleich(const QString& s, base::Currency c1, base::Currency c2) {
  PrintlnX(base::WertlisteXVergleich(s, c1, c2));
}

void TqlxMemo::PrintlnXVergleichDat(const QString& s, base::TDateTime d1, base::TDateTime d2) {
  PrintlnX(base::WertlisteXVergleichDat(s, d1, d2));
}

void TqlxMemo::PrintlnXMemoAsString(const QString& s) {
  if (m_silent)
    return;
  for (const QString& werte : base::MemoTextAlsWertlisten(s))
    PrintlnX(werte);
}

void TqlxMemo::Println(const QString& s) {
  if (m_silent)
    return;
  // The paragraph may come back as several memo lines, but it adds one entry to each export list,
  // so the number of entries there need not match the number of lines here.
  const base::TMemoAbsatz absatz = base::PrintlnAbsatz(m_spalten.TabsGesamtWeite, s);
  for (const QString& zeile : absatz.Memo)
    AddZeile(zeile);
  m_html << absatz.HTML;
  m_brannik << absatz.Brannik;
}

// --- Lines and joins ------------------------------------------------------------------------

void TqlxMemo::Add(const QString& s) {
  if (!m_silent)
    AddZeile(s);
}

void TqlxMemo::Add(int i) { Add(QString::number(i)); }

void TqlxMemo::AddNZ(const QString& s) {
  if (!base::isLeer(s))
    Add(s);
}

void TqlxMemo::AddFehler(const QString& s) { Add(QStringLiteral("FEHLER: ") + s); }
void TqlxMemo::AddGestartet(const QString& s) { Add(s + QStringLiteral(" gestartet.")); }
void TqlxMemo::AddBeendet(const QString& s) { Add(s + QStringLiteral(" beendet.")); }

void TqlxMemo::Verbinden(const QString& vorne, const QString& hinten) {
  LetzteZeileErsetzen(base::Verbinden(vorne, hinten, QStringLiteral(" ")));
}

// Differs from Nachsilbe only in the test for silence. With "Import" as the last line,
// AddEnde("fertig") turns it into "Import fertig".
void TqlxMemo::AddEnde(const QString& s) {
  if (m_silent)
    return;
  Nachsilbe(s);
}

void TqlxMemo::AddAnfang(const QString& s) {
  if (m_silent)
    return;
  if (Count() == 0)
    AddZeile(s);
  else
    Verbinden(s, LetzteZeile());
}

void TqlxMemo::Nachsilbe(const QString& aNachsilbe) {
  // Add is muted while silent, so on an empty memo nothing is written then, although the join
  // below does not ask for silence.
  if (Count() == 0)
    Add(aNachsilbe);
  else
    Verbinden(LetzteZeile(), aNachsilbe);
}

void TqlxMemo::AddIfNotExists(const QString& s) {
  // Whole lines are compared, not parts of them: with "ABC" in the memo, "abc" is not added but
  // "abc d" is. The search goes through a copy of all lines, so each call costs more as the memo
  // grows.
  const QString gross = base::UpperCase(s);
  for (const QString& zeile : Lines())
    if (base::UpperCase(zeile) == gross)
      return;
  AddZeile(s);
}

void TqlxMemo::AddStrings(const QStringList& aSL) {
  for (const QString& zeile : aSL)
    AddZeile(zeile);
}

void TqlxMemo::CRLF() { Add(QString()); }

// --- Rules, headings, protocol --------------------------------------------------------------

void TqlxMemo::Strich() { Add(base::MemoStrich(m_spalten.TabsGesamtWeite, QLatin1Char('-'))); }
void TqlxMemo::DStrich() { Add(base::MemoStrich(m_spalten.TabsGesamtWeite, QLatin1Char('='))); }

void TqlxMemo::H1(const QString& s) {
  DStrich();
  Add(s);
  Strich();
}

// Has to run before ProtokollEnde, which measures from this stamp; the stamp is 0 until then. A
// second call starts the measurement anew.
void TqlxMemo::ProtokollAnfang(const QString& s) {
  m_protokollStart = base::SystemdatumUhrzeit();
  DStrich();
  Add(s);
  DStrich();
}

void TqlxMemo::ProtokollEnde(const QString& s) {
  m_protokollEnde = base::SystemdatumUhrzeit();
  DStrich();
  Add(s);
  Strich();
  Add(QStringLiteral("Dauer ") + base::ProtokollDauer(m_protokollStart, m_protokollEnde));
  DStrich();
}

// --- Progress marks -------------------------------------------------------------------------

void TqlxMemo::TachoStart() { AddZeile(m_tachoChar); }

void TqlxMemo::TachoSkip() {
  if (Count() == 0)
    return;
  const QString letzte = LetzteZeile();
  // With a total width of 3 the line grows from "*" to "***", and the next step starts a new line
  // with "*". The mark is appended to whatever line is last, also to one written since TachoStart.
  if (letzte.size() < m_spalten.TabsGesamtWeite)
    LetzteZeileErsetzen(letzte + m_tachoChar);
  else
    AddZeile(m_tachoChar);
}

void TqlxMemo::RotorStart() {
  m_rotorSchritt = 0;
  Add(base::RotorZeichen(m_rotorSchritt));
}

void TqlxMemo::RotorSkip() {
  if (Count() == 0) {
    RotorStart();
    return;
  }
  // The step runs 0, 1, 2, 3 and back to 0. The sign replaces the whole last line, so a line
  // written after RotorStart would be lost at the next step.
  m_rotorSchritt = (m_rotorSchritt + 1) % 4;
  LetzteZeileErsetzen(base::RotorZeichen(m_rotorSchritt));
}

// The blank line becomes the last line, so a later join no longer touches the rotor sign.
void TqlxMemo::RotorStop() { Add(QString()); }

// --- XML, clearing, sorting, scrolling -----------------------------------------------------

void TqlxMemo::AnzeigeXML(const base::TkqvXmlElement* c) {
  if (!c || m_silent)
    return;
  // One row per attribute with name and value, then one row per direct child with its name and an
  // empty second cell. Grandchildren are not visited.
  for (int n = 0; n < c->AttrCount(); ++n)
    PrintlnX(c->GetAttrName(n), c->GetAttrValue(n));
  for (const base::TkqvXmlElement* kind : *c)
    PrintlnX(kind->Name(), QString());
}

void TqlxMemo::Clear() {
  if (m_silent)
    return;
  // The editor's own clear() empties the text only, so the export lists need their own calls. The
  // column set stays.
  QPlainTextEdit::clear();
  m_html.clear();
  m_brannik.clear();
}

void TqlxMemo::SortStrings() {
  // Sorts the visible lines only; the HTML and Brannik lists keep the order of printing.
  QStringList zeilen = Lines();
  base::StringsSortieren(zeilen);
  SetLines(zeilen);
}

void TqlxMemo::GotoTop() {
  // The text cursor has to move as well, since ensureCursorVisible would otherwise scroll back to
  // its old place.
  moveCursor(QTextCursor::Start);
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
  ensureCursorVisible();
}

// --- Popup menu and clipboard ---------------------------------------------------------------

QAction* TqlxMemo::ErzeugePUEintrag(const QString& aCaption, const QString& aShortCut,
                                    std::function<void()> aOnClick) {
  auto* eintrag = new QAction(aCaption, m_popup);
  eintrag->setShortcut(TextZuShortCut(aShortCut));
  // The shortcut works while the memo has the focus, not only while the menu is open.
  eintrag->setShortcutContext(Qt::WidgetShortcut);
  // Calling an empty std::function would throw, so an entry without a handler is shown but not
  // connected.
  if (aOnClick)
    connect(eintrag, &QAction::triggered, this, [onClick = std::move(aOnClick)] { onClick(); });
  m_popup->addAction(eintrag);
  // The menu shows the entry, but a WidgetShortcut works only for the widget the action was added
  // to, so the memo needs it too.
  addAction(eintrag);
  return eintrag;
}

void TqlxMemo::contextMenuEvent(QContextMenuEvent* event) {
  // Runs the memo's own menu in place of the editor's standard one and returns once the menu is
  // closed.
  m_popup->exec(event->globalPos());
  event->accept();
}

void TqlxMemo::AllesInsClipboard() {
  base::Ui().SetClipboardText(toPlainText());
  base::Ui().Beep();
}

void TqlxMemo::HTMLInsClipboard() { base::Ui().SetClipboardText(MitZeilenende(m_html)); }
void TqlxMemo::BrannikInsClipboard() { base::Ui().SetClipboardText(MitZeilenende(m_brannik)); }

// --- Files and arguments --------------------------------------------------------------------

QString TqlxMemo::qlxSaveToEigeneDateieDir() {
  const QString wunsch = base::GetEigeneDateienVerzeichnis() + QStringLiteral("Logfile.txt");
  QByteArray inhalt;
  for (const QString& zeile : Lines())
    inhalt += zeile.toUtf8() + '\n';
  // The free name is looked up first; NewOnly refuses a file that appeared since, and the name is
  // looked up again.
  for (int versuch = 0; versuch < 100; ++versuch) {
    const QString datei = base::FreierDateiname(wunsch);
    QFile file(datei);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // An existing file means that the name was taken between the lookup and the opening, so the
      // next round looks for another. Any other failure, such as a missing folder, would repeat
      // itself and is thrown at once.
      if (QFile::exists(datei))
        continue;
      throw base::Exception(QStringLiteral("Die Datei \"%1\" konnte nicht angelegt werden:\r%2")
                                .arg(datei, file.errorString()));
    }
    // write() may only fill the buffer, so an error such as a full disk can show up as late as
    // flush().
    if (file.write(inhalt) != inhalt.size() || !file.flush()) {
      // Fetched before remove(), which resets the file's error. Removing the file keeps a
      // half-written log from staying behind.
      const QString fehler = file.errorString();
      file.remove();
      throw base::Exception(
          QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden:\r%2").arg(datei, fehler));
    }
    return datei;
  }
  throw base::Exception(QStringLiteral("Für \"%1\" wurde kein freier Dateiname gefunden.").arg(wunsch));
}

QString TqlxMemo::asStartparameter() const { return base::MemoAlsStartparameter(Lines()); }

} // namespace quendrel::controls
