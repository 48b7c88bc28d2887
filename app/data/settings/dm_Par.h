#pragma once

// The settings store over RE_PAR (TdmPar: typed reads and writes, the backup-due test) and the
// cache of the settings every screen needs often (TdmFast, with a few quick lookups).
//
// Storage: one row per setting, NAME and WERT as text. Names match without regard to case; a
// new row keeps the caller's spelling of the name. Booleans are "J"/"N", integers decimal,
// dates with time "dd.mm.yyyy hh:nn:ss" (German, whatever the process locale); an empty text
// (blanks only) and a date of 0 or less are stored as NULL. Each write commits at once. Each read
// runs in a read-only transaction that ends with the read, so no transaction of a module stays
// open between calls and a setting committed by another workstation is seen at the next read.
//
// Both modules work on their own transaction and query on the connection they are given (the
// main connection). dmPar() and dmFast() create them on first use in the module registry; the
// Reset functions free them (program end, tests).
// Database errors pass through unchanged (EFbError); a value too long for its column throws
// Exception with a German message before anything is written.

#include "app/data/database/re_const.h"
#include "base/core/DateTime.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

namespace quendrel::base {
class FbConnection;
class FbDataSet;
class IKeyComboBox;
} // namespace quendrel::base

namespace quendrel::app_data {

// Settings rows on a caller's query, in a read scope on its transaction (names without regard
// to case). A missing row gives the default; a NULL value gives the empty text here and the
// default in the typed readers, as does a text that does not convert.
QString ParAlsString(base::FbQuery& qu, const QString& aName, const QString& aDefault);
// Decimal, optional sign, no blanks.
int ParAlsInt(base::FbQuery& qu, const QString& aName, int aDefault);
// J/JA/TRUE/WAHR and N/NEIN/FALSE/FALSCH after upper-casing.
bool ParAlsBoolean(base::FbQuery& qu, const QString& aName, bool aDefault);
// "dd.mm.yyyy hh:nn:ss" or a date alone.
base::TDateTime ParAlsDateTime(base::FbQuery& qu, const QString& aName, base::TDateTime aDefault);

// Longest NAME and WERT of RE_PAR, in characters.
constexpr int cParNameLaenge = 60;
constexpr int cParWertLaenge = 255;

// The one writer of a setting: checks the lengths of name and value (Exception with a German
// message before anything is written), then updates the row found by name (case ignored, as the
// readers find it) or inserts one with the caller's spelling and an ID from the generator
// "RE_PAR". Blanks only are stored as NULL. Runs in a scope on the query's transaction and leaves
// the commit to the caller (a failure leaves nothing of the write). The ID of the row written.
int ParSchreiben(base::FbQuery& qu, const QString& aName, const QString& aWert);

// Every row of RE_PAR as (NAME, WERT) in name order, read in a read scope on the query's
// transaction; a NULL value reads as the empty text.
QList<QPair<QString, QString>> ParZeilenLesen(base::FbQuery& qu);

// The data set of the dated parameters of one kind (RE_PARHIS): every row of kind aArt by its
// start date, a row deleted by its ID. Sets the SQL and the kind; the caller opens it.
void ParHisEinrichten(base::FbDataSet& dt, int aArt);

class TdmPar : public QObject {
  Q_OBJECT
public:
  explicit TdmPar(base::FbConnection* db, QObject* parent = nullptr);
  ~TdmPar() override;

  base::FbTransaction& tr() { return m_tr; }
  base::FbQuery& qu() { return m_qu; }

  // A missing row gives the default. A NULL value reads as the empty text for getString and as
  // the default for the typed readers, as does a text that does not convert.
  QString getString(const QString& aName, const QString& aDefault);
  int getInt(const QString& aName, int aDefault);
  bool getBoolean(const QString& aName, bool aDefault);
  base::TDateTime getDateTime(const QString& aName, base::TDateTime aDefault);

