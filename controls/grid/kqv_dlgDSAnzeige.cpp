/*
 * Shows a borrowed data set in a read-only grid and exports what the grid displays. Anzeigen
 * attaches the set and builds columns, footer count and widths; freigeben undoes this and is
 * reached from a new Anzeigen, from closeEvent, from done and from the destructor. The data set
 * must therefore stay alive until one of these has run. The exports take their texts and file name
 * from the grid and the window title, so they need the set to be still attached.
 */
#include "controls/grid/kqv_dlgDSAnzeige.h"

#include "base/db/FbDataSet.h"
#include "base/sys/kqv_dbtools.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "controls/grid/kqvcxGridEditor.h"
#include "controls/grid/ql7_BrowserCxGridFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace quendrel::controls {

// Builds the window without any data; Anzeigen supplies that later. The buttons trigger the
// actions instead of calling the exports themselves, so button and menu share one handler per
// command.
TdlgDSAnzeige::TdlgDSAnzeige(QWidget* parent) : TKqvForm(parent) {
  setObjectName(QStringLiteral("dlgDSAnzeige"));
  setWindowTitle(QStringLiteral("Anzeige"));
  resize(616, 431);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

  gr = new TqlxBrowserCxGridFrame(this);
  gv = gr->gv;
  helperGr = new TcxGridDesignHelper(this);
  helperGr->SetRuntimeSizing(TcxkqvRuntimeSize::rsAuto);

  ax_OK = new QAction(QStringLiteral("OK"), this);
  ax_SQLToClipbord = new QAction(QStringLiteral("SQLToClipbord"), this);
  ax_ExportToXLS = new QAction(QStringLiteral("Als XLS Datei speichern"), this);
  ax_ExportToCSV = new QAction(QStringLiteral("Als CSV Datei speichern"), this);
  ax_ExportSpalteToCSV = new QAction(QStringLiteral("Spalte als CSV Datei speichern"), this);
  connect(ax_OK, &QAction::triggered, this, [this] { accept(); });
  connect(ax_SQLToClipbord, &QAction::triggered, this, [this] { SQLToClipbord(); });
  connect(ax_ExportToXLS, &QAction::triggered, this, [this] { ExportToXLS(); });
  connect(ax_ExportToCSV, &QAction::triggered, this, [this] { ExportToCSV(); });

  pu = new QMenu(this);
  pu->addAction(ax_ExportToCSV);
  pu->addAction(ax_ExportSpalteToCSV);
  pu->addAction(ax_SQLToClipbord);
  setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal delivers the position in window coordinates, while a popup needs screen
  // coordinates.
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pu->popup(mapToGlobal(p)); });

  bb_ExportToXLS = new QPushButton(ax_ExportToXLS->text(), this);
  bb_ExportToXLS->setFixedWidth(133);
  connect(bb_ExportToXLS, &QPushButton::clicked, ax_ExportToXLS, &QAction::trigger);
  bb_OK = new QPushButton(ax_OK->text(), this);
  connect(bb_OK, &QPushButton::clicked, ax_OK, &QAction::trigger);
  auto* unten = new QHBoxLayout;
  unten->addWidget(bb_ExportToXLS);
  unten->addStretch();
  unten->addWidget(bb_OK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gr, 1);
  layout->addLayout(unten);

  gv->OptionsView.GroupByBox = false;
  gv->OptionsView.HeaderAutoHeight = true;
  gv->OptionsView.Footer = false;
  gv->OptionsView.FooterAutoHeight = true;
  gv->OptionsData.Appending = false;
  gv->OptionsData.CancelOnExit = true;
  gv->OptionsData.Deleting = false;
  gv->OptionsData.DeletingConfirmation = true;
  gv->OptionsData.Editing = false;
  gv->OptionsData.Inserting = false;
  // Called once after the whole batch of option changes, as in Anzeigen.
  gv->OptionsChanged();
}

// Covers a window deleted without being closed. The grid frame is a child widget and is deleted
// only by the base class destructor, so freigeben can still use it here.
TdlgDSAnzeige::~TdlgDSAnzeige() {
  freigeben();
}

void TdlgDSAnzeige::ShowDataSet(const QString& aCaption, base::TDataSet* aDataSet, bool aBestFit) {
  if (!base::IsDeveloperMachine(QString()))
    return;
  TdlgDSAnzeige* dlg = AutoCreate<TdlgDSAnzeige>();
  dlg->Anzeigen(aCaption, aDataSet, aBestFit);
  // Blocks until the window is closed; by then done or closeEvent has released the data set, so
  // the caller may free it afterwards.
  dlg->exec();
}

