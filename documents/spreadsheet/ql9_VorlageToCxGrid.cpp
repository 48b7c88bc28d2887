/*
 * Turns the first completed record loop of a template project into a spreadsheet. Every non-blank
 * project line is resolved to a template file, and that file's lines go one by one either to the
 * command handler or, while a loop is open, to the collection of column names. The loop's end
 * command fetches the records from the host's callbacks and fills the grid, which is written after
 * the last template. The loop state lives in members and not per template, so a loop may begin in
 * one template and end in a later one.
 */
#include "documents/spreadsheet/ql9_VorlageToCxGrid.h"

#include "base/core/Exceptions.h"
#include "base/core/TextCase.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "base/text/TextDecoding.h"
#include "documents/templates/ql7_TXTVorlage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quendrel::documents {

namespace {

// The lines of a single-byte template or project file in code page 1252. Throws when the file
// cannot be read.
QStringList DateiZeilen(const QString& datei) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly))
    throw base::Exception(QStringLiteral("Die Datei\r") + datei + QStringLiteral("\rkann nicht gelesen werden."));
  QStringDecoder decoder("windows-1252");
  return base::SplitTextLines(decoder(f.readAll()));
}

} // namespace

TqlxVorlageToCxGrid::TqlxVorlageToCxGrid() = default;

TqlxVorlageToCxGrid::~TqlxVorlageToCxGrid() = default;

// Only the last suffix is exchanged and its dot is kept: "a.b.csv" loses three characters and
// becomes "a.b.xlsx", while "liste" without a suffix gets ".xlsx" appended.
QString TqlxVorlageToCxGrid::XLSXDateiname(const QString& aZiel) {
  const QFileInfo info(aZiel);
  if (info.suffix().isEmpty())
    return aZiel + QStringLiteral(".xlsx");
  return aZiel.left(aZiel.size() - info.suffix().size()) + QStringLiteral("xlsx");
}

bool TqlxVorlageToCxGrid::VorlageToXLS(const QString& aVorlage, const QString& aZiel, bool aOverwrite,
                                       bool aMitMeldung) {
  fListe.clear();
  fListenLFDNR = 0;
  fErsteListe = true;
  fSL_ListenZeilen.clear();
  fVorlage = aVorlage;
  fZiel = XLSXDateiname(aZiel);
  fMitMeldung = aMitMeldung;
  // Both refusals come before fXLS is replaced, so after one of them Form() still returns the grid
  // of the previous export.
  if (!base::DateiVorhanden(aVorlage, aMitMeldung))
    return false;
  if (QFileInfo::exists(fZiel) && !aOverwrite && !base::DateiUeberschreiben(fZiel))
    return false;
  fProjektpfad = base::Dateipfad(aVorlage);
  fBriefpapierpfad = base::UebergeordnetesVerzeichnis(aVorlage) + QStringLiteral("Briefpapier/");
  // A fresh grid per export: rows of an earlier export must not reappear.
  fXLS = std::make_unique<Tam_VorlageToCxGridForm>();

  for (const QString& zeile : DateiZeilen(aVorlage)) {
    if (base::isLeer(zeile))
      continue;
    VorlageLesen(VorlageDatei(base::TrimAll(zeile)));
  }

  const bool geschrieben = fXLS->ExportToXLS(fZiel);
  // The writer's own answer counts too: a file left from an earlier export is no success.
  const bool ergebnis = geschrieben && QFileInfo(fZiel).isFile();
  if (ergebnis && aMitMeldung)
    base::DateiErzeugtMeldung(fZiel);
  return ergebnis;
}

// With a handler its answer decides, and the two project folders are not searched; a name that is
// no file is only looked up once more without a folder. Without a handler the Briefpapier folder
// wins over the project folder when both hold the name.
QString TqlxVorlageToCxGrid::VorlageDatei(const QString& zeile) {
  QString datei;
  if (OnNextVorlage) {
    datei = zeile;
    OnNextVorlage(*this, datei);
    if (!QFileInfo(datei).isFile())
      datei = TqlxTXTVorlage::DateiOhneGrossKlein(QString(), datei);
  } else {
    datei = TqlxTXTVorlage::DateiOhneGrossKlein(fBriefpapierpfad, zeile);
    if (datei.isEmpty())
      datei = TqlxTXTVorlage::DateiOhneGrossKlein(fProjektpfad, zeile);
  }
  if (datei.isEmpty())
    throw base::Exception(QStringLiteral("Die Vorlage\r") + zeile + QStringLiteral("\rwurde nicht gefunden."));
  return datei;
}

