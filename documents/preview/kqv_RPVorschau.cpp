/*
 * Shows a recorded page stream in a modal window and puts it out to a printer, a PDF file or the
 * mail program. TVorschauDlg holds settings and handlers: Execute copies them into a
 * TDruckVorschauDlg, loads the stream and runs the window, while ExecuteDruck prints without one.
 * Inside the window, page and zoom changes alter m_page or m_zoom, then redraw with Anzeigen and
 * refresh labels and buttons with StatusAktualisieren. A successful print or PDF sets Gedruckt, as
 * does mailing; Execute reads it afterwards to decide about OnAfterPrintJob. Both print paths
 * share the one replaceable output held in Ausgabe().
 */
#include "documents/preview/kqv_RPVorschau.h"

#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "documents/output/Printer.h"
#include "documents/pages/PageRenderer.h"
#include "documents/preview/MailSenden.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quendrel::documents {

namespace {

// Lower limit of the zoom in percent, and also the smallest zoom step that setZoomInc accepts.
constexpr int MinZoom = 10;
constexpr int MaxZoom = 200;
constexpr int Schattentiefe = 5;  // pixels of shadow right of and below the page
constexpr int Rand = 10;          // pixels between the page and the edge of the view

// The installed printer output, shared by the whole process. Empty means that DruckAusgeben prints
// on the selected printer.
DruckAusgabe& Ausgabe() {
  static DruckAusgabe ausgabe;
  return ausgabe;
}

// Both texts go into one arg call, so a "%2" inside a job title stays as it is and is not taken
// for the printer's place.
void DruckFehler(const QString& jobTitel) {
  base::FehlerMeldung(QStringLiteral("Das Dokument \"%1\" konnte nicht gedruckt werden.\r"
                                     "Bitte prüfen Sie, ob der Drucker \"%2\" bereit ist.")
                          .arg(jobTitel, SelectedPrinter().isEmpty() ? QStringLiteral("[Standarddrucker]")
                                                                     : SelectedPrinter()));
}

// Path and name are joined without a separator, so Dateipfad has to return the folder with its
// trailing slash.
QString MitPdfErweiterung(const QString& datei) {
  return base::Dateipfad(datei) + base::DateinameOhneExt(datei) + QStringLiteral(".pdf");
}

} // namespace

// --- printer output ---------------------------------------------------------------------------

DruckAusgabe SetDruckAusgabe(DruckAusgabe ausgabe) {
  // The old output is moved out before the slot is overwritten; the caller can hand it back later
  // to restore it.
  DruckAusgabe previous = std::move(Ausgabe());
  Ausgabe() = std::move(ausgabe);
  return previous;
}

// The selected printer is looked up on each call, so a change of printer takes effect with the
// next job.
bool DruckAusgeben(const PageStream& stream, int von, int bis, const QString& jobTitel) {
  if (Ausgabe())
    return Ausgabe()(stream, von, bis, jobTitel);
  return RenderPrinter(stream, SelectedPrinter(), von, bis, jobTitel);
}

// --- page range ---------------------------------------------------------------------------------

