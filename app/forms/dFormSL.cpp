#include "app/forms/dFormSL.h"

#include "app/data/database/dm_Datenbank.h"

#include "documents/pages/PageWriter.h"
#include "documents/pages/RPTools.h"
#include "documents/preview/kqv_RPVorschau.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/memo/ql7_Memo.h"

#include "base/core/Exceptions.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

namespace {

QPointer<Td_FormSL>& Fenster() {
  static QPointer<Td_FormSL> fenster;
  return fenster;
}

std::function<bool(const QStringList&, const QString&)>& Ersatz() {
  static std::function<bool(const QStringList&, const QString&)> ersatz;
  return ersatz;
}

QPushButton* Knopf(QWidget* parent, QAction* action, const char* name) {
  auto* knopf = new QPushButton(action->text(), parent);
  knopf->setObjectName(QLatin1String(name));
  // Enter must not end the window through a default button.
  knopf->setAutoDefault(false);
  knopf->setDefault(false);
  QObject::connect(knopf, &QPushButton::clicked, action, &QAction::trigger);
  return knopf;
}

} // namespace

Td_FormSL::Td_FormSL(QWidget* parent) : controls::TKqvForm(parent) {
  setObjectName(QStringLiteral("d_FormSL"));
  // The only control is the memo: Enter there is no move to a next field.
  ActivReturn = false;
  resize(640, 480);

  me = new controls::TqlxMemo(this);
  me->setObjectName(QStringLiteral("me"));
  me->setLineWrapMode(QPlainTextEdit::NoWrap);
  me->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  ax_OK = new QAction(QStringLiteral("OK"), this);
  ax_OK->setObjectName(QStringLiteral("ax_OK"));
  ax_OK->setShortcut(QKeySequence(Qt::Key_F2));
  ax_Cancel = new QAction(QStringLiteral("Abbruch"), this);
  ax_Cancel->setObjectName(QStringLiteral("ax_Cancel"));
  ax_Save = new QAction(QStringLiteral("Speichern"), this);
  ax_Save->setObjectName(QStringLiteral("ax_Save"));
  ax_Druck = new QAction(QStringLiteral("Drucken"), this);
  ax_Druck->setObjectName(QStringLiteral("ax_Druck"));
  for (QAction* a : {ax_OK, ax_Cancel, ax_Save, ax_Druck})
    addAction(a);
  connect(ax_OK, &QAction::triggered, this, [this] { ax_OKExecute(); });
  connect(ax_Cancel, &QAction::triggered, this, [this] { ax_CancelExecute(); });
  connect(ax_Save, &QAction::triggered, this, [this] { ax_SaveExecute(); });
  connect(ax_Druck, &QAction::triggered, this, [this] { ax_DruckExecute(); });

  auto* pa_Button = new QWidget(this);
  pa_Button->setObjectName(QStringLiteral("pa_Button"));
  btnSave = Knopf(pa_Button, ax_Save, "btnSave");
  btnDruck = Knopf(pa_Button, ax_Druck, "btnDruck");
  btnOK = Knopf(pa_Button, ax_OK, "btnOK");
  btnCancel = Knopf(pa_Button, ax_Cancel, "btnCancel");
  btnOK->setToolTip(QStringLiteral("OK (F2)"));
  auto* knoepfe = new QHBoxLayout(pa_Button);
  knoepfe->addWidget(btnSave);
  knoepfe->addWidget(btnDruck);
  knoepfe->addStretch(1);
  knoepfe->addWidget(btnOK);
  knoepfe->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(me, 1);
  layout->addWidget(pa_Button);

  PAR = new controls::TqlxParameter(this);
  PAR->setObjectName(QStringLiteral("PAR"));
  PAR->TagExclusive = 0;
  PAR->TagInclusive = 0;
  PAR->FormPosSizeSave = true;

  Vorschau = new documents::TVorschauDlg(this);
  Vorschau->setObjectName(QStringLiteral("Vorschau"));
  Vorschau->Caption = QStringLiteral("Vorschau");
  Vorschau->OnInitSaveDlg = [this](QObject*, base::FileDialogRequest& saveDlg) {
    saveDlg.folder = Datenbank().EigeneDateienDir();
    saveDlg.fileName = base::MakeDateiname(windowTitle()) + QStringLiteral(".pdf");
  };
  Vorschau->OnInitEMail = [this](QObject*, QString&, QString&, QString& aSubject, QString&, QString& aDateiName) {
    aSubject = windowTitle();
    aDateiName = base::MakeDateiname(windowTitle());
  };

  PAR->Laden();
}

Td_FormSL::~Td_FormSL() {
  PAR->Speichern();
}

void Td_FormSL::showEvent(QShowEvent* event) {
  controls::TKqvForm::showEvent(event);
  if (event->spontaneous())
    return;
  // Centred on the main window (the screen without one); the size stays as saved. The window's area
  // is placed, not its frame: move() takes the frame's corner once the window manager has framed the
  // window but the area's corner before, so a later showing would come up lower by the title bar.
  // With alike frames around both windows, centring the areas centres the frames.
  QRect mitte;
  if (const QWidget* haupt = controls::MainForm())
    mitte = haupt->geometry();
  else if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
    mitte = bildschirm->availableGeometry();
  if (mitte.isValid()) {
    QRect ort(QPoint(), size());
    ort.moveCenter(mitte.center());
    setGeometry(ort);
  }
}

bool Td_FormSL::ShowModal(const QString& aCaption) {
  setWindowTitle(aCaption);
  // A window shown non-modally must be hidden first, or it would not become modal.
  if (isVisible())
    hide();
  FqlxIsModal = true;
  auto zurueck = qScopeGuard([this] { FqlxIsModal = false; });
  return exec() == QDialog::Accepted;
}

