/*
 * Keeps one offer or invoice in two tables, the head in dt and the positions in mrex, and writes
 * both in one save. The tables are set up first; TBeleg then hooks into their beforePost signals,
 * so that IDs, stamps, numbers and sort keys are filled in whenever a row is posted. Position
 * loading reads the head given by fRech_ID, which KopfOeffnen does not set. A position ID of 0
 * means "not yet in the database" and decides between insert and update. Pruefen tests the input
 * beforehand; Speichern repeats the number test under the lock, since another workstation may have
 * saved in between.
 */
#include "app/data/rechnungen/BelegSpeichern.h"

#include "app/data/database/dm_Datenbank.h"
#include "app/data/forms/TextHilfen.h"

#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"
#include "base/db/ql7_fib.h"

#include <QDeadlineTimer>
#include <QThread>

#include <vector>

namespace quendrel::app_data {

using base::Currency;
using base::TField;

namespace {

const QString cRecId = QStringLiteral("RecId");

QString F(const char* name) { return QString::fromLatin1(name); }

// The duplicate-key errors count as lock errors because of the statement in BelegSperreSetzen:
// while the lock row does not exist yet, two workstations can both try to insert it, and the loser
// has to try again, not fail.
bool isSperrFehler(const base::EFbError& e) {
  return e.hasCode(isc_lock_conflict) || e.hasCode(isc_update_conflict) || e.hasCode(isc_deadlock) ||
         e.hasCode(isc_no_dup) || e.hasCode(base::fbcode::UniqueViolation) || e.hasCode(isc_lock_timeout);
}

// The values of every field of the current row (the edit buffer while editing).
std::vector<QVariant> Zeilenwerte(const base::TDataSet& ds) {
  std::vector<QVariant> werte;
  for (int i = 0; i < ds.FieldCount(); ++i)
    werte.push_back(ds.Fields(i)->Value());
  return werte;
}

} // namespace

void BelegKopfEinrichten(base::FbDataSet& dt) {
  dt.SelectSQL = QStringLiteral(
      "SELECT ID, ADR_ID, KURZ, DATUM, KOPFTEXT, FUSSTEXT, MWST, NETTO, BRUTTO, RECHNR, ERFASSTAM, ERFASSTVON, ART,"
      " BEZAHLT, LZRVON, LZRBIS, SKONTO1PROZENT, SKONTO1TAGE, BEZ FROM RE_RECHNUNG WHERE ID=:ID");
  dt.InsertSQL = QStringLiteral(
      "INSERT INTO RE_RECHNUNG (ID, ADR_ID, KURZ, DATUM, KOPFTEXT, FUSSTEXT, MWST, NETTO, BRUTTO, RECHNR, ERFASSTAM,"
      " ERFASSTVON, ART, BEZAHLT, LZRVON, LZRBIS, SKONTO1PROZENT, SKONTO1TAGE, BEZ) VALUES (:ID, :ADR_ID, :KURZ,"
      " :DATUM, :KOPFTEXT, :FUSSTEXT, :MWST, :NETTO, :BRUTTO, :RECHNR, :ERFASSTAM, :ERFASSTVON, :ART, :BEZAHLT,"
      " :LZRVON, :LZRBIS, :SKONTO1PROZENT, :SKONTO1TAGE, :BEZ)");
  // ID is missing from the SET list, so saving a head cannot change its key.
  dt.UpdateSQL = QStringLiteral(
      "UPDATE RE_RECHNUNG SET ADR_ID=:ADR_ID, KURZ=:KURZ, DATUM=:DATUM, KOPFTEXT=:KOPFTEXT, FUSSTEXT=:FUSSTEXT,"
      " MWST=:MWST, NETTO=:NETTO, BRUTTO=:BRUTTO, RECHNR=:RECHNR, ERFASSTAM=:ERFASSTAM, ERFASSTVON=:ERFASSTVON,"
      " ART=:ART, BEZAHLT=:BEZAHLT, LZRVON=:LZRVON, LZRBIS=:LZRBIS, SKONTO1PROZENT=:SKONTO1PROZENT,"
      " SKONTO1TAGE=:SKONTO1TAGE, BEZ=:BEZ WHERE ID=:OLD_ID");
  dt.DeleteSQL = QStringLiteral("DELETE FROM RE_RECHNUNG WHERE ID=:OLD_ID");
  dt.RefreshSQL.clear();
  dt.EmptyStrToNull = true;
}

void RexTabelleEinrichten(base::TkqvMemTable& mrex) {
  // Closing the table and clearing its fields first lets the function run again on a table already
  // set up, without adding the fields twice.
  mrex.Close();
  mrex.ClearFields();
  mrex.AddField(F("ID"), base::ftInteger);
  mrex.AddField(F("RECH_ID"), base::ftInteger);
  mrex.AddField(F("ARTIKEL_ID"), base::ftInteger);
  mrex.AddField(F("LOS"), base::ftInteger);
  mrex.AddField(F("POS"), base::ftInteger);
  mrex.AddField(F("ANZAHL"), base::ftBCD);
  mrex.AddField(F("EINHEIT"), base::ftWideString, 30);
  mrex.AddField(F("ARTNR"), base::ftString, 30);
  mrex.AddField(F("KURZ"), base::ftWideString, 60);
  // A display column without a counterpart in RE_REX: its text is built from KURZ and TEXT
  // whenever it is read, and PositionenSpeichern leaves it out.
  TField* text01 = mrex.AddField(F("Text_01"), base::ftWideString, 60);
  mrex.AddField(F("EVP"), base::ftBCD);
  mrex.AddField(F("FAKTOR"), base::ftBCD);
  mrex.AddField(F("NETTO"), base::ftBCD);
  mrex.AddField(F("TEXT"), base::ftMemo);
  mrex.AddField(F("ERFASSTVON"), base::ftInteger);
  mrex.AddField(F("ERFASSTAM"), base::ftDateTime);
  mrex.AddField(F("EEP"), base::ftBCD);
  // The 30 characters are exactly the three 10-digit parts of RexSortierung; a longer key needs a
  // wider field.
  mrex.AddField(F("Sortierung"), base::ftString, 30)->Visible = false;
  mrex.AddField(F("UPDATEAM"), base::ftDateTime)->Visible = false;
  mrex.AddField(cRecId, base::ftAutoInc)->Visible = false;
  mrex.OrderBy(F("Sortierung"), true, false);
  text01->OnGetText = [](const TField& f) {
    const base::TDataSet* ds = f.DataSet();
    // The one line of a position: KURZ, then the long text without a leading copy of KURZ.
    return VerbindenOhneAnfang(ds->FieldByName(F("KURZ"))->AsString(), ds->FieldByName(F("TEXT"))->AsString());
  };
}

QString RexSortierung(std::int64_t aLos, std::int64_t aPos, std::int64_t aRecId) {
  // Shifted by 2^31: negative values sort before positive ones and every key has 10 digits.
  auto teil = [](std::int64_t v) {
    // LOS 1, POS 2, RecId 5 give 2147483649, 2147483650 and 2147483653, joined without separators.
    // The largest 32-bit value becomes 4294967295, still 10 digits. RecId comes last, so it only
    // decides between rows of equal LOS and POS.
    return QStringLiteral("%1").arg(qulonglong(v + 2147483648LL), 10, 10, QLatin1Char('0'));
  };
  return teil(aLos) + teil(aPos) + teil(aRecId);
}

Currency BelegBrutto(Currency aNetto, Currency aMwst) {
  // The product of two amounts of 1/10000 is rounded to the nearest 1/10000 by operator*.
  return base::RundeCurrency(aNetto * (Currency::FromRaw(Currency::Scale) + aMwst));
}

void BelegSperreSetzen(base::FbQuery& qu, int aMaxSekunden) {
  // Every save updates this one row first; the row lock lasts until the saving transaction ends,
  // so a second workstation waits here (in its transaction's lock wait, or in this loop with a
  // no-wait transaction) and then sees the first one's committed numbers.
  const QDeadlineTimer frist(qint64(aMaxSekunden) * 1000);
  for (;;) {
    try {
      // What is written does not matter, only that the row is touched: that takes the row lock.
      // MATCHING (ID) also creates the row if it is absent, so no setup is needed.
      base::QuExec(qu, QStringLiteral("UPDATE OR INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (0, :NAME, NULL) MATCHING (ID)"),
                   {{"NAME", QStringLiteral("SPERRE_BELEGSPEICHERN")}});
      return;
    } catch (const base::EFbError& e) {
      // The deadline is looked at only after a failed attempt, so even 0 seconds give one try.
      // Errors that are not about locking leave at once, as waiting would not cure them.
      if (!isSperrFehler(e) || frist.hasExpired())
        throw;
    }
    QThread::msleep(20);
  }
}

int BelegKunde(base::FbQuery& qu, int aRech_ID) {
  base::FbReadScope lesen(base::QuTransaktion(qu));
  const std::int64_t kunde =
      base::QuGetInteger(qu, QStringLiteral("SELECT ADR_ID FROM RE_RECHNUNG WHERE ID=:ID"), {{"ID", aRech_ID}});
  qu.Close();
  return int(kunde);
}

TBeleg::TBeleg(base::FbDataSet& aDt, base::FbQuery& aQu, base::TkqvMemTable& aMrex, QObject* parent)
    : QObject(parent), dt(aDt), qu(aQu), mrex(aMrex) {
  // Both handlers also run for the posts made in this class, so code here that changes LOS or POS
  // need not update the sort key itself.
  connect(&mrex, &base::TDataSet::beforePost, this, [this] { mrexBeforePost(); });
  connect(&dt, &base::TDataSet::beforePost, this, [this] { dtBeforePost(); });
}

int TBeleg::KopfID() const {
  // A head just appended to an empty data set has no stored row yet, but it is being edited and
  // its ID counts.
  if (!dt.Active() || (dt.IsEmpty() && !dt.IsEditing()))
    return 0;
  TField* id = dt.FindField(F("ID"));
  return id && !id->IsNull() ? id->AsInteger() : 0;
}

bool TBeleg::KopfOeffnen(int aID) {
  dt.Close();
  dt.Transaction()->EnsureActive();
  dt.SetParam(F("ID"), aID);
  dt.Open();
  return !dt.IsEmpty();
}

// Leaves the head in insert state; nothing reaches the database before the post in Speichern. The
// ID is drawn now, so an abandoned head leaves a gap in the numbers.
void TBeleg::KopfNeu(int aArt) {
  dt.Append();
  dt.FieldByName(F("ID"))->SetAsInteger(Datenbank().NeueNummer(QStringLiteral("RE_ADRESSEN")));
  dt.FieldByName(F("DATUM"))->SetAsDateTime(base::Systemdatum());
  // Raw 1900 in units of 1/10000 is 0.19, the form BelegBrutto and Pruefen expect.
  dt.FieldByName(F("MWST"))->SetAsCurrency(Currency::FromRaw(1900));
  dt.FieldByName(F("SKONTO1PROZENT"))->SetAsCurrency(Currency());
  dt.FieldByName(F("SKONTO1TAGE"))->SetAsInteger(0);
  dt.FieldByName(F("ART"))->SetAsInteger(aArt);
}

void TBeleg::KopfKopieren(int aNeueArt) {
  // The values themselves, not their display texts: formatted fields would come back rounded.
  const std::vector<QVariant> werte = Zeilenwerte(dt);
  // The old values had to be read before this call, because Append makes the new, empty row the
  // current one.
  KopfNeu(aNeueArt);
  // Values that are not valid are skipped, so the defaults from KopfNeu stay there: a source
  // without a MWST yields a copy with 0.19.
  for (int i = 0; i < dt.FieldCount(); ++i)
    if (werte[size_t(i)].isValid())
      dt.Fields(i)->SetValue(werte[size_t(i)]);
  dt.FieldByName(F("ID"))->Clear();
  dt.FieldByName(F("ART"))->SetAsInteger(aNeueArt);
  dt.FieldByName(F("RECHNR"))->Clear();
  dt.FieldByName(F("DATUM"))->SetAsDateTime(base::Systemdatum());
  dt.FieldByName(F("BEZAHLT"))->SetAsCurrency(Currency());
  // The copy has no stored positions. PositionenAlsNeuLaden reads by fRech_ID, so it must run
  // before this reset, or the caller must set the source ID again.
  fRech_ID = 0;
}

// Runs on every post of the head, not just the first, so ERFASSTAM and ERFASSTVON describe the
// last save. Without a known user ERFASSTVON is cleared, as the previous user's ID would otherwise
// remain beside the new time.
void TBeleg::dtBeforePost() {
  TField* id = dt.FieldByName(F("ID"));
  if (id->IsNull() || id->AsInteger() == 0)
    id->SetAsInteger(Datenbank().NeueNummer(QStringLiteral("RE_ADRESSEN")));
  dt.FieldByName(F("ERFASSTAM"))->SetAsDateTime(base::HeuteUhrzeit());
  TField* von = dt.FieldByName(F("ERFASSTVON"));
  if (Datenbank().Bearbeiter_ID() != 0)
    von->SetAsInteger(Datenbank().Bearbeiter_ID());
  else
    von->Clear();
}

// The order matters: LOS is filled first because the next free POS is searched within that group,
// and the sort key comes last because it is made from both.
void TBeleg::mrexBeforePost() {
  TField* los = mrex.FieldByName(F("LOS"));
  TField* pos = mrex.FieldByName(F("POS"));
  const std::int64_t recId = mrex.FieldByName(cRecId)->AsLargeInt();
  if (los->IsNull())
    los->SetAsInteger(1);
  if (pos->IsNull()) {
    // The end of its group.
    const int iLos = los->Index(), iPos = pos->Index(), iRec = mrex.FieldByName(cRecId)->Index();
    // Starting at 0 gives the first position of a group the number 1. The row being posted is left
    // out of the search. Gaps are not filled: with POS 1, 2 and 5 present the new row gets 6.
    std::int64_t hoechste = 0;
    for (int r = 0; r < mrex.RecordCount(); ++r)
      if (mrex.ValueAt(r, iRec).toLongLong() != recId && mrex.ValueAt(r, iLos).toLongLong() == los->AsLargeInt())
        hoechste = std::max<std::int64_t>(hoechste, mrex.ValueAt(r, iPos).toLongLong());
    pos->SetAsInteger(hoechste + 1);
  }
  mrex.FieldByName(F("Sortierung"))->SetAsString(RexSortierung(los->AsLargeInt(), pos->AsLargeInt(), recId));
}

void TBeleg::PositionenAusSQL(bool alsNeu) {
  mrex.DisableControls();
  try {
    if (!mrex.Active())
      mrex.Open();
    mrex.OrderBy(F("Sortierung"), true, false);
    // The LEFT JOIN keeps positions whose article is missing or not set; they merely have no ARTNR
    // and UPDATEAM.
    base::QuSetSQL(qu, QStringLiteral("SELECT A.ARTNR,A.UPDATEAM,X.* FROM RE_REX X LEFT JOIN RE_ARTIKEL A ON "
                                      "A.ID=X.ARTIKEL_ID WHERE X.RECH_ID=:ID ORDER BY X.LOS,X.POS"));
    base::SetParamInt(qu, F("ID"), fRech_ID);
    base::QuExecParams(qu);
    base::_QuToMemTable(qu, mrex);
    qu.Close();
    if (alsNeu) {
      // With ID 0 the save inserts these rows and leaves the source document's positions
      // untouched. The sort key uses neither of the two fields.
      for (mrex.First(); !mrex.Eof(); mrex.Next()) {
        mrex.Edit();
        mrex.FieldByName(F("ID"))->SetAsInteger(0);
        mrex.FieldByName(F("RECH_ID"))->SetAsInteger(0);
        mrex.Post();
      }
      mrex.First();
    }
  } catch (...) {
    mrex.EnableControls();
    throw;
  }
  // Reached only after a successful load; if loading fails, the remembered deletions are kept.
  slGeloeschteRex.clear();
  mrex.EnableControls();
}

void TBeleg::PositionenLaden() { PositionenAusSQL(false); }

void TBeleg::PositionenAlsNeuLaden() { PositionenAusSQL(true); }

// Works on a list of the other rows in display order, inserts the moved row there and then writes
// the numbers back. With A, B, C at POS 1, 2, 3 in one LOS, moving A to 2 puts it before C, the
// first row with a higher POS, and the result is B 1, A 2, C 3.
void TBeleg::PositionEinordnen(int aRecId, int aLos, int aPos) {
  struct Eintrag {
    std::int64_t recId, los, pos;
  };
  const int iRec = mrex.FieldByName(cRecId)->Index();
  const int iLos = mrex.FieldByName(F("LOS"))->Index();
  const int iPos = mrex.FieldByName(F("POS"))->Index();

  mrex.DisableControls();
  try {
    // A pending edit is posted first, so that the row values read below include it.
    base::DataSetPost(mrex);
    std::vector<Eintrag> liste;
    for (int r = 0; r < mrex.RecordCount(); ++r) {
      const std::int64_t rec = mrex.ValueAt(r, iRec).toLongLong();
      if (rec != aRecId)
        liste.push_back({rec, mrex.ValueAt(r, iLos).toLongLong(), mrex.ValueAt(r, iPos).toLongLong()});
    }
    size_t index = liste.size();
    bool gefunden = false;
    for (size_t k = 0; k < liste.size() && !gefunden; ++k)
      if (liste[k].los == aLos && (aPos == 1 || liste[k].pos > aPos)) {
        index = k;
        gefunden = true;
      }
    // No later row was found in the LOS itself, so the row goes before the first one of the next
    // LOS, which is the end of its own group.
    for (size_t k = 0; k < liste.size() && !gefunden; ++k)
      if (liste[k].los == std::int64_t(aLos) + 1) {
        index = k;
        gefunden = true;
      }
    liste.insert(liste.begin() + std::ptrdiff_t(index), Eintrag{aRecId, aLos, aPos});

    std::int64_t gruppe = 0, zaehler = 0;
    for (const Eintrag& e : liste) {
      // The counter restarts whenever LOS changes: LOS 1, 1, 2 gives POS 1, 2, 1.
      if (e.los != gruppe) {
        gruppe = e.los;
        zaehler = 1;
      }
      // Posting changes the sort key and can move rows, so each row is found by its RecId and not
      // by its place in the table.
      if (mrex.Locate(cRecId, {QVariant(qlonglong(e.recId))})) {
        TField* pos = mrex.FieldByName(F("POS"));
        TField* los = mrex.FieldByName(F("LOS"));
        if (pos->AsLargeInt() != zaehler || los->AsLargeInt() != gruppe || los->IsNull() || pos->IsNull()) {
          mrex.Edit();
          los->SetAsInteger(gruppe);
          pos->SetAsInteger(zaehler);
          mrex.Post();
        }
      }
      ++zaehler;
    }
    mrex.Locate(cRecId, {QVariant(qlonglong(aRecId))});
  } catch (...) {
    mrex.EnableControls();
    throw;
  }
  mrex.EnableControls();
}

void TBeleg::PositionLoeschen() {
  if (!mrex.Active() || mrex.IsEmpty())
    return;
  const int id = mrex.FieldByName(F("ID"))->AsInteger();
  // Only a stored position needs a DELETE in the next save; one with ID 0 simply disappears from
  // the table. The ID is read before Delete, which changes the current row.
  if (id != 0)
    slGeloeschteRex.append(id);
  mrex.Delete();
  SummenBerechnen();
}

void TBeleg::SummenBerechnen() {
  if (!dt.Active())
    return;
  Currency summe;
  if (mrex.Active()) {
    const int iNetto = mrex.FieldByName(F("NETTO"))->Index();
    for (int r = 0; r < mrex.RecordCount(); ++r) {
      const QVariant v = mrex.ValueAt(r, iNetto);
      if (v.isValid())
        summe += Currency::FromRaw(v.toLongLong());
    }
  }
  base::DataSetEdit(dt);
  dt.FieldByName(F("NETTO"))->SetAsCurrency(summe);
  TField* mwst = dt.FieldByName(F("MWST"));
  dt.FieldByName(F("BRUTTO"))->SetAsCurrency(BelegBrutto(summe, mwst->IsNull() ? Currency() : mwst->AsCurrency()));
}

void TBeleg::PositionenSpeichern(int aRech_ID, QList<std::pair<int, int>>& aNeueIDs) {
  // Each statement is prepared once for all rows, on queries of their own in the save's
  // transaction; the IDs of the new positions are drawn there in one step of the generator.
  base::FbConnection* verbindung = qu.Connection();
  base::FbTransaction* tr = qu.Transaction();
  if (!slGeloeschteRex.isEmpty()) {
    base::FbQuery loeschen(verbindung, tr);
    base::QuSetSQL(loeschen, QStringLiteral("DELETE FROM RE_REX WHERE ID=:ID"));
    for (int id : slGeloeschteRex) {
      base::SetParamInt(loeschen, F("ID"), id);
      base::QuExecParams(loeschen);
    }
  }

  const int iRec = mrex.FieldByName(cRecId)->Index();
  const int iID = mrex.FieldByName(F("ID"))->Index();
  int anzahlNeu = 0;
  for (int r = 0; r < mrex.RecordCount(); ++r)
    if (mrex.ValueAt(r, iID).toInt() == 0)
      ++anzahlNeu;
  // The numbers are handed out upwards from the returned one: three new rows starting at 501 get
  // 501, 502 and 503. The count above must therefore use the same test, ID 0, as the loop that
  // inserts.
  int naechsteID = anzahlNeu > 0 ? Datenbank().NeueNummern(*tr, QStringLiteral("RE_REX"), anzahlNeu) : 0;

  base::FbQuery einfuegen(verbindung, tr);
  base::FbQuery aendern(verbindung, tr);
  // ARTNR and UPDATEAM are absent because they are read from RE_ARTIKEL; writing positions does
  // not change the article.
  base::QuSetSQL(einfuegen, QStringLiteral(
                                "INSERT INTO RE_REX ( ID,  RECH_ID,  ARTIKEL_ID,  KURZ,  EVP,  ANZAHL,  FAKTOR,  NETTO,  "
                                "LOS,   POS,  TEXT,  ERFASSTVON,  ERFASSTAM,  EEP,  EINHEIT) VALUES  (:ID, :RECH_ID, "
                                ":ARTIKEL_ID, :KURZ, :EVP, :ANZAHL, :FAKTOR, :NETTO, :LOS,  :POS, :TEXT, :ERFASSTVON, "
                                ":ERFASSTAM, :EEP, :EINHEIT)"));
  base::QuSetSQL(aendern, QStringLiteral(
                              "UPDATE RE_REX SET   ID = :ID,  RECH_ID = :RECH_ID,  ARTIKEL_ID = :ARTIKEL_ID,  KURZ = "
                              ":KURZ,  EVP = :EVP,  ANZAHL = :ANZAHL,  FAKTOR = :FAKTOR,  NETTO = :NETTO,  LOS = :LOS, "
                              " POS = :POS,  TEXT = :TEXT,  ERFASSTVON = :ERFASSTVON,  ERFASSTAM = :ERFASSTAM,  EEP = "
                              ":EEP,  EINHEIT = :EINHEIT WHERE ID =:ID"));

  auto wert = [&](int r, const char* name) { return mrex.ValueAt(r, mrex.FieldByName(F(name))->Index()); };
  auto currency = [&](int r, const char* name) {
    const QVariant v = wert(r, name);
    return v.isValid() ? Currency::FromRaw(v.toLongLong()) : Currency();
  };
  for (int r = 0; r < mrex.RecordCount(); ++r) {
    int id = mrex.ValueAt(r, iID).toInt();
    base::FbQuery& q = id == 0 ? einfuegen : aendern;
    if (id == 0) {
      id = naechsteID++;
      // The table keeps ID 0 for now: if a later row fails, the insert is rolled back, and the
      // next attempt must insert this row again.
      aNeueIDs.append({mrex.ValueAt(r, iRec).toInt(), id});
    }
    base::SetParamIntNull(q, F("ID"), id);
    base::SetParamIntNull(q, F("RECH_ID"), aRech_ID);
    base::SetParamIntNull(q, F("ARTIKEL_ID"), wert(r, "ARTIKEL_ID").toLongLong());
    base::SetParamIntNull(q, F("ERFASSTVON"), wert(r, "ERFASSTVON").toLongLong());
    base::SetParamString(q, F("KURZ"), wert(r, "KURZ").toString());
    base::SetParamString(q, F("TEXT"), wert(r, "TEXT").toString());
    base::SetParamString(q, F("EINHEIT"), wert(r, "EINHEIT").toString());
    base::SetParamCurrency(q, F("EVP"), currency(r, "EVP"));
    base::SetParamCurrency(q, F("EEP"), currency(r, "EEP"));
    // Quantity and factor are exact decimals of 4 places; they go as such, not through double.
    base::SetParamCurrency(q, F("ANZAHL"), currency(r, "ANZAHL"));
    base::SetParamCurrency(q, F("FAKTOR"), currency(r, "FAKTOR"));
    base::SetParamCurrency(q, F("NETTO"), currency(r, "NETTO"));
    base::SetParamInt(q, F("LOS"), wert(r, "LOS").toLongLong());
    base::SetParamInt(q, F("POS"), wert(r, "POS").toLongLong());
    const QVariant am = wert(r, "ERFASSTAM");
    base::SetParamDatum(q, F("ERFASSTAM"), am.isValid() ? am.toDouble() : 0);
    base::QuExecParams(q);
  }
}

TPruefung TBeleg::Pruefen(bool aLeereNummernErlaubt, bool aMitSkonto) {
  if (dt.FieldByName(F("ADR_ID"))->AsString().isEmpty())
    return TPruefung::FeldLeer(F("ADR_ID"), QStringLiteral("Kunde"));
  TField* nr = dt.FieldByName(F("RECHNR"));
  const QString getrimmt = nr->AsString().trimmed();
  if (getrimmt != nr->AsString()) {
    base::DataSetEdit(dt);
    nr->SetAsString(getrimmt);
  }
  bool doppelt = false;
  {
    base::FbReadScope lesen(base::QuTransaktion(qu));
    // KopfID is passed along so that a stored head does not count as a duplicate of itself.
    doppelt = base::isDoppeltNichtLeer(qu, QStringLiteral("RE_RECHNUNG"), F("ID"), KopfID(), F("RECHNR"), nr->AsString());
  }
  if (doppelt)
    return TPruefung::Fehler(F("RECHNR"),
                             QStringLiteral("Es existiert bereits eine Rechnungsnummer\rmit der Bezeichnung ") + nr->AsString());
  if (!aLeereNummernErlaubt && nr->AsString().isEmpty()) {
    // The caption of the number's group: "Angebotsnummer" or "Rechnungsnummer".
    const int art = dt.FieldByName(F("ART"))->AsInteger();
    const QString kind = art == 1 ? QStringLiteral("Angebot") : art == 2 ? QStringLiteral("Rechnung") : QString();
    return TPruefung::FeldLeer(F("RECHNR"), kind + QStringLiteral("snummer"));
  }
  if (dt.FieldByName(F("KURZ"))->AsString().isEmpty())
    return TPruefung::FeldLeer(F("KURZ"), QStringLiteral("Projekt"));
  // The column takes rates up to 99,999: a percentage typed as such (19) would be stored and
  // multiply the gross amount.
  const TField* mwst = dt.FieldByName(F("MWST"));
  // The text is tested, not the amount, so that a rate of 0 is accepted while an empty field is
  // refused.
  if (mwst->AsString().isEmpty())
    return TPruefung::FeldLeer(F("MWST"), QStringLiteral("Mehrwertsteuer"));
  // The upper limit is 1.0000 and is itself refused: 0.19 passes, 19 does not.
  if (mwst->AsCurrency() < Currency() || mwst->AsCurrency() >= Currency::FromRaw(Currency::Scale))
    return TPruefung::Fehler(F("MWST"), QStringLiteral("Bitte geben Sie die Mehrwertsteuer als Anteil zwischen 0 und 1 "
                                                       "ein (0,19 für 19 %)."));
  const Currency skonto = dt.FieldByName(F("SKONTO1PROZENT"))->AsCurrency();
  // Unlike MWST this is a real percentage, so 3 means 3 % and the limit is 100, also excluded.
  if (aMitSkonto && (skonto < Currency() || skonto >= Currency::FromRaw(100 * Currency::Scale)))
    return TPruefung::Fehler(F("SKONTO1PROZENT"),
                             QStringLiteral("Bitte geben Sie den Skonto in Prozent zwischen 0 und 100 ein."));
  return TPruefung::Bestanden();
}

TBeleg::TSpeichernErgebnis TBeleg::Speichern() {
  base::FbTransaction& tr = *dt.Transaction();
  tr.EnsureActive();
  const bool warEinfuegen = dt.State() == base::TDataSetState::dsInsert;
  const bool warBearbeiten = dt.IsEditing();
  // Taken before the totals and the post change the head, so a failed attempt can be undone in the
  // edit buffer too.
  const std::vector<QVariant> kopfVorher = Zeilenwerte(dt);
  QList<std::pair<int, int>> neueIDs;

  bool doppelt = false;
  try {
    base::FbTransactionScope sicherung(tr);
    // Must come before the number check: without the lock two workstations could both find the
    // same number free and both save it.
    BelegSperreSetzen(qu);
    TField* nr = dt.FieldByName(F("RECHNR"));
    doppelt = base::isDoppeltNichtLeer(qu, QStringLiteral("RE_RECHNUNG"), F("ID"), KopfID(), F("RECHNR"),
                                       nr->AsString());
    if (!doppelt) {
      SummenBerechnen();
      base::DataSetPost(dt);
      // Read after the post, because dtBeforePost may have drawn the ID only then; the positions
      // need it as RECH_ID.
      const int rechID = KopfID();
      PositionenSpeichern(rechID, neueIDs);
      sicherung.Leave();
      fRech_ID = rechID;
    }
    // A duplicate leaves the scope unfinished: rolled back to the savepoint, which also lets go
    // of the lock row, so other workstations need not wait while the user picks a new number.
  } catch (...) {
    // Rolled back to the savepoint by now; the head returns to its edit so that the next attempt
    // posts it again.
    if (!dt.IsEditing() && (warEinfuegen || warBearbeiten)) {
      // The post had succeeded in the data set, but its row was rolled back in the database.
      // Reopening drops that row, and a fresh Append makes the next post an INSERT again; an
      // existing head only needs Edit.
      if (warEinfuegen) {
        dt.Close();
        dt.Open();
        dt.Append();
      } else {
        dt.Edit();
      }
      // ID is restored as well: if it was empty before, it is empty again and the next post draws
      // a new one.
      for (int i = 0; i < dt.FieldCount(); ++i)
        dt.Fields(i)->SetValue(kopfVorher[size_t(i)]);
    }
    throw;
  }
  if (doppelt)
    return TSpeichernErgebnis::NummerDoppelt;

  // Saved: the positions now carry their RE_REX IDs and nothing is left to delete.
  mrex.DisableControls();
  // Without this step the next save would see ID 0 and insert the same positions a second time.
  for (const auto& [recId, id] : neueIDs)
    if (mrex.Locate(cRecId, {QVariant(qlonglong(recId))})) {
      mrex.Edit();
      mrex.FieldByName(F("ID"))->SetAsInteger(id);
      mrex.FieldByName(F("RECH_ID"))->SetAsInteger(fRech_ID);
      mrex.Post();
    }
  mrex.EnableControls();
  slGeloeschteRex.clear();
  return TSpeichernErgebnis::Gespeichert;
}

} // namespace quendrel::app_data