TDruckenDlg::TDruckenDlg(QWidget* parent) : TKqvForm(parent, Qt::Tool) {
  setObjectName(QStringLiteral("DruckenDlg"));
  setWindowTitle(QStringLiteral("Drucken"));
  setModal(true);

  auto* seiten = new QGroupBox(QStringLiteral("Seiten"), this);
  VonSeite = new QLineEdit(seiten);
  VonSeite->setObjectName(QStringLiteral("VonSeite"));
  // Ten characters are enough for the largest int, 2147483647.
  VonSeite->setMaxLength(10);
  BisSeite = new QLineEdit(seiten);
  BisSeite->setObjectName(QStringLiteral("BisSeite"));
  BisSeite->setMaxLength(10);
  auto* vonLabel = new QLabel(QStringLiteral("Von:"), seiten);
  vonLabel->setBuddy(VonSeite);
  auto* bisLabel = new QLabel(QStringLiteral("Bis:"), seiten);
  bisLabel->setBuddy(BisSeite);
  auto* felder = new QHBoxLayout(seiten);
  felder->addWidget(vonLabel);
  felder->addWidget(VonSeite);
  felder->addWidget(bisLabel);
  felder->addWidget(BisSeite);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  auto* abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
  abbruch->setObjectName(QStringLiteral("CancelBtn"));
  abbruch->setProperty("Cancel", true);
  connect(ok, &QPushButton::clicked, this, &TDruckenDlg::accept);
  connect(abbruch, &QPushButton::clicked, this, &TDruckenDlg::reject);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(ok);
  knoepfe->addWidget(abbruch);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(seiten);
  layout->addLayout(knoepfe);

  adjustSize();
  // Needs the size set by adjustSize above: half the dialog's size is taken off the screen's
  // centre to get the top left corner.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Text that is no number counts as 0 and fails like a range out of bounds: for "Von" through von <
// 1, for "Bis" through bis < von. With OldBis 12, "3" to "12" closes the dialog; "3" to "15" and
// "5" to "3" only beep.
void TDruckenDlg::accept() {
  const int von = base::StrToIntDefTrim(VonSeite->text(), 0);
  const int bis = base::StrToIntDefTrim(BisSeite->text(), 0);
  if (von < 1 || bis > OldBis || bis < von) {
    base::Ui().Beep();
    return;
  }
  TKqvForm::accept();
}

// A single page leaves nothing to choose, so no dialog appears. On Cancel, von and bis keep the
// caller's values.
bool SeitenBereichFragen(int& von, int& bis) {
  if (von == bis)
    return true;
  TDruckenDlg dlg(QApplication::activeWindow());
  dlg.VonSeite->setText(QString::number(von));
  dlg.BisSeite->setText(QString::number(bis));
  // Must be set before exec: accept checks against it, and the initial 0 would refuse every range.
  dlg.OldBis = bis;
  if (dlg.exec() != QDialog::Accepted)
    return false;
  // accept has already checked these same texts, so the fallback values do not come into play
  // here.
  von = base::StrToIntDefTrim(dlg.VonSeite->text(), von);
  bis = base::StrToIntDefTrim(dlg.BisSeite->text(), bis);
  return true;
}

// --- the component ------------------------------------------------------------------------------

TVorschauDlg::TVorschauDlg(QObject* owner) : QObject(owner) {}

TVorschauDlg::~TVorschauDlg() = default;

// The whole-page mark -1 passes both limits unchanged, while 0 or 5 becomes 10 and 250 becomes
// 200.
void TVorschauDlg::setZoomFactor(int zoom) {
  if (zoom < MinZoom && zoom != -1)
    zoom = MinZoom;
  m_zoomFactor = std::min(zoom, MaxZoom);
}

// The step is measured against the zoom factor at the time of the call, so set the factor first.
// With factor 50, a step of 80 becomes 50 and a step of 5 becomes 10. A positive factor is at
// least 10, so the upper limit cannot push the step below MinZoom.
void TVorschauDlg::setZoomInc(int step) {
  step = std::max(step, MinZoom);
  // The whole-page setting (-1) is no limit: a negative step would turn "Kleiner" into "Größer".
  if (m_zoomFactor > 0)
    step = std::min(step, m_zoomFactor);
  m_zoomInc = step;
}

// The settings are copied into the window before OnBeforePrint runs, so what the handler changes
// in Caption, Copies or the zoom does not reach this window. FileName is read after it, so the
// handler may still write the file or choose another one.
void TVorschauDlg::Execute() {
  TDruckVorschauDlg dlg(controls::MainForm());
  dlg.UpDown1->setValue(Copies);
  dlg.AutoZoom = m_zoomFactor == -1;
  dlg.OnInitSaveDlg = OnInitSaveDlg;
  dlg.OnInitEMail = OnInitEMail;
  // The stream is still empty here, so this only stores the zoom; drawing starts with setStream.
  // For the whole page, 100 is a placeholder until Erstanzeige computes the real value.
  dlg.setZoom(m_zoomFactor == -1 ? 100 : m_zoomFactor);
  dlg.ZoomInc = m_zoomInc;
  dlg.setWindowTitle(Caption);
  dlg.JobTitel = JobTitel;
  dlg.SeitenFrage = SeitenFrage;

  if (OnBeforePrint)
    OnBeforePrint(this);
  // If load throws, the exception leaves Execute and neither of the two after-events is fired.
  dlg.setStream(PageStream::load(FileName));
  dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
  dlg.exec();
  // Gedruckt decides, not the result of exec: if the second copy fails, the window stays open and
  // may be left with "Ende", yet the first copy was printed.
  if (dlg.Gedruckt && OnAfterPrintJob)
    OnAfterPrintJob(this);
  if (OnAfterPrint)
    OnAfterPrint(this);
}

// Prints the full range as one job; Copies and SeitenFrage apply to the preview only.
// OnAfterPrintJob follows a successful job, OnAfterPrint also a failed one.
void TVorschauDlg::ExecuteDruck() {
  if (OnBeforePrint)
    OnBeforePrint(this);
  const PageStream stream = PageStream::load(FileName);
  const QString titel = JobTitel.isEmpty() ? base::MakeDateiname(Caption) : JobTitel;
  if (DruckAusgeben(stream, 1, stream.pageCount(), titel)) {
    if (OnAfterPrintJob)
      OnAfterPrintJob(this);
  } else {
    DruckFehler(titel);
  }
  if (OnAfterPrint)
    OnAfterPrint(this);
}

// --- the preview window -------------------------------------------------------------------------

namespace {
// The buttons take no focus, so clicking one does not draw the arrow keys away from the window's
// keyPressEvent.
QToolButton* Knopf(QToolBar* leiste, const char* name, const QString& text, const QString& hinweis = {}) {
  auto* knopf = new QToolButton(leiste);
  knopf->setObjectName(QLatin1String(name));
  knopf->setText(text);
  knopf->setToolTip(hinweis.isEmpty() ? text : hinweis);
  knopf->setToolButtonStyle(Qt::ToolButtonTextOnly);
  knopf->setFocusPolicy(Qt::NoFocus);
  leiste->addWidget(knopf);
  return knopf;
}
} // namespace

TDruckVorschauDlg::TDruckVorschauDlg(QWidget* parent)
    : TKqvForm(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("DruckVorschauDlg"));
  setWindowTitle(QStringLiteral("Druckvorschau"));
  ActivReturn = false;

  auto* leiste = new QToolBar(this);
  leiste->setObjectName(QStringLiteral("ToolBar"));
  DruckButton = Knopf(leiste, "DruckButton", QStringLiteral("Druck"));
  EndeButton = Knopf(leiste, "EndeButton", QStringLiteral("Ende"));
  leiste->addSeparator();
  KleinerButton = Knopf(leiste, "KleinerButton", QStringLiteral("Kleiner"));
  GroesserButton = Knopf(leiste, "GroesserButton", QStringLiteral("Größer"));
  SpeedButton1 = Knopf(leiste, "SpeedButton1", QStringLiteral("Ganze Seite"));
  SpeedButton2 = Knopf(leiste, "SpeedButton2", QStringLiteral("100%"));
  SpeedButton3 = Knopf(leiste, "SpeedButton3", QStringLiteral("Seitenbreite"));
  leiste->addSeparator();
  btnAnfang = Knopf(leiste, "btnAnfang", QStringLiteral("1. Seite"));
  btnZurueck = Knopf(leiste, "btnZurueck", QStringLiteral("Seite zurück"));
  btnVor = Knopf(leiste, "btnVor", QStringLiteral("Seite vor"));
  btnEnde = Knopf(leiste, "btnEnde", QStringLiteral("letzte Seite"));
  leiste->addSeparator();
  btnPdf = Knopf(leiste, "btnPdf", QStringLiteral("PDF"), QStringLiteral("als PDF-Datei speichern"));
  btnEmail = Knopf(leiste, "btnEmail", QStringLiteral("eMail"), QStringLiteral("als eMail senden"));
  leiste->addSeparator();
  auto* kopienLabel = new QLabel(QStringLiteral("Kopien"), leiste);
  leiste->addWidget(kopienLabel);
  UpDown1 = new QSpinBox(leiste);
  UpDown1->setObjectName(QStringLiteral("UpDown1"));
  // The spin box pulls values into its range: Copies = 0 shows as 1, so the loop in Drucken runs
  // at least once.
  UpDown1->setRange(1, 999);
  kopienLabel->setBuddy(UpDown1);
  leiste->addWidget(UpDown1);

  Anzeige = new QScrollArea(this);
  Anzeige->setObjectName(QStringLiteral("Anzeige"));
  Anzeige->setAlignment(Qt::AlignCenter);
  Anzeige->setBackgroundRole(QPalette::Dark);
  Anzeige->setFocusPolicy(Qt::NoFocus);
  // Created without a parent because setWidget below hands it to the scroll area, which then owns
  // it. The scroll area does not resize it, so Anzeigen has to set its size after each drawing.
  DruckVorschau = new QLabel;
  DruckVorschau->setObjectName(QStringLiteral("DruckVorschau"));
  DruckVorschau->setAlignment(Qt::AlignCenter);
  Anzeige->setWidget(DruckVorschau);

  auto* status = new QStatusBar(this);
  SeitenStatus = new QLabel(QStringLiteral("Seite 1 von 1"), status);
  SeitenStatus->setObjectName(QStringLiteral("SeitenStatus"));
  ZoomStatus = new QLabel(QStringLiteral("100 %"), status);
  ZoomStatus->setObjectName(QStringLiteral("ZoomStatus"));
  status->addWidget(SeitenStatus);
  status->addWidget(ZoomStatus);
  status->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(leiste);
  layout->addWidget(Anzeige, 1);
  layout->addWidget(status);

  connect(DruckButton, &QToolButton::clicked, this, &TDruckVorschauDlg::Drucken);
  connect(EndeButton, &QToolButton::clicked, this, &TDruckVorschauDlg::reject);
  connect(KleinerButton, &QToolButton::clicked, this, &TDruckVorschauDlg::Kleiner);
  connect(GroesserButton, &QToolButton::clicked, this, &TDruckVorschauDlg::Groesser);
  connect(SpeedButton1, &QToolButton::clicked, this, &TDruckVorschauDlg::GanzeSeite);
  connect(SpeedButton2, &QToolButton::clicked, this, &TDruckVorschauDlg::Zoom100);
  connect(SpeedButton3, &QToolButton::clicked, this, &TDruckVorschauDlg::Seitenbreite);
  connect(btnAnfang, &QToolButton::clicked, this, &TDruckVorschauDlg::ErsteSeite);
  connect(btnZurueck, &QToolButton::clicked, this, &TDruckVorschauDlg::VorigeSeite);
  connect(btnVor, &QToolButton::clicked, this, &TDruckVorschauDlg::NaechsteSeite);
  connect(btnEnde, &QToolButton::clicked, this, &TDruckVorschauDlg::LetzteSeite);
  connect(btnPdf, &QToolButton::clicked, this, &TDruckVorschauDlg::AlsPdfSpeichern);
  connect(btnEmail, &QToolButton::clicked, this, &TDruckVorschauDlg::AlsEmailSenden);

  OnFirstActivate = [this](QObject*) { Erstanzeige(); };
  resize(800, 600);
  StatusAktualisieren();
}

