#pragma once

// Field texts of addresses and document heads for the rest of the program (above all the print
// templates), with a cache of the last loaded row of each kind, and three bulk operations: the
// customers of all documents into a key combo, deleting unused articles, and emptying the
// database of its business data.
//
// Tdmget works on its own transaction and query on the main connection. Each load copies the row
// into a memory table and ends its read transaction, so nothing stays open between calls. The
// customer, operator and document head are kept until another ID is asked for, the own firm until
// qlxRefresh (which also forgets customer and operator) even when its row changes meanwhile;
// qlxTrennen and ZapZap forget every row. Field texts come from TdmGet_DT (dm_Get_DT.h).

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace quendrel::base {
class FbConnection;
class IKeyComboBox;
} // namespace quendrel::base

namespace quendrel::app_data {

// The letter address that DruckAnschrift hands to the address-print dialog.
struct TDruckAnschriftZeilen {
  QString AN1;
  QString AN2;
  QString AN3;
  QString STR;
  QString PLZ;
  QString ORT;
};

// The address-print dialog as the data module reaches it: shows the address, true after OK. The
// window layer installs it (the module itself opens no window); an empty function removes it.
using TDruckAnschriftDialog = std::function<bool(const TDruckAnschriftZeilen&)>;
void SetDruckAnschriftDialog(TDruckAnschriftDialog dialog);

class Tdmget : public QObject {
  Q_OBJECT
public:
  explicit Tdmget(base::FbConnection* db, QObject* parent = nullptr);
  ~Tdmget() override;

  // A field of the own firm's address (the highest ID of ART 0), through TdmGet_DT::AdrFBN.
  QString StammFBN(const QString& Feld, bool aMitFehlerText = false, const QString& Variablenname = QString());
  QString StammKurz();
  // A field of the address aKunde_ID (also a supplier's), through TdmGet_DT::AdrFBN; the row
  // carries KUNDESEIT, the date of the address's first document.
  QString KundeFBN(int aKunde_ID, const QString& Feld, bool aMitFehlerText = false,
                   const QString& Variablenname = QString());
  QString KundeKurz(int aKunde_ID);
  QString BearbeiterFBN(int aBearb_ID, const QString& Feld, bool aMitFehlerText = false,
                        const QString& Variablenname = QString());
  QString BearbKurz(int aBearb_ID);
  // A field of the document head aRech_ID, read anew; "EMAIL_SUBJECT" and "EMAIL_BODYTEXT" are
  // built here.
  QString RechnungFBN(int aRech_ID, const QString& Feld, bool aMitFehlerText = false,
                      const QString& Variablenname = QString());

  // The letter address of aAdr_ID (AN1, AN2, AN3, STR, PLZ, ORT) in the address-print dialog;
  // the dialog's answer. False for the ID 0 and while no dialog is installed.
  bool DruckAnschrift(int aAdr_ID);

  // The customers that have documents, with a first entry "Alle Kunden" (key 0).
  void RechnungsKundenToKeyComboboxA(base::IKeyComboBox& cb);
  // Refills the box: key 0 with aErsterEintrag, then one entry per customer that has documents
  // (key ADR_ID, text KURZ, by KURZ). A chosen customer other than 0 that is still listed stays
  // chosen ; otherwise the first entry is chosen. Neither fires the
  // box's change event.
  void RechnungsKundenToKeyComboboxX(base::IKeyComboBox& cb, const QString& aErsterEintrag);

  // Deletes every article no position refers to and commits; true. A database error rolls the
  // deletion back and passes through.
  bool LoescheUnbenutzteArtikel();
  // Deletes documents, articles and every address but the own firm and operators, and commits;
  // true. Any error rolls everything back, is shown in the database error box and gives false.
  // Settings, templates, customer groups and the log book stay.
  bool ZapZap();

  // Forgets the cached own firm, customer and operator (after every commit of the address dialog).
  void qlxRefresh();
  // Rolls the transaction back (before the database is disconnected) and forgets every cached row.
  void qlxTrennen();

private:
  // Loads the rows of `sql` (with `params` bound) through `dt` into the cache `mt`, in a read
  // that ends its transaction; the cache keeps the columns and values.
  void laden(base::FbDataSet& dt, base::TkqvMemTable& mt, const QString& sql,
             const std::vector<std::pair<QString, QVariant>>& params);
  // The address with KUNDESEIT, the date of its first document.
  void AdresseLaden(base::FbDataSet& dt, base::TkqvMemTable& mt, int aID);
  // Makes sure `mt` holds address aID (loading it when closed or holding another ID).
  void AdresseSicherstellen(base::FbDataSet& dt, base::TkqvMemTable& mt, int& geladeneID, int aID);
  void alleVergessen();

  base::FbTransaction m_tr;
  base::FbQuery m_qu;
  // Loaders: each read ends its transaction, which closes them.
  base::FbDataSet dt_Rechnung;
  base::FbDataSet dt_Stamm;
  base::FbDataSet dt_Kunde;
  base::FbDataSet dt_Bearbeiter;
  // The cached rows (open while cached) and the IDs they were loaded for.
  base::TkqvMemTable mt_Rechnung;
  base::TkqvMemTable mt_Stamm;
  base::TkqvMemTable mt_Kunde;
  base::TkqvMemTable mt_Bearbeiter;
  int m_kundeID = 0;
  int m_bearbeiterID = 0;
};

// The module on the main connection, created on first use in the module registry.
Tdmget& dmget();
void Resetdmget();

} // namespace quendrel::app_data
