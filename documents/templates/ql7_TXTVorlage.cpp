/*
 * Prints jobs made of text templates in two passes. The Before... methods reset the job state and
 * scan the templates' command lines for page orientation, input fields and four-on-one printing;
 * the Drucke... methods keep those results, so they come second. They run each template through
 * the base class's Execute between VorlageBeginn and VorlageEnde. Execute hands every text run to
 * Auswertung, which collects header and footer lines, puts markers in place of variables, and then
 * either carries out a command or returns text to print. While a template prints, the page
 * writer's handlers call back here to repeat header, footer and list header on new pages.
 */
#include "documents/templates/ql7_TXTVorlage.h"

#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "documents/pages/RPTools.h"
#include "documents/templates/ql7_TXTVorlage_Eingabe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

namespace quendrel::documents {

namespace {

const QString Modul = QStringLiteral("qlx_TXTVorlage");

// The lines of a single-byte text file in code page 1252, CR LF or LF ended.
QStringList TextDateiZeilen(const QString& datei) {
  QFile f(datei);
  // An unreadable file gives the same result as an empty one: no lines. Callers that must tell the
  // two apart check for the file beforehand.
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QStringDecoder decoder("windows-1252");
  QString text = decoder(f.readAll());
  // CR LF must go first; otherwise each pair would become two line ends and produce an empty line
  // in between. A lone CR counts as a line end too.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList zeilen = text.split(QLatin1Char('\n'));
  // "a\nb\n" splits into "a", "b" and an empty rest, which is dropped. An empty file also splits
  // into one empty string and so yields no lines. Blank lines further up stay.
  if (!zeilen.isEmpty() && zeilen.back().isEmpty())
    zeilen.removeLast();
  return zeilen;
}

bool istTrenner(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

} // namespace

TqlxTXTVorlage::TqlxTXTVorlage() { setPunktbefehl(QLatin1Char('.')); }

// The handlers installed by VorlageBeginn capture this, so they must not outlive the object. After
// a completed template VorlageEnde has already put the old ones back and cleared the flag.
TqlxTXTVorlage::~TqlxTXTVorlage() {
  if (m_handlerErsetzt && BaseReport) {
    BaseReport->setNewPageHandler(m_alterNeueSeite);
    BaseReport->setPrintFooterHandler(m_alterFuss);
  }
}

// Keeps the comment mark in step with the command character: '.' gives "..". Scanning and
// evaluation both compare against m_punkt, so a change has to come before the preparation pass.
void TqlxTXTVorlage::setPunktbefehl(QChar zeichen) {
  m_punkt = zeichen;
  Kommentarzeichen = QString(zeichen) + zeichen;
}

// --- files and folders ---------------------------------------------------------------------

QString TqlxTXTVorlage::BriefpapierPfad(const QString& pfad) {
  // The upper-case copy with uniform separators serves only the test; the result keeps the
  // spelling of the input. A path that already leads through a Briefpapier folder is returned
  // unchanged.
  QString gross = base::UpperCase(pfad);
  gross.replace(QLatin1Char('/'), QLatin1Char('\\'));
  if (gross.contains(QLatin1String("BRIEFPAPIER\\")))
    return pfad;
  // Replaces the last folder: "C:/Daten/Projekt/" loses its trailing separator, the last remaining
  // one is at index 8, and the result is "C:/Daten/Briefpapier/". Without the trimming the new
  // folder would land inside Projekt instead of beside it. With no separator left, letzter stays
  // -1 and the result is just "Briefpapier/".
  QString p = pfad;
  while (!p.isEmpty() && istTrenner(p.back()))
    p.chop(1);
  qsizetype letzter = -1;
  for (qsizetype i = p.size() - 1; i >= 0; --i)
    if (istTrenner(p.at(i))) {
      letzter = i;
      break;
    }
  return p.left(letzter + 1) + QStringLiteral("Briefpapier/");
}

QString TqlxTXTVorlage::DateiOhneGrossKlein(const QString& ordner, const QString& name) {
  QString rest = name;
  rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (rest.isEmpty())
    return {};
  // A name that starts with a separator is absolute and ignores the folder.
  QString pfad = rest.startsWith(QLatin1Char('/')) ? QString() : base::MitBackslash(ordner);
  pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The exact spelling wins, and it spares the directory listings below.
  if (QFileInfo(pfad + rest).isFile())
    return pfad + rest;
  // Each element of the name is matched without regard to case.
  const QStringList teile = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Walks down one element at a time, so "brief/kopf.txt" finds "Brief/KOPF.TXT". The folder
  // passed in is taken as spelled; only the elements of the name are matched loosely. Elements
  // before the last must be directories, the last a file, and one miss ends the search with an
  // empty result. The listing leaves out "..", so a name containing it can succeed only through
  // the exact test above.
  QString aktuell = rest.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : pfad;
  for (qsizetype i = 0; i < teile.size(); ++i) {
    const QDir dir(aktuell.isEmpty() ? QStringLiteral(".") : aktuell);
    const bool letztes = i == teile.size() - 1;
    const QStringList eintraege =
        dir.entryList(letztes ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    QString gefunden;
    for (const QString& e : eintraege)
      if (e.compare(teile.at(i), Qt::CaseInsensitive) == 0) {
        gefunden = e;
        break;
      }
    if (gefunden.isEmpty())
      return {};
    aktuell += gefunden + (letztes ? QString() : QStringLiteral("/"));
  }
  return aktuell;
}

QString TqlxTXTVorlage::VorlageDatei(const QString& ordner, const QString& zeile) {
  // A host callback takes over the lookup completely: it may replace the line by another file
  // name, and neither the letterhead nor the project folder is then searched.
  if (OnNextVorlage) {
    QString datei = zeile;
    OnNextVorlage(*this, datei);
    if (QFileInfo(datei).isFile())
      return datei;
    return DateiOhneGrossKlein(QString(), datei);
  }
  // The letterhead copy wins over the one in the project's folder.
  const QString brief = DateiOhneGrossKlein(FBriefpapierpfad, zeile);
  if (!brief.isEmpty())
    return brief;
  return DateiOhneGrossKlein(ordner, zeile);
}

void TqlxTXTVorlage::Fehler(const QString& text) {
  base::FehlerMeldung(base::InternerFehlerText(Modul, text));
  // Aborting the writer is what stops the template loops of the Drucke... methods, which test
  // aborted() after each entry.
  if (BaseReport && !BaseReport->aborted())
    BaseReport->abort();
}

// --- projects ------------------------------------------------------------------------------

void TqlxTXTVorlage::Zuruecksetzen() {
  // A preparation starts a job: a break owed at the end of the last one is not this job's.
  SeitenwechselVerwerfen();
  m_orientierung = Orientation::Portrait;
  // Back to zero so that VorPass again accepts the first orientation command of the new job.
  m_orientierungen = 0;
  fSLInput.clear();
  fSLKopf.clear();
  fSLFuss.clear();
  m_kopfRahmen.reset();
  m_fussRahmen.reset();
  fKopfFussAbstand = 2;
  fKopfActive = false;
  fFussActive = false;
  m_vierAufEins = false;
  if (BaseReport)
    PageSetupHochformat(*BaseReport);
}

// Looks at command lines only and evaluates no conditions, so input fields and orientation
// commands inside an .IF block are collected as well.
void TqlxTXTVorlage::Vorscannen(const QString& datei) {
  for (const QString& zeile : TextDateiZeilen(datei))
    if (zeile.startsWith(m_punkt))
      VorPass(zeile, true);
}

bool TqlxTXTVorlage::EingabeAusfuehren() {
  if (fSLInput.isEmpty())
    return true;
  // An input object set on this instance takes precedence over the shared service. Without either,
  // the job goes on with the values given in the templates; otherwise the result of Execute
  // decides whether the preparation succeeds.
  TXTVorlageEingabe* eingabe = Eingabe ? Eingabe : TXTVorlageEingabeDienst();
  if (!eingabe)
    return true;
  return eingabe->Execute(fSLInput);
}

bool TqlxTXTVorlage::BeforeDruckeProjekt(const QString& aProjektpfad, const QString& aProjektdatei) {
  const QString ordner = base::MitBackslash(aProjektpfad);
  FBriefpapierpfad = BriefpapierPfad(ordner);
  const QString projekt = DateiOhneGrossKlein(ordner, aProjektdatei);
  if (projekt.isEmpty()) {
    Fehler(QStringLiteral("Projektdatei \r") + ordner + aProjektdatei + QStringLiteral("\rnicht gefunden."));
    return false;
  }
  // Must come before the scan, which fills the lists and flags cleared here. A project file that
  // is not found returns earlier and leaves the previous job's state alone.
  Zuruecksetzen();
  fProjekt = projekt;
  bool eineGefunden = false;
  for (const QString& zeile : TextDateiZeilen(projekt)) {
    if (base::isLeer(zeile))
      continue;
    const QString datei = VorlageDatei(ordner, base::TrimAll(zeile));
    // Entries without a matching file are passed over silently; only a project in which no entry
    // matches makes the preparation fail.
    if (datei.isEmpty())
      continue;
    eineGefunden = true;
    Vorscannen(datei);
  }
  if (!eineGefunden)
    return false;
  return EingabeAusfuehren();
}

bool TqlxTXTVorlage::DruckeProjekt(const QString& aProjektpfad, const QString& aProjektdatei) {
  const QString ordner = base::MitBackslash(aProjektpfad);
  FBriefpapierpfad = BriefpapierPfad(ordner);
  const QString projekt = DateiOhneGrossKlein(ordner, aProjektdatei);
  if (projekt.isEmpty()) {
    Fehler(QStringLiteral("Projektdatei \r") + ordner + aProjektdatei + QStringLiteral("\rnicht gefunden."));
    return false;
  }
  // Orientation, input values and the four-on-one flag are deliberately not reset here: they come
  // from the preparation and hold for each document printed after it.
  fProjekt = aProjektdatei;
  // Header and footer blocks belong to one document: a series would otherwise pile them up.
  fSLKopf.clear();
  fSLFuss.clear();
  m_kopfRahmen.reset();
  m_fussRahmen.reset();
  for (const QString& zeile : TextDateiZeilen(projekt)) {
    if (base::isLeer(zeile))
      continue;
    const QString datei = VorlageDatei(ordner, base::TrimAll(zeile));
    if (!datei.isEmpty())
      VorlageDrucken(datei);
    // Checked after each template, so an abort raised while printing keeps the remaining ones from
    // starting.
    if (BaseReport && BaseReport->aborted())
      break;
  }
  return true;
}

bool TqlxTXTVorlage::DruckeDatei(const QString& aDatei) {
  if (aDatei.isEmpty() || !QFileInfo(aDatei).isFile()) {
    Fehler(QStringLiteral("Vorlage \r") + aDatei + QStringLiteral("\rnicht gefunden."));
    return false;
  }
  VorlageDrucken(aDatei);
  return true;
}

bool TqlxTXTVorlage::BeforeDruckeStringList(const QStringList* aSL) {
  if (!aSL) {
    Fehler(QStringLiteral("Stringlist nicht zugeordenet"));
    return false;
  }
  Zuruecksetzen();
  bool eineGefunden = false;
  for (const QString& datei : *aSL) {
    if (!QFileInfo(datei).isFile())
      continue;
    eineGefunden = true;
    // Worked out anew for each file, since the files of a list may lie in different folders; the
    // last existing file's value remains. DruckeStringList sets the path again from its own
    // argument.
    FBriefpapierpfad = BriefpapierPfad(base::Dateipfad(datei));
    Vorscannen(datei);
  }
  return eineGefunden;
}

bool TqlxTXTVorlage::DruckeStringList(const QStringList* aSL, const QString& aBriefpapierpfad) {
  if (!aSL) {
    Fehler(QStringLiteral("Stringlist nicht zugeordenet"));
    return false;
  }
  FBriefpapierpfad = BriefpapierPfad(base::MitBackslash(aBriefpapierpfad));
  fSLKopf.clear();
  fSLFuss.clear();
  m_kopfRahmen.reset();
  m_fussRahmen.reset();
  for (const QString& datei : *aSL) {
    if (QFileInfo(datei).isFile())
      VorlageDrucken(datei);
    if (BaseReport && BaseReport->aborted())
      break;
  }
  return true;
}

bool TqlxTXTVorlage::DruckKopf() {
  if (BaseReport)
    BaseReport->println(fKopfzeile);
  // False without a page writer as well as after an abort, so the result tells whether printing
  // can go on.
  return BaseReport && !BaseReport->aborted();
}

bool TqlxTXTVorlage::DruckFuss() {
  if (BaseReport)
    BaseReport->println(fFusszeile);
  return BaseReport && !BaseReport->aborted();
}

// --- one template --------------------------------------------------------------------------

void TqlxTXTVorlage::VorlageDrucken(const QString& datei) {
  VorlageBeginn();
  // The end step runs on every way out: a reader failure must not leave the engine's handlers
  // in the page writer or open conditions for the next template.
  struct Ende {
    TqlxTXTVorlage* self;
    // Set only once Execute has returned. If it throws, VorlageEnde still restores the handlers
    // and clears the conditions but leaves out AfterPrint.
    bool normal = false;
    ~Ende() { self->VorlageEnde(normal); }
  } ende{this};
  m_vorlageDatei = datei;
  Vorlage = datei;
  Execute();
  ende.normal = true;
}

void TqlxTXTVorlage::VorlageBeginn() {
  m_begin = Schleife();
  m_detail = Schleife();
  m_replicateAktiv = false;
  m_minHoeheAktiv = false;
  fWordWrap = true;
  fGrafikEin = true;
  fTabsOn = false;
  m_listenkopfPos = -1;
  m_listenkopfAktiv = false;
  m_listenkopfRueck = -1;
  m_detailkopfPos = -1;
  m_textRahmenAktiv = false;
  fTeilen_i = 1;
  m_bulletRand = 0;
  PDFAnhaenge.clear();
  m_ifStack.clear();
  // The flag keeps a second call from saving this object's own handlers as the old ones, which
  // would make them impossible to remove later.
  if (BaseReport && !m_handlerErsetzt) {
    m_alterNeueSeite = BaseReport->newPageHandler();
    m_alterFuss = BaseReport->printFooterHandler();
    BaseReport->setNewPageHandler([this] { NeueSeiteHandler(); });
    BaseReport->setPrintFooterHandler([this] { FussHandler(); });
    m_handlerErsetzt = true;
  }
  // Comes last so that the callback can change the defaults set above.
  if (BeforePrint)
    BeforePrint(*this);
}

void TqlxTXTVorlage::VorlageEnde(bool normal) {
  if (m_handlerErsetzt && BaseReport) {
    BaseReport->setNewPageHandler(m_alterNeueSeite);
    BaseReport->setPrintFooterHandler(m_alterFuss);
  }
  m_handlerErsetzt = false;
  m_alterNeueSeite = nullptr;
  m_alterFuss = nullptr;
  // An .IF left open at the end of a template would otherwise keep the next one muted.
  m_ifStack.clear();
  setUeberspringen(false);
  if (normal && AfterPrint)
    AfterPrint(*this);
}

// --- evaluation ----------------------------------------------------------------------------

bool TqlxTXTVorlage::RunDrucktEtwas(const QString& text) const {
  // Lines of a header or footer definition are only collected at this point, so they must not turn
  // an owed page break into a real page.
  if (fKopfActive || fFussActive)
    return false;
  if (text.startsWith(m_punkt)) {
    const QString u = base::TrimGross(text);
    return !u.startsWith(QLatin1String(".IF(")) && !u.startsWith(QLatin1String(".ENDIF")) &&
           !u.startsWith(QLatin1String(".EXIT_IF(")) && !u.startsWith(QString(m_punkt) + m_punkt) &&
           !isSeitenwechselBefehl(u);
  }
  return !Ueberspringen();
}

// Returns the index just behind the command name, or -1: for ".INPUT_ORT" and "INPUT_" that is 7.
// The comparison is case-sensitive, so u must already be in upper case.
qsizetype TqlxTXTVorlage::NachBefehlsname(const QString& u, QLatin1StringView name) const {
  if (u.isEmpty() || u.front() != m_punkt || !QStringView(u).sliced(1).startsWith(name))
    return -1;
  return 1 + name.size();
}

bool TqlxTXTVorlage::IstBefehlOhneArgument(const QString& u, QLatin1StringView name) const {
  const qsizetype k = NachBefehlsname(u, name);
  // The name must be followed by a separator, so callers append ';' to cover a command at the end
  // of the line. In ".PA;" index 3 holds ';' and matches; in ".PAWENN=3;" it holds 'W' and does
  // not.
  return k >= 0 && k < u.size() && QStringLiteral("\r\n ,;").indexOf(u.at(k)) >= 0;
}

bool TqlxTXTVorlage::isSeitenwechselBefehl(const QString& zeile) const {
  const QString u = base::TrimGross(zeile) + QLatin1Char(';');
  if (IstBefehlOhneArgument(u, QLatin1StringView("PA")))
    return true;
  for (const char* name : {"PAWENN=", "CP=", "LINESLEFT="})
    if (NachBefehlsname(u, QLatin1StringView(name)) >= 0)
      return true;
  return false;
}

namespace {
// Replaced values stand in a line as characters of the private use area until the line's layout
// is decided: template files are single-byte text, so these never come from a template.
constexpr char16_t ErsteMarke = 0xE000;
// The range from 0xE000 to 0xF8FF gives 6400 markers, numbered by position in m_werte.
constexpr char16_t LetzteMarke = 0xF8FF;
} // namespace

// Equal values share a marker. The first distinct value of a line becomes 0xE000, the third
// 0xE002, and WerteEinsetzen subtracts 0xE000 to find the text again.
QString TqlxTXTVorlage::WertMarke(const QString& wert) {
  auto it = m_wertIndex.constFind(wert);
  if (it != m_wertIndex.cend())
    return QString(QChar(char16_t(ErsteMarke + it.value())));
  if (m_werte.size() > LetzteMarke - ErsteMarke)
    return wert;  // more distinct values than markers in one line: the rest go in as they are
  m_wertIndex.insert(wert, int(m_werte.size()));
  m_werte << wert;
  return QString(QChar(char16_t(ErsteMarke + m_werte.size() - 1)));
}

// Needs a page writer, which Auswertung has checked. The built-in names and input fields are
// replaced first, so OnVariable is asked only about what remains, and not at all while text is
// being skipped.
QString TqlxTXTVorlage::VariablenErsetzen(QString r) {
  // Every value goes in as a marker: column separators, the command character, variable
  // characters and backslashes in a value are data and must neither change the layout nor be
  // read as names (WerteEinsetzen puts the values in).
  m_werte.clear();
  m_wertIndex.clear();
  if (!r.contains(Variablenzeichen))
    return r;
  const QString v(Variablenzeichen);
  auto ersetze = [&](const QString& name, const QString& wert) {
    const QString muster = v + name + v;
    if (r.contains(muster))
      r.replace(muster, WertMarke(wert));
  };
  PageWriter& rp = *BaseReport;
  ersetze(QStringLiteral("DETAILLFDNR"), QString::number(DetailLfdNr));
  ersetze(QStringLiteral("LFDNR"), QString::number(LfdNr));
  if (r.contains(v + QStringLiteral("SYSTEMDATUM") + v))
    ersetze(QStringLiteral("SYSTEMDATUM"), base::DateToStr(base::Systemdatum()));
  if (r.contains(v + QStringLiteral("DRUCKDATUM") + v))
    ersetze(QStringLiteral("DRUCKDATUM"), base::DateToStr(std::floor(base::Jetzt())));
  if (r.contains(v + QStringLiteral("DRUCKZEIT") + v))
    ersetze(QStringLiteral("DRUCKZEIT"), base::FormatDateTime(base::FormatSettings().LongTimeFormat, base::Jetzt()));
  ersetze(QStringLiteral("SNR"), QString::number(rp.currentPage()));
  // The whole "&INPUT_name&" is replaced, so no "&value&" is left over for OnVariable.
  for (const TInputFeld& feld : InputFelder(fSLInput))
    ersetze(QStringLiteral("INPUT_") + feld.name, feld.wert);

  if (Ueberspringen() || !OnVariable || !r.contains(Variablenzeichen))
    return r;
  // The names between pairs of variable characters, left to right, in one pass; a name is asked
  // once per line, and a name that stands several times gets the same value everywhere.
  QHash<QString, QString> beantwortet;
  QString aus;
  qsizetype von = 0;
  for (;;) {
    const qsizetype a = r.indexOf(Variablenzeichen, von);
    const qsizetype b = a < 0 ? -1 : r.indexOf(Variablenzeichen, a + 1);
    if (b < 0)
      break;
    const QString name = r.mid(a + 1, b - a - 1);
    // Two variable characters in a row enclose no name; both are copied as they stand and the
    // search goes on behind them.
    if (name.isEmpty()) {
      aus += QStringView(r).mid(von, b + 1 - von);
      von = b + 1;
      continue;
    }
    auto it = beantwortet.constFind(name);
    if (it == beantwortet.cend()) {
      QString wert;  // every call starts empty: an unanswered name prints nothing
      OnVariable(*this, name, wert);
      it = beantwortet.insert(name, wert);
    }
    aus += QStringView(r).mid(von, a - von);
    aus += WertMarke(it.value());
    von = b + 1;
  }
  // Takes over the rest of the line, including a single variable character without a partner.
  aus += QStringView(r).mid(von);
  return aus;
}

QString TqlxTXTVorlage::WerteEinsetzen(const QString& r) const {
  // Without values the line goes back untouched. Otherwise one pass exchanges each marker for its
  // text, and inserted values are not scanned again.
  if (m_werte.isEmpty())
    return r;
  QString aus;
  aus.reserve(r.size());
  for (QChar c : r) {
    const char16_t u = c.unicode();
    if (u >= ErsteMarke && u < ErsteMarke + m_werte.size())
      aus += m_werte.at(u - ErsteMarke);
    else
      aus += c;
  }
  return aus;
}

QString TqlxTXTVorlage::Auswertung(const QString& Druckstring) {
  if (Druckstring.isEmpty() || !BaseReport)
    return {};
  QString r = Druckstring;
  const QString punkt(m_punkt);
  if (fKopfActive || fFussActive) {
    const QString ende = punkt + (fKopfActive ? QStringLiteral("ENDKOPF") : QStringLiteral("ENDFUSS"));
    // Until the end command arrives, lines are stored unevaluated. Their variables are therefore
    // worked out on each printing, which lets a page number in the header change from page to
    // page.
    if (r.startsWith(ende, Qt::CaseInsensitive)) {
      if (fKopfActive) {
        // The flag has to fall before the block is printed: BlockDrucken sends its lines through
        // Auswertung, which would otherwise collect them again instead of returning text.
        fKopfActive = false;
        KopfBlockDrucken();
      } else {
        fFussActive = false;
        FussBlockDrucken();
      }
    } else {
      (fKopfActive ? fSLKopf : fSLFuss) << r;
    }
    return {};
  }
  r = VariablenErsetzen(r);
  // Whether a line is a command is decided by the template's own text; the values are the
  // command's arguments.
  if (r.startsWith(m_punkt)) {
    // Commands are handled ahead of the skip test below, so the command that closes a skipped
    // block is still reached.
    const QString befehl = VorPass(WerteEinsetzen(r), false);
    return befehl.isEmpty() ? QString() : Befehl(befehl);
  }
  // Columns are split while values are still markers, so a separator or blanks inside a value do
  // not affect the layout.
  if (fTabsOn)
    r = Spaltenzeile(r);
  r = WerteEinsetzen(r);
  if (Ueberspringen())
    return {};
  return r;
}

// Turns separators into tabs and drops the blanks around them. With ';' as separator, " Menge ;
// Preis" becomes "Menge", tab, "Preis". Blanks within a column stay, as do blanks at the end of
// the line, and an empty column leaves two tabs in a row.
QString TqlxTXTVorlage::Spaltenzeile(const QString& r) const {
  QString aus;
  // True once the current column holds a character other than a blank; until then blanks are
  // dropped.
  bool genommen = false;
  for (QChar c : r) {
    if (c == Spaltentrenner) {
      while (!aus.isEmpty() && aus.back() == QLatin1Char(' '))
        aus.chop(1);
      aus += QLatin1Char('\t');
      genommen = false;
    } else if (c == QLatin1Char(' ')) {
      if (genommen)
        aus += c;
    } else {
      aus += c;
      genommen = true;
    }
  }
  return aus;
}

void TqlxTXTVorlage::ZeilenEnde() {
  // A value other than 0 is the left margin to return to when a bullet paragraph ends. Clearing it
  // makes the restoration happen once.
  if (m_bulletRand != 0 && BaseReport) {
    BaseReport->setLeftMargin(m_bulletRand);
    BaseReport->setX(m_bulletRand);
    m_bulletRand = 0;
  }
}

// --- header, footer, page handlers ---------------------------------------------------------

TqlxTXTVorlage::Schrift TqlxTXTVorlage::BlockSchrift(const PageWriter& rp) {
  return Schrift{rp.fontName(), rp.fontSize(), rp.bold(),       rp.italic(),
                 rp.underline(), rp.superscript(), rp.subscript(), rp.fontColor()};
}

void TqlxTXTVorlage::KopfBlockDrucken() {
  if (!fSLKopf.isEmpty() && m_kopfRahmen)
    BlockDrucken(fSLKopf, *m_kopfRahmen, true);
}

void TqlxTXTVorlage::FussBlockDrucken() {
  if (!fSLFuss.isEmpty() && m_fussRahmen)
    BlockDrucken(fSLFuss, *m_fussRahmen, false);
}

// Points the writer at the block's frame, prints the lines there in the font kept with the frame,
// then sets the section to the body area. The lines come as a copy, so changes to the stored
// header or footer list during printing do not disturb the loop.
void TqlxTXTVorlage::BlockDrucken(QStringList zeilen, const Rahmen& rahmen, bool kopf) {
  // Printing a block can itself lead to a new page; NeueSeiteHandler and this test use the same
  // flag to keep that from starting another block.
  if (m_blockDruck)
    return;
  PageWriter& rp = *BaseReport;
  m_blockDruck = true;
  // The margins before the block: the body's defaults where a header or footer is missing.
  const double randLinks = m_kopfRahmen ? m_kopfRahmen->links : rp.leftMargin();
  const double randRechts = m_kopfRahmen ? m_kopfRahmen->rechts : rp.rightMargin();
  const double randOben = m_kopfRahmen ? m_kopfRahmen->unten + fKopfFussAbstand : rp.topMargin();
  const double randUnten = m_fussRahmen ? m_fussRahmen->oben + fKopfFussAbstand : rp.bottomMargin();
  rp.setSectionLeft(rahmen.links);
  rp.setSectionRight(rp.pageWidth() - rahmen.rechts);
  rp.setSectionTop(kopf ? rahmen.oben : rp.pageHeight() - rahmen.oben);
  rp.setSectionBottom(kopf ? rahmen.unten : rp.pageHeight() - rahmen.unten);
  rp.gotoHeader();
  rp.pushFont();
  rp.pushTabs();
  const Schrift& schrift = rahmen.schrift;
  rp.setFontName(schrift.name);
  rp.setFontSize(schrift.groesse);
  rp.setBold(schrift.fett);
  rp.setItalic(schrift.kursiv);
  rp.setUnderline(schrift.unterstrichen);
  rp.setSuperscript(schrift.hoch);
  rp.setSubscript(schrift.tief);
  rp.setFontColor(schrift.farbe);
  rp.setLeftMargin(rp.sectionLeft());
  rp.setTopMargin(rp.sectionTop());
  // The block may print while a body line is being evaluated (a host that prints a table from a
  // variable): that line's values stay.
  const QStringList werte = m_werte;
  const QHash<QString, int> wertIndex = m_wertIndex;
  try {
    for (const QString& zeile : zeilen)
      rp.print(Auswertung(zeile));
  } catch (...) {
    // Left set, the flag would suppress headers and footers on all later pages.
    m_blockDruck = false;
    m_werte = werte;
    m_wertIndex = wertIndex;
    throw;
  }
  m_werte = werte;
  m_wertIndex = wertIndex;
  // From here the section describes the body, so the gotoHeader that follows works on the body
  // area and no longer on the block.
  rp.setSectionLeft(randLinks);
  rp.setSectionRight(rp.pageWidth() - randRechts);
  rp.setSectionTop(randOben);
  rp.setSectionBottom(rp.pageHeight() - randUnten);
  rp.setLeftMargin(randLinks);
  rp.setTopMargin(randOben);
  rp.gotoHeader();
  rp.popFont();
  rp.popTabs();
  m_blockDruck = false;
}

void TqlxTXTVorlage::NeueSeiteHandler() {
  if (m_blockDruck)
    return;
  // The list header is repeated unless reading stands where the last repetition returned to: a
  // header taller than the page would otherwise open pages without end.
  if (m_listenkopfPos >= 0 && !m_listenkopfAktiv && FortsetzungsPos() != m_listenkopfRueck) {
    // The resume position must be taken before the jump, because setAuswertungPos moves the
    // reader. The active flag keeps a page break during the repeated list header from jumping back
    // again.
    m_listenkopfRueck = FortsetzungsPos();
    setAuswertungPos(m_listenkopfPos);
    m_listenkopfAktiv = true;
  }
  FussBlockDrucken();
  KopfBlockDrucken();
  // After the blocks, which move the current line: the part of an open text frame on the new page
  // starts where the body starts.
  if (m_textRahmenAktiv)
    m_textRahmenOben = BaseReport->lineTop();
}

void TqlxTXTVorlage::FussHandler() {
  // Closes the part of an open text frame that belongs to the page now ending, from its stored top
  // down to the current line. The clear brush leaves the text inside visible.
  if (m_textRahmenAktiv && !Ueberspringen() && fGrafikEin) {
    PageWriter& rp = *BaseReport;
    const BrushSpec alt = rp.brush();
    rp.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
    rp.rectangle(m_textRahmenLinks, m_textRahmenOben, m_textRahmenRechts, rp.lineTop());
    rp.setBrush(alt);
  }
}

// --- four on one ---------------------------------------------------------------------------

void TqlxTXTVorlage::ViertelBerechnen() {
  if (!BaseReport)
    return;
  const PageWriter& rp = *BaseReport;
  m_vx[0] = rp.leftWaste();
  m_vx[1] = (rp.pageWidth() - rp.rightWaste()) / 2;
  m_vx[2] = rp.pageWidth() - rp.rightWaste();
  m_vy[0] = rp.topWaste();
  m_vy[1] = (rp.pageHeight() - rp.bottomWaste()) / 2;
  m_vy[2] = rp.pageHeight() - rp.bottomWaste();
}

void TqlxTXTVorlage::ViertelRahmenZeichnen() {
  PageWriter& rp = *BaseReport;
  const BrushSpec alt = rp.brush();
  rp.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      rp.rectangle(m_vx[i], m_vy[j], m_vx[i + 1], m_vy[j + 1]);
  rp.setBrush(alt);
}

void TqlxTXTVorlage::ViertelWaehlen(int n) {
  if (!m_vierAufEins || !BaseReport)
    return;
  PageWriter& rp = *BaseReport;
  // Copies fill the sheet column by column: 1 top left, 2 bottom left, 3 top right, 4 (remainder
  // 0) bottom right. Number 0 counts as the first copy.
  const int q = n == 0 ? 1 : n % 4;
  // The fifth copy gives 5 % 4 = 1 and opens a new sheet. The break is made at once, not left
  // owed, because the frames and the section set below must belong to the new page.
  if (q == 1 && n > 1) {
    SeitenwechselVormerken();
    OffenenSeitenwechselAusfuehren();
    ViertelRahmenZeichnen();
  }
  const int spalte = q == 3 || q == 0 ? 1 : 0;
  const int zeile = q == 2 || q == 0 ? 1 : 0;
  // The inner margins are held in the order left, right, top, bottom.
  rp.setSectionLeft(m_vx[spalte] + m_vrand[0]);
  rp.setSectionRight(m_vx[spalte + 1] - m_vrand[1]);
  rp.setSectionTop(m_vy[zeile] + m_vrand[2]);
  rp.setSectionBottom(m_vy[zeile + 1] - m_vrand[3]);
  rp.setX(rp.sectionLeft());
  rp.setLineTop(rp.sectionTop());
  rp.crlf();
  rp.adjustLine();
}

// --- pre-pass ------------------------------------------------------------------------------

QString TqlxTXTVorlage::VorPass(const QString& zeile, bool sammeln) {
  const QString t = base::TrimGross(zeile);
  if (const qsizetype input = NachBefehlsname(t, QLatin1StringView("INPUT_")); input >= 0) {
    if (sammeln)
      fSLInput << base::TrimAll(zeile).mid(input);
    return {};
  }
  const QString u = t + QLatin1Char(';');
  const bool quer = IstBefehlOhneArgument(u, QLatin1StringView("QUERFORMAT"));
  if (quer || IstBefehlOhneArgument(u, QLatin1StringView("HOCHFORMAT"))) {
    const Orientation o = quer ? Orientation::Landscape : Orientation::Portrait;
    if (sammeln) {
      // In the scan only the first orientation command of the job counts; later ones take effect
      // while printing.
      if (m_orientierungen++ == 0) {
        m_orientierung = o;
        if (BaseReport)
          BaseReport->setOrientation(o);
      }
    } else if (BaseReport && BaseReport->orientation() != o) {
      BaseReport->setOrientation(o);
      // Content already on the page keeps its orientation, so the change asks for a new page. On
      // the first line none is needed.
      if (BaseReport->lineNum() > 1)
        SeitenwechselVormerken();
    }
    return {};
  }
  if (IstBefehlOhneArgument(u, QLatin1StringView("4XA6AUFA4"))) {
    m_vierAufEins = true;
    ViertelBerechnen();
    if (!sammeln && BaseReport) {
      ViertelRahmenZeichnen();
      ViertelWaehlen(LfdNr);
    }
    return {};
  }
  return base::UpperCase(zeile);
}

// Appends to the list without clearing it. The names come without the command character, which can
// be changed through setPunktbefehl.
void TqlxTXTVorlage::PunktBefehleInStringlistEintragen(QStringList& aSL) {
  static const char* const namen[] = {
      "POSX", "POSY", "POSXY", "POSXYB", "POSXB", "4XA6AUFA4", "POSYMITTIG", "BEGIN", "END", "QUERFORMAT",
      "HOCHFORMAT", "RAND", "RR", "RL", "RO", "RU", "MAXRAHMEN", "KOPF", "FUSS", "ENDKOPF", "ENDFUSS", "RAHMEN",
      "PUSHX", "POPX", "PUSHY", "POPY", "PUSHXY", "POPXY", "PUSHXYB", "POPXYB", "PUSHXB", "POPXB", "PUSHFONT",
      "POPFONT", "AL", "CRLF", "TAB", "BULLET", "ENDBULLET", "FONT", "IF", "ENDIF", "LISTENKOPF", "ENDLISTENKOPF",
      "TABCUT", "PA", "PAWENN", "CP", "LINESLEFT", "HALBIEREN", "DRITTELN", "VIERTELN", "HR", "STRICH",
      "STRICHTEXTSTRICH", "DSTRICH", "GRID", "WW", "GRAFIK", "NEUESEITEBEIGERADERSEITENZAHL",
      "NEUESEITEBEIUNGERADERSEITENZAHL", "FINISHTABBOX", "DETAILKOPF", "ENDDETAILKOPF", "DETAIL", "ENDDETAIL",
      "REPLICATE", "ENDREPLICATE", "BEGINTEXTRAHMEN", "ENDTEXTRAHMEN", "RECTANGLE", "LINE", "BMP", "INPUT", "HOME",
      "PROJEKT", "VORLAGE", "PDFANHANG", "KREUZWENN"};
  for (const char* name : namen)
    aSL << QString::fromLatin1(name);
}

} // namespace quendrel::documents