TDruckVorschauDlg::~TDruckVorschauDlg() = default;

void TDruckVorschauDlg::setStream(PageStream stream) {
  m_stream = std::move(stream);
  // Back to page 1 before drawing: Anzeigen uses m_page - 1 as an index, and the old page number
  // may lie beyond the end of the new stream.
  m_page = 1;
  Anzeigen();
  StatusAktualisieren();
}

// First activation: nothing output yet; the whole-page zoom needs the final size of the view.
void TDruckVorschauDlg::Erstanzeige() {
  Gedruckt = false;
  if (AutoZoom) {
    // GanzeSeite draws and updates the status itself through setZoom, so this branch needs no
    // calls of its own.
    AutoZoom = false;
    GanzeSeite();
  } else {
    Anzeigen();
    StatusAktualisieren();
  }
}

// Converts millimetres to pixels at 25.4 mm per inch: A4 (210 x 297 mm) at 96 dpi gives about
// 793.7 x 1122.5. Without pages the result is an invalid size, which the callers detect with
// isEmpty.
QSizeF TDruckVorschauDlg::SeiteInPixeln() const {
  if (m_stream.pageCount() == 0)
    return {};
  const QSizeF mm = m_stream.page(m_page - 1).sizeMM;
  const double dpi = logicalDpiX();
  return {mm.width() / 25.4 * dpi, mm.height() / 25.4 * dpi};
}

