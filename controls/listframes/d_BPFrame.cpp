/*
 * Builds a list frame whose grid panel shows the data set of its own FbDatenTrio, between two
 * hidden bars. The constructor only wires things up; loading PAR and filling the panel's menu wait
 * for the OnAfterCreate hook, and saving PAR waits for OnDestroy, which the destructor fires
 * itself. Data appears once a descendant calls dtOeffnen.
 */
#include "controls/listframes/d_BPFrame.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/frames/d_Frame.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/core/UiServices.h"
#include "base/db/ql7_fib.h"

#include <QAction>
#include <QVBoxLayout>

namespace quendrel::controls {

TdBPFrame::TdBPFrame(QWidget* owner, base::FbConnection* connection)
    : TkqvFrame(owner), m_daten(this, connection) {
  setObjectName(QStringLiteral("dBPFrame"));
  pa_Top = new QFrame(this);
  pa_Top->setObjectName(QStringLiteral("pa_Top"));
  pa_Top->setFixedHeight(41);
  pa_Top->hide();
  pa_Bottom = new QFrame(this);
  pa_Bottom->setObjectName(QStringLiteral("pa_Bottom"));
  pa_Bottom->setFixedHeight(41);
  pa_Bottom->hide();

  PAR = new TqlxParameter(this);
  PAR->setObjectName(QStringLiteral("PAR"));
  PAR->TagExclusive = 0;
  PAR->TagInclusive = 0;
  PAR->FormPosSizeSave = true;

  // These pointers only give direct access to the objects of m_daten, so m_daten must exist before
  // them; the initialiser list sees to that.
  Tr = m_daten.Tr();
  dt = m_daten.dt();
  qu = m_daten.qu();

  bp = new TqlxBrowserCxPanel(this);
  bp->setObjectName(QStringLiteral("bp"));
  bp->SetBrowserPanelModus(TqlxBrowserPanelModus::bp_RowSelect);
  bp->SetDataSource(dt);

  ax = new TdActionList(this);
  ax->setObjectName(QStringLiteral("ax"));
  ax_SqlToClipboard = ax->Add(QStringLiteral("ax_SqlToClipboard"), QStringLiteral("Sql to Clipboard"), {},
                              [this] { ax_SqlToClipboardExecute(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pa_Top);
  layout->addWidget(bp, 1);
  layout->addWidget(pa_Bottom);

  OnAfterCreate = [this](QObject*) {
    // The hook does its work on the first call alone, so PAR is not loaded again over changed
    // settings and the menu entry is not added twice.
    if (isFirstAfterCreate())
      kqvFrameAfterCreate();
  };
  OnDestroy = [this](QObject*) { kqvFrameDestroy(); };
}

TdBPFrame::~TdBPFrame() {
  FireDestroy(); // PAR is saved while the frame's controls still exist
  // The panel is a child widget and outlives the member m_daten, so it must let go of dt before
  // m_daten is destroyed.
  bp->SetDataSource(nullptr);
}

TdBPFrame* TdBPFrame::qlxCreate(QWidget* owner, base::FbConnection* connection) {
  return new TdBPFrame(owner, connection);
}

void TdBPFrame::SetConnection(base::FbConnection* connection) {
  m_daten.SetConnection(connection);
}

void TdBPFrame::dtOeffnen() {
  m_daten.OeffnenLesend();
}

void TdBPFrame::kqvFrameAfterCreate() {
  PAR->Laden();
  bp->AddMenuItem(ax_SqlToClipboard);
}

void TdBPFrame::kqvFrameDestroy() {
  PAR->Speichern();
}

void TdBPFrame::ax_SqlToClipboardExecute() {
  base::FormatSQL(dt->SelectSQL); // puts it on the clipboard
  base::Ui().Beep();
}

} // namespace quendrel::controls
