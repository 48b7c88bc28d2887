/*
 * Gathers cells as text in one model, derives a type for each column and copies the converted
 * values into a second model, which is then written to disk. The second model and the type list
 * are rebuilt from the text on each export, so further cells can be added and the export repeated.
 * The types are indexed by column and have to match the second model, which is why both are filled
 * in the same pass.
 */
#include "documents/spreadsheet/ql9_VorlageToCxGridForm.h"

#include "base/core/DateTime.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "base/xlsx/XlsxTabelle.h"

#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace quendrel::documents {

Tam_VorlageToCxGridForm::Tam_VorlageToCxGridForm(QWidget* parent) : controls::TKqvForm(parent) {
  setObjectName(QStringLiteral("am_VorlageToCxGridForm"));
  auto* layout = new QVBoxLayout(this);
  // Models and views are children of the form, so Qt deletes them with it and the destructor has
  // nothing to release.
  gv = new QStandardItemModel(0, 0, this);
  gr = new QTableView(this);
  gr->setObjectName(QStringLiteral("gr"));
  gr->setModel(gv);
  // The text grid only collects: no editing, appending or deleting by the user.
  gr->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gr->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  gv2 = new QStandardItemModel(0, 0, this);
  gr2 = new QTableView(this);
  gr2->setObjectName(QStringLiteral("gr2"));
  gr2->setModel(gv2);
  gr2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(gr);
  layout->addWidget(gr2);
}

Tam_VorlageToCxGridForm::~Tam_VorlageToCxGridForm() = default;

void Tam_VorlageToCxGridForm::WriteString(int aCol, int aRow, const QString& aWert) {
  if (aCol < 0 || aRow < 0)
    return;
  // A new column gets a numbered caption counted from 0, which remains if its own caption is
  // blank.
  while (gv->columnCount() < aCol + 1) {
    const int nr = gv->columnCount();
    gv->insertColumn(nr);
    gv->setHeaderData(nr, Qt::Horizontal, QStringLiteral("Spalte ") + QString::number(nr));
  }
  while (gv->rowCount() < aRow)
    gv->insertRow(gv->rowCount());
  // Tested only after the grid has grown, so a record whose values are all blank still occupies
  // its row.
  if (base::isLeer(aWert))
    return;
  if (aRow == 0)
    gv->setHeaderData(aCol, Qt::Horizontal, aWert);
  else
    gv->setItem(aRow - 1, aCol, new QStandardItem(aWert));
}

Tam_VorlageToCxGridForm::Spaltentyp Tam_VorlageToCxGridForm::TypVon(const QStringList& werte) {
  // 0 undecided, 1 integer, 2 float, 4 date, 3 text (decided). A blank cell fits every type and
  // decides nothing: a date column whose first cell is empty stays a date column. A date is tested
  // before the number test, which it would pass ("01.02.2023" read as 1022023).
  int t = 0;
  bool leer = false;
  // The type can only widen: "5", "1,5", "7" goes from integer to float and stays float, because a
  // later whole number no longer passes the integer branch and is taken by the number branch. A
  // number after a date, or a date after a number, ends in text.
  for (const QString& wert : werte) {
    if (t == 3)
      break;
    if (base::isLeer(wert)) {
      leer = true;
    } else if (base::isGanzzahl(wert) && (t == 0 || t == 1)) {
      t = 1;
    } else if (base::isDatum(wert)) {
      t = (t == 0 || t == 4) ? 4 : 3;
    } else if (base::isZahl(wert) && (t == 0 || t == 1 || t == 2)) {
      t = 2;
    } else {
      t = 3;
    }
  }
  if (t == 0 && leer)
    t = 1;
  switch (t) {
  case 1:
    return Spaltentyp::Ganzzahl;
  case 2:
    return Spaltentyp::Zahl;
  case 4:
    return Spaltentyp::Datum;
  default:
    return Spaltentyp::Text;
  }
}

void Tam_VorlageToCxGridForm::TypisiertesGitterAufbauen() {
  const int spalten = gv->columnCount();
  const int zeilen = gv->rowCount();
  gv2->clear();
  gv2->setColumnCount(spalten);
  gv2->setRowCount(zeilen);
  Typen.clear();
  for (int c = 0; c < spalten; ++c) {
    // All values of the column are gathered first, since the last cell can still change the type
    // of the first.
    QStringList werte;
    for (int r = 0; r < zeilen; ++r)
      werte << gv->data(gv->index(r, c)).toString();
    const Spaltentyp typ = TypVon(werte);
    Typen << typ;
    gv2->setHeaderData(c, Qt::Horizontal, gv->headerData(c, Qt::Horizontal));
    for (int r = 0; r < zeilen; ++r) {
      const QString wert = base::TrimAll(werte.at(r));
      if (wert.isEmpty())
        continue;
      QVariant v;
      switch (typ) {
      case Spaltentyp::Ganzzahl: {
        bool ok = false;
        const qlonglong n = wert.toLongLong(&ok);
        // A failed conversion, such as a number too large for 64 bits, leaves v invalid; the check
        // after the switch handles it.
        if (ok)
          v = n;
        break;
      }
      case Spaltentyp::Zahl:
        v = base::StrToBetrag(wert);
        break;
      case Spaltentyp::Datum: {
        const base::TDateTime datum = base::TextToDatum(wert, -1.0);
        // Only a result above zero counts as a date; the -1.0 handed in above leaves v invalid.
        if (datum > 0)
          v = datum;
        break;
      }
      case Spaltentyp::Text:
        v = wert;
        break;
      }
      if (!v.isValid()) {
        base::InfoMeldung(wert);
        continue;
      }
      auto* item = new QStandardItem;
      item->setData(v, Qt::EditRole);
      gv2->setItem(r, c, item);
    }
  }
}

bool Tam_VorlageToCxGridForm::ExportToXLS(const QString& aXLSDateiname) {
  // Has to run first: Schreiben reads only the typed model and the type list.
  TypisiertesGitterAufbauen();
  return Schreiben(aXLSDateiname);
}

bool Tam_VorlageToCxGridForm::Schreiben(const QString& datei) const {
  base::XlsxTabelle xlsx(datei);
  for (int c = 0; c < gv2->columnCount(); ++c)
    xlsx.Kopf(c, gv2->headerData(c, Qt::Horizontal).toString());
  // A writer error stops the rows early, but control still reaches Schliessen, whose answer is the
  // result.
  for (int r = 0; xlsx.Gut() && r < gv2->rowCount(); ++r) {
    for (int c = 0; c < gv2->columnCount(); ++c) {
      const QVariant v = gv2->data(gv2->index(r, c), Qt::EditRole);
      if (!v.isValid())
        continue;
      switch (Typen.value(c)) {
      case Spaltentyp::Ganzzahl:
      case Spaltentyp::Zahl:
        xlsx.Zahl(r, c, v.toDouble());
        break;
      case Spaltentyp::Datum:
        // A spreadsheet stores a date as a plain day number; without the date format the cell
        // would show that number.
        xlsx.Zahl(r, c, v.toDouble(), base::XlsxTabelle::Format::Datum);
        break;
      case Spaltentyp::Text:
        xlsx.Text(r, c, v.toString());
        break;
      }
    }
  }
  return xlsx.Schliessen();
}

} // namespace quendrel::documents