void TqlxVorlageToCxGrid::VorlageLesen(const QString& datei) {
  for (const QString& zeile : DateiZeilen(datei)) {
    try {
      ZeileLesen(zeile);
    } catch (...) {
      // The box shows which template line failed. The exception then travels on to the caller of
      // VorlageToXLS, so no file is written from a half-read loop.
      base::InfoMeldung(zeile);
      throw;
    }
  }
}

void TqlxVorlageToCxGrid::ZeileLesen(const QString& zeile) {
  const QString getrimmt = base::TrimAll(zeile);
  if (getrimmt.startsWith(Input_Punktbefehl)) {
    Befehl(getrimmt);
    return;
  }
  if (fListe.isEmpty())
    return;
  // Each name between two variable characters becomes a column, once per line.
  QString rest = getrimmt;
  // Every pass removes two variable characters, so the loop ends; a single one left over is
  // ignored. "&A& x &B& &A&" gives A, the replace below drops the second "&A&", then B follows:
  // two columns. The same name on another line of the loop adds a further column.
  const QChar v = Variablenzeichen;
  for (;;) {
    const qsizetype anfang = rest.indexOf(v);
    const qsizetype ende = anfang < 0 ? -1 : rest.indexOf(v, anfang + 1);
    if (ende < 0)
      break;
    const QString name = rest.mid(anfang + 1, ende - anfang - 1);
    rest = rest.left(anfang) + rest.mid(ende + 1);
    if (name.isEmpty())
      continue;
    fSL_ListenZeilen << name;
    rest.replace(v + name + v, QString());
  }
}

void TqlxVorlageToCxGrid::Befehl(const QString& zeile) {
  // Commands are matched in upper case, but the loop's name is cut from the original line:
  // ".begin=&Rex&" passes "Rex" to OnNextRecord.
  const QString gross = base::UpperCase(zeile);
  const QString punkt = base::UpperCase(QString(Input_Punktbefehl));
  const QString begin = punkt + QStringLiteral("BEGIN=");
  if (gross.startsWith(begin)) {
    fListe.clear();
    // After the first loop has ended, fListe stays empty here, so the lines and the end command of
    // later loops have no effect.
    if (fErsteListe) {
      // The loop's name is written enclosed in variable characters: ".BEGIN=&REX&".
      const QString argument = zeile.mid(begin.size());
      const qsizetype anfang = argument.indexOf(Variablenzeichen);
      const qsizetype ende = anfang < 0 ? -1 : argument.indexOf(Variablenzeichen, anfang + 1);
      if (ende > anfang)
        fListe = argument.mid(anfang + 1, ende - anfang - 1);
    }
    fSL_ListenZeilen.clear();
    return;
  }
  const QString end = punkt + QStringLiteral("END");
  // The character after the command must be a separator: ".END" and ".END;" close the loop,
  // ".ENDIF" does not. The size test comes first because at() needs an existing position.
  if (!fListe.isEmpty() && gross.startsWith(end) &&
      (gross.size() == end.size() || QStringLiteral(" ,;").contains(gross.at(end.size())))) {
    ListeExportieren();
    fListe.clear();
    fErsteListe = false;
  }
}

// Captions go to row 0, records to the rows from 1 on. Without OnNextRecord the sheet has captions
// only.
void TqlxVorlageToCxGrid::ListeExportieren() {
  for (int c = 0; c < fSL_ListenZeilen.size(); ++c)
    fXLS->WriteString(c, 0, fSL_ListenZeilen.at(c));
  if (!OnNextRecord)
    return;
  bool first = true;
  bool ende = false;
  while (!ende) {
    ende = false;
    // The record is requested before its variables, so OnVariable answers for the record just
    // selected. The counter is raised before use: the first record is number 1 and lands in row 1.
    OnNextRecord(*this, fListe, first, ende);
    first = false;
    ++fListenLFDNR;
    for (int c = 0; c < fSL_ListenZeilen.size(); ++c) {
      const QString& name = fSL_ListenZeilen.at(c);
      QString wert;
      // The running number is answered here and never reaches OnVariable. Without a handler a cell
      // shows its variable's name.
      if (base::isGleich(name, QStringLiteral("LFDNR")))
        wert = QString::number(fListenLFDNR);
      else if (OnVariable)
        OnVariable(*this, name, wert);
      else
        wert = name;
      fXLS->WriteString(c, fListenLFDNR, base::TrimAll(wert));
    }
  }
}

} // namespace quendrel::documents