  // Write the value (ParSchreiben), commit, and return the ID of the row written.
  int setString(const QString& aName, const QString& aWert);
  int setInt(const QString& aName, int aWert);
  // Empty for 0 or less.
  int setDateTime(const QString& aName, base::TDateTime aWert);

  // "DATENSICHERUNG_GEWUENSCHT_AM" := program date with the current time of day.
  void setDatenSicherungGewuenscht();
  // A backup is due at close: the right to back up (1200) is granted, "DATENSICHERUNG_BEIM_BEENDEN"
  // is true and "DATENSICHERUNG_AM" is earlier than "DATENSICHERUNG_GEWUENSCHT_AM" (a missing date
  // counts as 0).
  bool isDatensicherungNotwendig();

  // Rolls the module's transaction back when one is active (before backup, restore or clearing
  // the database).
  void qlxTrennen();

private:
  base::FbTransaction m_tr;
  base::FbQuery m_qu;
};

class TdmFast : public QObject {
  Q_OBJECT
public:
  // Reads every cached value (qlxRefresh).
  explicit TdmFast(base::FbConnection* db, QObject* parent = nullptr);
  ~TdmFast() override;

  base::FbTransaction& tr() { return m_tr; }
  base::FbQuery& qu() { return m_qu; }

  // Reloads every cached value. Settings written in between are seen only after this.
  void qlxRefresh();
  void qlxTrennen();

  // The template import folder: the command-line value of "/Reportpfad=" (case kept), else
  // "DRUCKV_IMPORTPFAD" (default: the program's documents folder + "Druckvorlagen/").
  const QString& ImportPfadDruckvorlagen() const { return m_importPfadDruckvorlagen; }
  TARNummernModus ANummernModus() const { return m_aNummernModus; }
  TARNummernModus RNummernModus() const { return m_rNummernModus; }
  bool LeereARNummernErlaubt() const { return m_leereARNummernErlaubt; }
  const QString& StandardEinheit() const { return m_standardEinheit; }
  int StandardAnzahlDecimal() const { return m_standardAnzahlDecimal; }
  bool mitSkontoArbeiten() const { return m_mitSkontoArbeiten; }
  bool EKPAenderbar() const { return m_ekpAenderbar; }
  bool EKPreiseInArtikel() const { return m_ekPreiseInArtikel; }

  // The standard template of offers (1) or invoices (2); empty for any other kind.
  QString RechnungStandardDruckvorlage(int aArt) const;
  // "Angebot" / "Rechnung"; empty for any other kind.
  static QString RechnungArtBez(int aArt);
  // "das Angebot" / "die Rechnung"; empty for any other kind.
  static QString RechnungArtBezDerDieDas(int aArt);

  // ADRNR and KURZ of the address, trimmed and joined by one blank (either alone when the other
  // is empty); empty for an unknown ID.
  QString GetAdrNrKundeKurz(int aID);
  // "[nicht zugeordnet]" with key "0", then every customer by ADRNR: key ID, text as above.
  void KundenToKeyComboBox(base::IKeyComboBox* aCB);
  // "alle Lieferanten" with an empty key, then every supplier prefix, key and text alike.
  void LieferantenVorsibenToKeyComboBoxA(base::IKeyComboBox* aCB);

private:
  base::FbTransaction m_tr;
  base::FbQuery m_qu;

  QString m_importPfadDruckvorlagen;
  TARNummernModus m_aNummernModus = arn_X_JJJJ_0001;
  TARNummernModus m_rNummernModus = arn_X_JJJJ_0001;
  bool m_leereARNummernErlaubt = false;
  QString m_druckvAngebot;
  QString m_druckvRechnung;
  QString m_standardEinheit;
  int m_standardAnzahlDecimal = 2;
  bool m_mitSkontoArbeiten = false;
  bool m_ekpAenderbar = false;
  bool m_ekPreiseInArtikel = false;
};

// The modules on the main connection, created on first use.
TdmPar& dmPar();
TdmFast& dmFast();
// Free the modules; the next call of the accessor creates a new one.
void ResetdmPar();
void ResetdmFast();

} // namespace quendrel::app_data