// Zoom changes from the buttons and the fit functions pass through here, so they need no limits of
// their own: 195 + 10 ends at 200.
void TDruckVorschauDlg::setZoom(double percent) {
  m_zoom = std::clamp(percent, double(MinZoom), double(MaxZoom));
  Anzeigen();
  StatusAktualisieren();
}

void TDruckVorschauDlg::Anzeigen() {
  if (m_stream.pageCount() == 0) {
    DruckVorschau->clear();
    DruckVorschau->adjustSize();
    return;
  }
  // Must use the same dpi as SeiteInPixeln, otherwise the fitted zooms would not match the drawn
  // size.
  const QImage seite = RenderPreview(m_stream.page(m_page - 1), qRound(m_zoom), logicalDpiX());
  QPixmap bild(seite.width() + Schattentiefe, seite.height() + Schattentiefe);
  bild.fill(Qt::transparent);
  QPainter painter(&bild);
  // The shadow is a page-sized rectangle moved by Schattentiefe to the right and down. The page
  // painted over it leaves only the strips at the right and lower edges visible.
  painter.fillRect(Schattentiefe, Schattentiefe, seite.width(), seite.height(), Qt::darkGray);
  painter.drawImage(0, 0, seite);
  painter.setPen(Qt::black);
  // A one-pixel outline covers one pixel more than the given width and height; the -1 keeps it on
  // the page and out of the shadow.
  painter.drawRect(0, 0, seite.width() - 1, seite.height() - 1);
  // The painter must let go of the pixmap before it is handed to the label.
  painter.end();
  DruckVorschau->setPixmap(bild);
  // The centred picture gets Rand pixels on each side: a page of 794 x 1123 makes a picture of 799
  // x 1128 and a label of 819 x 1148.
  DruckVorschau->resize(bild.size() + QSize(2 * Rand, 2 * Rand));
}

