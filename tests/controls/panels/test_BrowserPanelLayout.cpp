#include "controls/panels/ql7_BrowserCxPanel.h"
#include "controls/panels/ql7_BrowserPanel.h"

#include "controls/forms/KqvForm.h"
#include "controls/forms/ql7_Parameter.h"
#include "tests/support/db/TempDatabase.h"

#include "base/core/CommandLine.h"
#include "base/db/FbDataSet.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

class TfrmLayoutTest : public TKqvForm {
  Q_OBJECT
public:
  using TKqvForm::TKqvForm;
};

QTableView* GridOf(TqlxBrowserPanel& p) { return p.Grid(); }
QTableView* GridOf(TqlxBrowserCxPanel& p) { return p.GridDBTableView(); }

// The header as the user left it: logical columns in visual order, their widths, the hidden ones.
struct Layout {
  QList<int> order;
  QList<int> widths;
  QList<bool> hidden;
  bool operator==(const Layout&) const = default;
};

Layout LayoutOf(QTableView* view) {
  const QHeaderView* h = view->horizontalHeader();
  Layout l;
  for (int v = 0; v < h->count(); ++v)
    l.order << h->logicalIndex(v);
  for (int c = 0; c < h->count(); ++c) {
    l.widths << h->sectionSize(c);
    l.hidden << h->isSectionHidden(c);
  }
  return l;
}

void PrintTo(const Layout& l, std::ostream* os) {
  *os << "order";
  for (int c : l.order)
    *os << ' ' << c;
  *os << " widths";
  for (int w : l.widths)
    *os << ' ' << w;
  *os << " hidden";
  for (bool b : l.hidden)
    *os << ' ' << b;
}

// A form holding one panel (Tag 99) over table L with four columns, shown; the settings file lies
// in a temporary folder.
template <class Panel>
class BrowserPanelLayout : public ::testing::Test {
protected:
  void SetUp() override {
    base::SetStartParameters({});
    db.Exec("CREATE TABLE L (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), ORT VARCHAR(20), PLZ VARCHAR(5))");
    db.Exec("INSERT INTO L VALUES (1, 'Meier', 'Bonn', '53111')");
    db.Exec("INSERT INTO L VALUES (2, 'Schulze', 'Kiel', '24103')");
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    ds.SelectSQL = "SELECT ID, NAME, ORT, PLZ FROM L ORDER BY ID";
    panel->setObjectName(QStringLiteral("pnlListe"));
    SetTag(panel, 99);
    (new QVBoxLayout(&form))->addWidget(panel);
    panel->SetDataSource(&ds);
    ds.Open();
    form.resize(600, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    ASSERT_EQ(grid()->horizontalHeader()->count(), 4);
    parameter.DateiName = dir.filePath(QStringLiteral("layout.ini"));
    parameter.TagInclusive = 99;
  }
  void TearDown() override { base::SetStartParameters({}); }

  QTableView* grid() { return GridOf(*panel); }
  // Moves, sizes and hides columns the way a user does it through the header.
  void arrange(int from, int to, int widthColumn, int width, int hiddenColumn) {
    QHeaderView* h = grid()->horizontalHeader();
    h->moveSection(from, to);
    h->resizeSection(widthColumn, width);
    h->setSectionHidden(hiddenColumn, true);
  }
  void resetHeader() {
    QHeaderView* h = grid()->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
      h->setSectionHidden(c, false);
      h->moveSection(h->visualIndex(c), c);
      h->resizeSection(c, 50);
    }
  }

  QTemporaryDir dir;
  test::TempDatabase db;
  base::FbDataSet ds;
  TfrmLayoutTest form;
  Panel* panel = new Panel(&form);
  TqlxParameter parameter{&form};
};

using Panels = ::testing::Types<TqlxBrowserPanel, TqlxBrowserCxPanel>;
TYPED_TEST_SUITE(BrowserPanelLayout, Panels);