// Can be called repeatedly: the previous data set is released first and gets its own disabled
// state back before the fields are overwritten.
void TdlgDSAnzeige::Anzeigen(const QString& aCaption, base::TDataSet* aDataSet, bool aBestFit) {
  freigeben();
  setWindowTitle(aCaption);
  m_dataSet = aDataSet;
  // Must be read before EnableControls below, since freigeben relies on the state as the caller
  // left it.
  m_controlsWereDisabled = aDataSet && aDataSet->ControlsDisabled();
  if (m_controlsWereDisabled)
    aDataSet->EnableControls();
  gv->SetDataSet(aDataSet);
  gv->CreateAllItems();
  for (int i = 0; i < gv->ColumnCount(); ++i)
    if (gv->Columns(i)->Visible()) {
      // Only the first visible column gets the count, hence the break; hidden columns before it
      // are passed over.
      gv->AddFooterSummary(gv->Columns(i), TcxSummaryKind::Count, QString());
      break;
    }
  gv->OptionsView.Footer = true;
  gv->OptionsChanged();
  for (int i = 0; i < gv->ColumnCount(); ++i) {
    TcxGridDBColumn* c = gv->Columns(i);
    // Without best fit, a width of 10 becomes 25, one of 350 becomes 200, and one of 100 stays.
    if (aBestFit)
      c->ApplyBestFit();
    else if (c->Width() < 25)
      c->SetWidth(25);
    else if (c->Width() > 200)
      c->SetWidth(200);
  }
}

// Puts the data set's controls back as they were and lets go of it.
void TdlgDSAnzeige::freigeben() {
  // Makes repeated calls harmless: closing the window and then destroying it releases the set only
  // once, and DisableControls is not called a second time.
  if (!m_dataSet)
    return;
  gv->ClearItems();
  gv->SetDataSet(nullptr);
  // Balances the single EnableControls of Anzeigen, and only if that call was made. The grid is
  // already detached at this point.
  if (m_controlsWereDisabled)
    m_dataSet->DisableControls();
  m_dataSet = nullptr;
  m_controlsWereDisabled = false;
}

void TdlgDSAnzeige::closeEvent(QCloseEvent* event) {
  freigeben();
  event->accept();
}

// OK arrives here through accept(). The set is released before the base class ends the dialog, so
// it is detached when exec returns to the caller.
void TdlgDSAnzeige::done(int result) {
  freigeben();
  TKqvForm::done(result);
}

// Caption "Kunden" with ".csv" gives "Kunden.csv" in the documents folder; both exports start from
// this name.
QString TdlgDSAnzeige::ExportDateiname(const QString& ext) const {
  const QString caption = windowTitle().isEmpty() ? objectName() : windowTitle();
  return base::TrimDirWithDelimiter(base::GetEigeneDateienVerzeichnis()) + caption + ext;
}

// The grid writer produces the Office Open format, so the name carries ".xlsx".
bool TdlgDSAnzeige::ExportToXLS() {
  QString datei = ExportDateiname(QStringLiteral(".xlsx"));
  const QString caption = windowTitle().isEmpty() ? objectName() : windowTitle();
  if (!base::SaveDialogExecute(caption, QStringLiteral("*.xlsx"), datei, true))
    return false;
  return gr->WriteXlsx(datei, true);
}

QString TdlgDSAnzeige::ExportToCSV() {
  const QString datei = base::FreierDateiname(ExportDateiname(QStringLiteral(".csv")));
  // Doubles quotes inside a value, so a"b becomes "a""b" and commas or line breaks stay within
  // their field. The text is taken by value, which leaves the caller's string unchanged.
  auto feld = [](QString text) { return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
  std::vector<TcxGridDBColumn*> columns;
  QStringList kopf;
  for (int i = 0; i < gv->ColumnCount(); ++i)
    if (gv->Columns(i)->Visible()) {
      // The visible columns are collected once, so header and rows have the same columns in the
      // same order.
      columns.push_back(gv->Columns(i));
      kopf << feld(gv->Columns(i)->Caption());
    }
  QByteArray text = kopf.join(QLatin1Char(',')).toUtf8() + "\r\n";
  // Walks the rows as the grid shows them and writes display texts, not raw field values.
  for (int p = 0; p < gv->ShownRowCount(); ++p) {
    QStringList zeile;
    for (TcxGridDBColumn* c : columns)
      zeile << feld(gv->DisplayText(gv->ShownRow(p), c));
    text += zeile.join(QLatin1Char(',')).toUtf8() + "\r\n";
  }
  // The rows hold customer data: the file is readable by its user only.
  base::PrivateDateiAnlegen(datei);
  // Opening for writing truncates the existing file but keeps its access rights, so the file has
  // to be created before this line.
  QFile f(datei);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
    return QString();
  return datei;
}

bool TdlgDSAnzeige::SQLToClipbord() {
  // The cast also yields null when no data set is attached, so calling this before Anzeigen or
  // after the release returns false.
  auto* fb = qobject_cast<base::FbDataSet*>(m_dataSet);
  if (!fb)
    return false;
  base::SetClipboardText(fb->SelectSQL);
  return true;
}

} // namespace quendrel::controls