// Without pages m_page is still 1 and seiten is 0, so all four navigation buttons are off.
void TDruckVorschauDlg::StatusAktualisieren() {
  const int seiten = m_stream.pageCount();
  SeitenStatus->setText(QStringLiteral("%1 %2 %3 %4")
                            .arg(QStringLiteral("Seite"))
                            .arg(m_page)
                            .arg(QStringLiteral("von"))
                            .arg(seiten));
  ZoomStatus->setText(QStringLiteral("%1 %").arg(qRound(m_zoom)));
  btnAnfang->setEnabled(m_page > 1);
  btnZurueck->setEnabled(m_page > 1);
  btnVor->setEnabled(m_page < seiten);
  btnEnde->setEnabled(m_page < seiten);
  KleinerButton->setEnabled(m_zoom > MinZoom);
  GroesserButton->setEnabled(m_zoom < MaxZoom);
}

void TDruckVorschauDlg::ErsteSeite() {
  m_page = 1;
  Anzeigen();
  StatusAktualisieren();
}

void TDruckVorschauDlg::VorigeSeite() {
  m_page = std::max(1, m_page - 1);
  Anzeigen();
  StatusAktualisieren();
}

void TDruckVorschauDlg::NaechsteSeite() {
  // The outer max matters for an empty stream: min(0, 2) is 0, and the current page must not fall
  // below 1.
  m_page = std::max(1, std::min(m_stream.pageCount(), m_page + 1));
  Anzeigen();
  StatusAktualisieren();
}

void TDruckVorschauDlg::LetzteSeite() {
  m_page = std::max(1, m_stream.pageCount());
  Anzeigen();
  StatusAktualisieren();
}

void TDruckVorschauDlg::Kleiner() { setZoom(m_zoom - ZoomInc); }
void TDruckVorschauDlg::Groesser() { setZoom(m_zoom + ZoomInc); }
void TDruckVorschauDlg::Zoom100() { setZoom(100); }

// Takes the smaller of the two ratios so that both width and height fit. With a view of 1900 x 900
// and A4 at 96 dpi, 1875 x 875 pixels remain; the height decides with 875 / 1122.5, giving 77
// percent. Rounding down matters: a rounded-up zoom could exceed the view and bring up scroll
// bars.
void TDruckVorschauDlg::GanzeSeite() {
  const QSizeF seite = SeiteInPixeln();
  if (seite.isEmpty())
    return;
  const QSize platz = Anzeige->maximumViewportSize() - QSize(2 * Rand + Schattentiefe, 2 * Rand + Schattentiefe);
  setZoom(std::floor(100.0 * std::min(platz.width() / seite.width(), platz.height() / seite.height())));
}