// Saved through the settings component, changed, loaded: order, widths and hidden columns come
// back. Without the layout file nothing is loaded (as for every grid layout): the grid keeps the
// layout it has. Each type runs in a process of its own, so the plain panel must register its
// settings row itself.
TYPED_TEST(BrowserPanelLayout, ComesBackAfterSaveChangeLoad) {
  this->arrange(3, 0, 1, 137, 2);
  const Layout saved = LayoutOf(this->grid());
  ASSERT_EQ(saved.order, (QList<int>{3, 0, 1, 2}));
  this->parameter.Speichern();
  const QStringList files = QDir(this->dir.path()).entryList({QStringLiteral("*.dat")}, QDir::Files);
  ASSERT_EQ(files.size(), 1);

  this->resetHeader();
  ASSERT_NE(LayoutOf(this->grid()), saved);
  this->parameter.Laden();
  EXPECT_EQ(LayoutOf(this->grid()), saved);

  ASSERT_TRUE(QFile::remove(this->dir.filePath(files.first())));
  this->resetHeader();
  const Layout reset = LayoutOf(this->grid());
  this->parameter.Laden();
  EXPECT_EQ(LayoutOf(this->grid()), reset);
}

// The grid panel's columns start as wide as their header and their field's display width need,
// once the owner has set the labels and widths of the opened data set; a stored layout loaded
// onto the columns still wins.
class CxPanelBreiten : public BrowserPanelLayout<TqlxBrowserCxPanel> {
protected:
  // Reopens the list the way a list screen does: open, then the display settings of its fields.
  void Oeffnen() {
    ds.Close();
    ds.Open();
    ds.FieldByName(QStringLiteral("NAME"))->DisplayLabel = QStringLiteral("Rechnungsnummer");
    ds.FieldByName(QStringLiteral("NAME"))->DisplayWidth = 4;
    ds.FieldByName(QStringLiteral("ORT"))->DisplayLabel = QStringLiteral("Ort");
    ds.FieldByName(QStringLiteral("ORT"))->DisplayWidth = 40;
  }
  QList<int> Breiten() {
    QList<int> b;
    for (int c = 0; c < grid()->horizontalHeader()->count(); ++c)
      b << grid()->horizontalHeader()->sectionSize(c);
    return b;
  }
};

TEST_F(CxPanelBreiten, ANewColumnFitsItsHeaderAndDisplayWidthAndAStoredLayoutWins) {
  Oeffnen();
  QApplication::processEvents();
  QHeaderView* h = grid()->horizontalHeader();
  const int zeichen = grid()->fontMetrics().averageCharWidth();
  // NAME: the header is the wider need; ORT: the display width of 40 characters.
  const int name = 1, ort = 2;
  EXPECT_GE(h->sectionSize(name), h->sectionSizeHint(name));
  EXPECT_GE(h->sectionSize(name), grid()->fontMetrics().horizontalAdvance(QStringLiteral("Rechnungsnummer")) + 16);
  EXPECT_GE(h->sectionSize(ort), 40 * zeichen);
  EXPECT_LT(h->sectionSize(ort), 40 * zeichen + 40);
  for (int c = 0; c < h->count(); ++c)
    EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << c;

  // A layout saved with other widths, loaded onto the columns of the next opening before the
  // start widths are applied.
  h->resizeSection(name, 61);
  h->resizeSection(ort, 222);
  const QList<int> gespeichert = Breiten();
  parameter.Speichern();
  Oeffnen();
  parameter.Laden();
  QApplication::processEvents();
  EXPECT_EQ(gespeichert, Breiten());

  // A width the program sets is kept as well.
  Oeffnen();
  panel->GridView()->Columns(ort)->SetWidth(150);
  QApplication::processEvents();
  EXPECT_EQ(150, h->sectionSize(ort));
}

} // namespace
} // namespace quendrel::controls

#include "test_BrowserPanelLayout.moc"
