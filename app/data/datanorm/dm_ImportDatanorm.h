#pragma once

// The Datanorm import: reads a supplier's Datanorm files (article files "datanorm*" and
// "datpreis*" of a folder and its sub-folders, the discount file "DATANORM.RAB") and writes the
// articles into RE_ARTIKEL under the supplier's prefix.
//
// The run is one transaction: the supplier's articles are copied into the staging table
// RE_DATANORM_IMPORT (a global temporary table of the structure model) and set inactive there,
// every file is written into that table, and at the end one statement applies
// the rows that differ to RE_ARTIKEL before the commit. Any error (a malformed line, a price-unit
// code outside 0 to 3, a missing file, a database error, a cancel in the progress window) rolls
// the whole run back, so the catalogue is either fully updated or as it was. Files are read as streams with one line
// of look-ahead; memory does not grow with the file size. Before the run the connection asks for
// the engine's large page cache, which a kill during a large apply needs (docs/transactions.md).
//
// The import itself (Importieren) opens no dialog and reports through base::Progress(); only
// ImportDatanorm asks through the UI services (file dialog, warning, final box).

#include "base/core/Currency.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace quendrel::base {
class FbConnection;
}

namespace quendrel::app_data {

class TArtikelSchreiber;
class TTextVerweise;

class TdmImportDatanorm : public QObject {
  Q_OBJECT
public:
  // Loads the last file chosen from the INI file.
  explicit TdmImportDatanorm(base::FbConnection* db, QObject* parent = nullptr);
  // Saves the last file chosen.
  ~TdmImportDatanorm() override;

  // The import from the supplier list: checks the prefix, warns when another supplier's prefix
  // nests with it, asks for a file (proposed: aVerzeichnis/DATANORM.001 when the folder exists,
  // else the last file chosen), runs Importieren and shows the final box. Returns the number of
  // article-file lines read; 0 when stopped before the import. Errors of the import pass to the
  // caller after the run has been rolled back.
  int ImportDatanorm(const QString& aVorsilbe, const QString& aVerzeichnis);

  // The import of the Datanorm files beside aDatei for the prefix aVorsilbe, without a dialog.
  // Returns the number of article-file lines read (headers and blank lines not counted). Throws
  // EDatanormFehler for a malformed line or a file that is no Datanorm file of version 4,
  // Exception for a missing file, for files without a single article record and (German, with
  // the engine's text) for a database error, EAbort when cancelled in the progress window;
  // nothing of the run is kept then.
  //
  // A long text ("T;N") belongs to the articles that name its key as their text key (field 12 of
  // "A;N"), whatever the order of the records; a text whose key no article names is the text of
  // the article with that number, if there is one, and is passed over otherwise.
  int Importieren(const QString& aVorsilbe, const QString& aDatei);
  // The long texts of the last run that no article took.
  int UebergangeneTexte() const { return m_ohneArtikel; }

  // The article files of the folder of aDatei and its sub-folders: names starting with
  // "datanorm" or "datpreis" (without regard to case), ".RAB" and ".WRG" left out, sorted by full
  // name without regard to case.
  static QStringList ArtikelDateien(const QString& aDatei);

  // Other suppliers whose prefix nests with aVorsilbe (one starts with the other), as
  // "Kurzname (Vorsilbe)". Setting the articles of "AB" inactive also hits those of "ABC".
  QStringList VerschachtelteVorsilben(const QString& aVorsilbe);

  // The discount of a group in percent: the DNRAB of mrab's row for it, 0 when none.
  base::Currency Rabatt(const QString& aGruppe) const;

  void PARLaden();
  void PARSpeichern();
  const QString& LetzteDatanormDatei() const { return m_letzteDatanormDatei; }
  void SetLetzteDatanormDatei(const QString& aDatei) { m_letzteDatanormDatei = aDatei; }

  // The discount groups of the last import: DNWGR (text 4), DNRAB (currency, percent), DNFUER
  // (text 255).
  base::TkqvMemTable* mrab;

private:
  void RabatteLesen(const QString& aDatei);
  int DateiLesen(const QString& aDatei, TArtikelSchreiber& aSchreiber);
  // The second pass over a file: long texts that did not follow their article.
  void TexteZuordnen(const QString& aDatei, TArtikelSchreiber& aSchreiber);
  // The prefix and aNr, or EDatanormFehler when that is longer than the column.
  QString Artikelnummer(QStringView aNr, const QString& aDatei, int aZeilenNr, const QString& aZeile) const;
  static QString KeineArtikelsaetze(const QString& aVorsilbe, const QString& aDatei, const QStringList& aDateien);

  base::FbConnection* m_db;
  base::FbTransaction m_tr;
  QString m_vorsilbe;
  QString m_letzteDatanormDatei;
  // DNWGR -> DNRAB of mrab, the first row of a group counts.
  QHash<QString, base::Currency> m_rabatte;
  // What a run has met so far.
  std::unique_ptr<TTextVerweise> m_verweise;
  int m_artikelSaetze = 0;  // records of kind A, P and T
  int m_ohneArtikel = 0;    // long texts no article took
  bool m_texteOffen = false; // long texts apart from their article
  bool m_tSaetze = false;    // long texts at all
};

// The module on the main connection, created on first use.
TdmImportDatanorm& dmImportDatanorm();
// Frees the module (saving its settings); the next call creates a new one.
void ResetdmImportDatanorm();

} // namespace quendrel::app_data
