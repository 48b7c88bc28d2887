/*
 * Keeps eight ready date ranges and writes one into the owner's two date fields when its button is
 * clicked. Aufbauen creates the table mm and the buttons, then PeriodenBilden fills both: one row
 * per range in mm and the same range as the button's tooltip. A click fetches its row through
 * Periode, so mm is the source of the written values. A new document date rebuilds all eight rows.
 */
#include "app/rechnungsteile/Textbausteine_Leistungszeitraum.h"

#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"
#include "base/db/kqv_MemData.h"
#include "base/db/ql7_fib.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quendrel::app {

namespace {

const QString cTag = QStringLiteral("Tag");
const QString cVon = QStringLiteral("von");
const QString cBis = QStringLiteral("bis");

} // namespace

Tam_TextbausteinLeistungszeitraum::Tam_TextbausteinLeistungszeitraum(QWidget* aOwner, base::TField* aVon,
                                                                     base::TField* aBis)
    : controls::TkqvFrame(aOwner) {
  if (aVon) {
    FDataSetVon = aVon->DataSet();
    FFieldVon = aVon->FieldName();
  }
  // A null aBis leaves FDataSetBis null and FFieldBis empty; BB_Click then writes the start date
  // alone.
  if (aBis) {
    FDataSetBis = aBis->DataSet();
    FFieldBis = aBis->FieldName();
  }
  Aufbauen();
}

Tam_TextbausteinLeistungszeitraum::Tam_TextbausteinLeistungszeitraum(QWidget* aOwner, base::TDataSet* aDataSet,
                                                                     const QString& aVon, const QString& aBis)
    : controls::TkqvFrame(aOwner), FDataSetVon(aDataSet), FDataSetBis(aDataSet), FFieldVon(aVon), FFieldBis(aBis) {
  Aufbauen();
}

Tam_TextbausteinLeistungszeitraum::~Tam_TextbausteinLeistungszeitraum() = default;

Tam_TextbausteinLeistungszeitraum* Tam_TextbausteinLeistungszeitraum::qlxCreate(QWidget* aOwner, base::TField* aVon,
                                                                                base::TField* aBis) {
  return new Tam_TextbausteinLeistungszeitraum(aOwner, aVon, aBis);
}

void Tam_TextbausteinLeistungszeitraum::Aufbauen() {
  setObjectName(QStringLiteral("am_TextbausteinLeistungszeitraum"));

  mm = new base::TkqvMemTable(this);
  mm->setObjectName(QStringLiteral("mm"));
  mm->AddField(cTag, base::ftInteger);
  mm->AddField(cVon, base::ftDate);
  mm->AddField(cBis, base::ftDate);
  mm->Open();

  // ersterKnopf shifts the numbers, not the captions: in the second group (ersterKnopf 5) the
  // third button shows 3, but is named Button7, sits in FButtons[6] and passes 7 to BB_Click.
  const auto gruppe = [this](const QString& name, const QString& caption, int ersterKnopf) {
    auto* gb = new QGroupBox(caption, this);
    gb->setObjectName(name);
    auto* zeile = new QHBoxLayout(gb);
    for (int i = 0; i < 4; ++i) {
      const int nummer = ersterKnopf + i;
      auto* b = new QPushButton(QString::number(i + 1), gb);
      b->setObjectName(QStringLiteral("Button%1").arg(nummer));
      connect(b, &QPushButton::clicked, this, [this, nummer] { BB_Click(nummer); });
      FButtons[nummer - 1] = b;
      zeile->addWidget(b);
    }
    return gb;
  };
  gb_Vormonat = gruppe(QStringLiteral("gb_Vormonat"), QStringLiteral("Leistungszeitraum Vormonat"), 1);
  gb_DieserMonat = gruppe(QStringLiteral("gb_DieserMonat"), QStringLiteral("Leistungszeitraum dieser Monat"), 5);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(gb_Vormonat);
  layout->addWidget(gb_DieserMonat);
  // The block sits at the top of its owner and is exactly as high as its two groups.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The sum fits because margins and spacing are 0 above; a gap added to the layout has to be
  // added here too.
  setFixedHeight(gb_Vormonat->sizeHint().height() + gb_DieserMonat->sizeHint().height());

  FRechnungsdatum = base::Systemdatum();
  // Comes last: it needs mm open and all eight buttons created, since PeriodeSetzen sets their
  // tooltips.
  PeriodenBilden();
}

