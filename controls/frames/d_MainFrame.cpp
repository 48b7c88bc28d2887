/*
 * Runs the main window around a container of screen frames and a pointer to the current one. The
 * first show event triggers creation and loading of the settings, and closing saves them, first
 * those of the existing frames and then the font size. Showing a screen goes through the
 * container, then moves the active shortcuts, the focus and the caption to the new frame. Messages
 * posted to the window arrive in its event handler and are passed to the current frame, to the
 * existing frames or to the window's own methods.
 */
#include "controls/frames/d_MainFrame.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/frames/kqvFrameContainer.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace quendrel::controls {

TdMainFrame::TdMainFrame(QWidget* parent) : TKqvForm(parent, Qt::Window) {
  setObjectName(QStringLiteral("dMainFrame"));
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);

  ax = new TdActionList(this);
  ax->setObjectName(QStringLiteral("ax"));
  // Add puts the action on the window itself, so Alt+X is active although the menu bar lists only
  // ax_Anfang. None of the three actions has a handler until SetOnExecute gives it one.
  ax_Ende = ax->Add(QStringLiteral("ax_Ende"), QStringLiteral("Beenden"), QKeySequence(Qt::ALT | Qt::Key_X));
  ax_Anfang = ax->Add(QStringLiteral("ax_Anfang"), QStringLiteral("Anfang"));
  ax_Refresh = ax->Add(QStringLiteral("ax_Refresh"), QStringLiteral("Aktualisieren"));

  mm = new QMenuBar(this);
  mm->setObjectName(QStringLiteral("mm"));
  mm->addAction(ax_Anfang);
  pa_Frame = new QWidget(this);
  pa_Frame->setObjectName(QStringLiteral("pa_Frame"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(mm);
  layout->addWidget(pa_Frame, 1);

  PAR = new TqlxParameter(this);
  PAR->setObjectName(QStringLiteral("PAR"));
  PAR->TagExclusive = 0;
  PAR->TagInclusive = 99;
  PAR->FormPosSizeSave = true;
  // Provides the default for the load that follows: without a stored size LadeVarInt returns the
  // current one, and SetqlxFontSize then finds nothing to change. With 8 current and 10 stored,
  // the window and its frames are set to 10.
  PAR->OnBeforeLaden = [this](QObject*) { FqlxFontSize = font().pointSize(); };
  PAR->OnLaden = [this](QObject*) { SetqlxFontSize(PAR->LadeVarInt(QStringLiteral("qlxFontSize"), FqlxFontSize)); };
  PAR->OnSpeichern = [this](QObject*) {
    ForEachTdFrame([](TdFrame* frame) { frame->qlxParSpeichern(); });
    PAR->SpeicherVar(QStringLiteral("qlxFontSize"), FqlxFontSize);
  };

  fc = new TkqvFrameContainer(this);
  fc->setObjectName(QStringLiteral("fc"));
  fc->SetFrameParent(pa_Frame);
  FqlxFontSize = font().pointSize();
}

TdMainFrame::~TdMainFrame() = default;

void TdMainFrame::showEvent(QShowEvent* event) {
  // The create handler runs once the window is complete, before it first appears: the settings
  // section is named after the derived window's class.
  if (!m_erzeugt) {
    // Set before the call, so a show event raised during creation does not start it again.
    m_erzeugt = true;
    KqvFormCreate();
  }
  TKqvForm::showEvent(event);
}

void TdMainFrame::KqvFormCreate() {
  resize(800, 600);
  // Half of 800 x 600 is taken off the centre to get the top left corner. An available area of
  // 1920 x 1040 at the origin has its centre at (959, 519), which puts the window at (559, 219).
  // Loading comes last so that a stored position wins.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(400, 300));
  PAR->Laden();
}

void TdMainFrame::KqvFormCloseQuery() {
  PAR->Speichern();
}

void TdMainFrame::closeEvent(QCloseEvent* event) {
  KqvFormCloseQuery();
  TKqvForm::closeEvent(event);
}

void TdMainFrame::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the main window.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  TKqvForm::keyPressEvent(event);
}

void TdMainFrame::ForEachTdFrame(const std::function<void(TdFrame*)>& proc) const {
  // Registrations whose frame has not been created are passed over, as are frames not derived from
  // TdFrame.
  fc->ForEach([&proc](TkqvFrame* frame) {
    if (auto* f = qobject_cast<TdFrame*>(frame))
      proc(f);
  });
}

void TdMainFrame::SetqlxFontSize(int size) {
  if (size == FqlxFontSize)
    return;
  FqlxFontSize = size;
  QFont f = font();
  f.setPointSize(size);
  setFont(f);
  ForEachTdFrame([size](TdFrame* frame) { frame->qlxSetFontSize(size); });
}

int TdMainFrame::AddFrame(const QString& frameClass) {
  // The count before the append is the new entry's index: the first screen gets 0 and the caption
  // "qlxFrame_0".
  const int index = fc->Count();
  fc->AddFrameClass(QStringLiteral("qlxFrame_%1").arg(index), frameClass);
  return index;
}

void TdMainFrame::ShowFrame(int index) {
  // The index counts visible registrations, so it equals the one from AddFrame while none is
  // hidden. If StartFrame throws, the previous frame stays current. A frame that is no TdFrame
  // leaves m_aktuell null, and the caption then shows the program name alone.
  m_aktuell = qobject_cast<TdFrame*>(fc->StartFrame(index, true));
  // The frames are suspended before the current one is enabled, so no two of them hold the same
  // key at the same moment.
  ForEachTdFrame([](TdFrame* frame) { frame->SetqlxShortkeysEnabled(false); });
  if (m_aktuell)
    m_aktuell->SetqlxShortkeysEnabled(true);
  // Laid out and painted, and a new frame's after-create handler has run.
  ProcessPendingEvents();
  // Tested again because the events just processed may have deleted the frame, which clears the
  // QPointer.
  if (m_aktuell)
    m_aktuell->qlxSetFocus();
  CaptionAktualisieren();
}

void TdMainFrame::CaptionAktualisieren() {
  QString caption = GetProgNameVersionBuild();
  if (m_aktuell)
    caption += QStringLiteral(" [") + m_aktuell->qlxGetCaption() + QStringLiteral("]");
  setWindowTitle(caption);
}

bool TdMainFrame::event(QEvent* event) {
  if (event->type() != TqlxUserMessage::EventType)
    return TKqvForm::event(event);
  const auto* msg = static_cast<const TqlxUserMessage*>(event);
  switch (msg->Msg) {
  case WM_QLX_REFRESH:
    if (m_aktuell)
      m_aktuell->qlxRefresh();
    return true;
  case WM_QLX_JUMP:
    // Only the low byte of WParam is the target: 0x0103 jumps to kind 3.
    qlxJump(quint8(msg->WParam & 0xFF), int(msg->LParam));
    return true;
  case WM_QLX_REFRESHALLE:
    ForEachTdFrame([](TdFrame* frame) { frame->qlxRefresh(); });
    return true;
  case WM_QLX_CAPTION:
    CaptionAktualisieren();
    return true;
  default:
    // WM_QLX_DATENGEAENDERT and others belong to the application's window.
    return TKqvForm::event(event);
  }
}

} // namespace quendrel::controls