void TDruckVorschauDlg::Seitenbreite() {
  const QSizeF seite = SeiteInPixeln();
  if (seite.isEmpty())
    return;
  // The page will be higher than the view: leave room for the vertical scroll bar.
  const int breite = Anzeige->maximumViewportSize().width() - 2 * Rand - Schattentiefe -
                     Anzeige->verticalScrollBar()->sizeHint().width();
  // Example: a view 1000 wide with a 15 pixel scroll bar leaves 960; divided by 793.7 for A4 at 96
  // dpi, this gives 120 percent.
  setZoom(std::floor(100.0 * breite / seite.width()));
}

// Arrow keys scroll the view by one step, and the scroll bars stop at their own ends. Other keys
// go on to the base form.
void TDruckVorschauDlg::keyPressEvent(QKeyEvent* event) {
  QScrollBar* h = Anzeige->horizontalScrollBar();
  QScrollBar* v = Anzeige->verticalScrollBar();
  switch (event->key()) {
  case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); break;
  case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); break;
  case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); break;
  case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); break;
  default: TKqvForm::keyPressEvent(event); return;
  }
  event->accept();
}

void TDruckVorschauDlg::Drucken() {
  if (m_stream.pageCount() == 0)
    return;
  int von = 1;
  int bis = m_stream.pageCount();
  // Cancelling the question returns to the open preview with nothing printed. Without SeitenFrage
  // the full range is printed unasked.
  if (SeitenFrage && !SeitenBereichFragen(von, bis))
    return;
  // The print job carries the window's caption, so the printer queue tells the documents apart.
  const QString titel = JobTitel.isEmpty() ? base::MakeDateiname(windowTitle()) : JobTitel;
  const int kopien = UpDown1->value();
  // Each copy is a separate job over the same range. The first failure stops the rest and keeps
  // the window open, while Gedruckt stays set for copies already printed.
  for (int i = 0; i < kopien; ++i) {
    if (!DruckAusgeben(m_stream, von, bis, titel)) {
      DruckFehler(titel);
      return;
    }
    Gedruckt = true;
  }
  accept();
}

void TDruckVorschauDlg::AlsPdfSpeichern() {
  base::FileDialogRequest dlgSave;
  dlgSave.caption = QStringLiteral("als PDF-Datei speichern");
  dlgSave.defaultSuffix = QStringLiteral("pdf");
  dlgSave.filter = QStringLiteral("PDF-Dateien (*.pdf)");
  // The handler runs after the defaults are filled in, so it can change any of them; its file name
  // becomes the starting value of datei.
  if (OnInitSaveDlg)
    OnInitSaveDlg(this, dlgSave);
  QString datei = dlgSave.fileName;
  if (!base::Ui().SaveFileDialog(dlgSave, datei))
    return;
  datei = MitPdfErweiterung(datei);
  if (!RenderPdfFile(m_stream, datei, base::MakeDateiname(windowTitle()))) {
    base::FehlerMeldung(QStringLiteral("Die PDF-Datei\r%1\rkonnte nicht geschrieben werden.").arg(datei));
    return;
  }
  Gedruckt = true;
  accept();
}

void TDruckVorschauDlg::AlsEmailSenden() {
  QString empfaenger, email, betreff, text;
  // Without a handler the attachment is called Druck.pdf and the message has no recipient, subject
  // or text, which Argumente then leaves out.
  QString dateiName = QStringLiteral("Druck");
  if (OnInitEMail)
    OnInitEMail(this, empfaenger, email, betreff, text, dateiName);
  // The user's own temporary folder: the document may be private, other users must not read it.
  const QString pdf = base::GetTempVerzeichnis() + base::DateinameOhneExt(dateiName) + QStringLiteral(".pdf");
  if (!RenderPdfFile(m_stream, pdf, base::MakeDateiname(windowTitle()))) {
    base::FehlerMeldung(QStringLiteral("Die PDF-Datei\r%1\rkonnte nicht geschrieben werden.").arg(pdf));
    return;
  }
  Gedruckt = true;
  // The 0 is the index of the last attachment, so exactly the one PDF goes along. The file is not
  // deleted here: the mail program may still need it, and after a failed hand-over the error box
  // names its path. The window closes in either case.
  MAPIEmailSenden(empfaenger, email, betreff, 0, {pdf}, text);
  accept();
}

} // namespace quendrel::documents