void Td_FormSL::ShowNonModal(const QString& aCaption) {
  setWindowTitle(aCaption);
  FqlxIsModal = false;
  // Beside a modal dialog a plain window gets no input: it could neither be scrolled nor closed.
  // Above one it blocks the windows beneath until it is closed, without waiting here.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != this) {
    const Qt::WindowModality art = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != art) {
      // Qt takes a new modality only from a hidden window.
      if (isVisible())
        hide();
      setWindowModality(art);
    }
  }
  show();
  raise();
  activateWindow();
}

bool Td_FormSL::Statusanzeige(const QStringList& aSL, const QString& aCaption) {
  me->SetLines(aSL);
  return ShowModal(aCaption);
}

bool Td_FormSL::qlxShowModal(const QString& aCaption) {
  return ShowModal(aCaption);
}

void Td_FormSL::qlxShow(const QString& aCaption) {
  me->Clear();
  ShowNonModal(aCaption);
}

void Td_FormSL::qlxBringToFront(const QString& aCaption) {
  ShowNonModal(aCaption);
}

void Td_FormSL::Anzeige(const QString& s) {
  me->Add(s);
}

void Td_FormSL::Println(const QString& s) {
  // The memo starts a new line at every ";". Line breaks come as CR LF from the database and as
  // LF alone from Qt's edits.
  QString text = s;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
  text.replace(QLatin1Char('\n'), QLatin1Char(';'));
  me->Println(text);
}

void Td_FormSL::DStrich() {
  me->DStrich();
}

void Td_FormSL::TachoStart(int max) {
  // The memo's marks need no count: one mark per step, wrapped at the line width.
  (void)max;
  me->TachoStart();
  base::Ui().ProcessEvents();
}

void Td_FormSL::TachoSkip() {
  me->TachoSkip();
  // A long operation writes here from the user-interface thread: let the window repaint.
  base::Ui().ProcessEvents();
}

void Td_FormSL::TachoStop() {
  me->TachoStop();
}

void Td_FormSL::ax_OKExecute() {
  done(QDialog::Accepted);
}

void Td_FormSL::ax_CancelExecute() {
  done(QDialog::Rejected);
}

QString Td_FormSL::SpeichernVorschlag() const {
  return Datenbank().EigeneDateienDir() + base::MakeDateiname(windowTitle()) + QLatin1Char('_') +
         base::DatumZeitAsJJJJMMTT_HHMMSS(base::SystemdatumUhrzeit()) + QStringLiteral(".txt");
}

void Td_FormSL::ax_SaveExecute() {
  QString datei = SpeichernVorschlag();
  if (!base::DateiSpeichernDialog(QStringLiteral("Speichern unter "), datei, QStringLiteral("*.txt")))
    return;
  QByteArray inhalt;
  for (const QString& zeile : me->Lines())
    inhalt += zeile.toUtf8() + '\n';
  QSaveFile file(datei);
  if (!file.open(QIODevice::WriteOnly) || file.write(inhalt) != inhalt.size() || !file.commit())
    throw base::Exception(
        QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden:\r%2").arg(datei, file.errorString()));
}

void Td_FormSL::SeitenSchreiben(documents::PageWriter& rp) const {
  const QStringList zeilen = me->Lines();
  for (const QString& zeile : zeilen) {
    // A line that no longer fits into the section goes to the next page.
    if (rp.linesLeft() < 0)
      rp.newPage();
    rp.println(zeile);
  }
}

void Td_FormSL::ax_DruckExecute() {
  documents::PageWriter RP;
  RP.setName(QStringLiteral("RP"));
  RP.setTitle(QStringLiteral("Rave Report"));
  RP.setOrientation(documents::Orientation::Portrait);
  RP.setBeforePrintHandler([this, &RP] {
    fDruckTmpname = base::GetTempDatei(QStringLiteral(".qlxReport"));
    RP.setOutputFile(fDruckTmpname);
    documents::PageSetupHochformat(RP);
    const QFont schrift = me->font();
    RP.setFontName(schrift.family());
    RP.setFontSize(schrift.pointSizeF() > 0 ? schrift.pointSizeF() : 10);
  });
  RP.setPrintHandler([this, &RP] { SeitenSchreiben(RP); });
  RP.setAfterPrintHandler([this] {
    // The page stream goes on every way out, also when the preview fails.
    auto loeschen = qScopeGuard([this] {
      QFile::remove(fDruckTmpname);
      fDruckTmpname.clear();
    });
    Vorschau->FileName = fDruckTmpname;
    Vorschau->Execute();
  });
  auto aufraeumen = qScopeGuard([this] {
    // An aborted or failed job leaves its claimed name behind; the writer removed the file itself.
    if (!fDruckTmpname.isEmpty()) {
      QFile::remove(fDruckTmpname);
      fDruckTmpname.clear();
    }
  });
  RP.execute();
}

Td_FormSL& d_FormSL() {
  QPointer<Td_FormSL>& fenster = Fenster();
  if (!fenster)
    fenster = controls::TKqvForm::AutoCreate<Td_FormSL>();
  return *fenster;
}

bool Statusanzeige(const QStringList& aSL, const QString& aCaption) {
  if (const auto& ersatz = Ersatz())
    return ersatz(aSL, aCaption);
  return d_FormSL().Statusanzeige(aSL, aCaption);
}

void SetStatusanzeige(std::function<bool(const QStringList&, const QString&)> fn) {
  Ersatz() = std::move(fn);
}

} // namespace quendrel::app