base::TDateTime Tam_TextbausteinLeistungszeitraum::HalbmonatsEnde(base::TDateTime aErster) {
  // Days added to the first of the month, by its weekday (0 Sunday .. 6 Saturday).
  static constexpr int cOffset[7] = {12, 11, 10, 16, 14, 13, 13};
  // aErster must be the first of a month, as the offsets count from day 1. A Monday start adds 11
  // and gives the 12th; the results range from the 11th (Tuesday start) to the 17th (Wednesday
  // start).
  return aErster + cOffset[base::Wochentag(aErster)];
}

void Tam_TextbausteinLeistungszeitraum::PeriodenBilden() {
  // Otherwise the rows of the former date would stay under the same Tag values, and Periode could
  // return an outdated range.
  mm->EmptyTable();
  const base::TDateTime ersteTage[2] = {base::ErsterTagImVormonat(FRechnungsdatum),
                                        base::ErsterTagImMonat(FRechnungsdatum)};
  for (int k = 0; k < 2; ++k) {
    const base::TDateTime erster = ersteTage[k];
    const base::TDateTime m = HalbmonatsEnde(erster);
    const base::TDateTime e = base::LetzterTagImMonat(erster);
    const int n = k * 4;
    // If the first is a Monday, m is the 12th: n + 1 covers the 1st to the 12th, n + 3 the 1st to
    // the 14th, and n + 2 and n + 4 the 15th to the month's end. m + 3 is the 20th at the latest,
    // so it stays inside even a 28-day February.
    PeriodeSetzen(n + 1, erster, m);
    PeriodeSetzen(n + 2, m + 3, e);
    PeriodeSetzen(n + 3, erster, m + 2);
    PeriodeSetzen(n + 4, m + 3, e);
  }
}

void Tam_TextbausteinLeistungszeitraum::PeriodeSetzen(int aNummer, base::TDateTime aVon, base::TDateTime aBis) {
  mm->Append();
  mm->FieldByName(cTag)->SetAsInteger(aNummer);
  mm->FieldByName(cVon)->SetAsDateTime(aVon);
  mm->FieldByName(cBis)->SetAsDateTime(aBis);
  mm->Post();
  FButtons[aNummer - 1]->setToolTip(QStringLiteral("Leistungszeitraum von ") + base::DatumAsString(aVon) +
                                    QStringLiteral(" bis ") + base::DatumAsString(aBis));
}

void Tam_TextbausteinLeistungszeitraum::SetRechnungsdatum(base::TDateTime aDatum) {
  if (aDatum == 0)
    return;
  FRechnungsdatum = aDatum;
  PeriodenBilden();
}

QPushButton* Tam_TextbausteinLeistungszeitraum::Button(int aNummer) const {
  return aNummer >= 1 && aNummer <= 8 ? FButtons[aNummer - 1] : nullptr;
}

bool Tam_TextbausteinLeistungszeitraum::Periode(int aNummer, base::TDateTime& aVon, base::TDateTime& aBis) const {
  // The lookup makes the found row current, and the reads below depend on that. Without a match
  // aVon and aBis stay untouched.
  if (!base::DataSetLocate(mm, cTag, {QVariant(qint64(aNummer))}))
    return false;
  aVon = mm->FieldByName(cVon)->AsDateTime();
  aBis = mm->FieldByName(cBis)->AsDateTime();
  return true;
}

void Tam_TextbausteinLeistungszeitraum::BB_Click(int aTag) {
  // Only a data set that holds a row can take the period.
  if (!FDataSetVon || !FDataSetVon->Active())
    return;
  base::TDateTime von = 0;
  base::TDateTime bis = 0;
  if (!Periode(aTag, von, bis))
    return;
  // The two fields may belong to different data sets, so each set is put into edit state before
  // its own write. Nothing is posted here.
  base::DataSetEdit(*FDataSetVon);
  FDataSetVon->FieldByName(FFieldVon)->SetAsDateTime(von);
  if (FDataSetBis && !FFieldBis.isEmpty()) {
    base::DataSetEdit(*FDataSetBis);
    FDataSetBis->FieldByName(FFieldBis)->SetAsDateTime(bis);
  }
}

} // namespace quendrel::app
