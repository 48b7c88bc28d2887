/*
 * Builds the frame of an OK/Cancel dialog: a client area for descendants above a button row, with
 * two actions that both end in done(). Buttons and the F2 key only trigger these actions, so a
 * descendant that overrides done() can check its input in one place. Work that needs the finished
 * object waits in the OnAfterCreate hook, where the saved parameters are loaded; they are written
 * back when the dialog is hidden.
 */
#include "controls/dialogs/dFormF2.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/services/ql7_sysForms.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace quendrel::controls {

Td_FormF2::Td_FormF2(QWidget* parent) : TKqvForm(parent) {
  setObjectName(QStringLiteral("d_FormF2"));
  setWindowTitle(QStringLiteral("d_FormF2"));
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);

  ax_OK = new QAction(QStringLiteral("Speichern"), this);
  ax_OK->setObjectName(QStringLiteral("ax_OK"));
  ax_OK->setShortcut(QKeySequence(Qt::Key_F2));
  ax_Cancel = new QAction(QStringLiteral("Abbruch"), this);
  ax_Cancel->setObjectName(QStringLiteral("ax_Cancel"));
  // A shortcut works only once its action belongs to a widget; without this F2 would do nothing.
  addAction(ax_OK);
  addAction(ax_Cancel);
  // done() is virtual, so the override of a descendant runs here and may refuse to close.
  connect(ax_OK, &QAction::triggered, this, [this] { done(QDialog::Accepted); });
  connect(ax_Cancel, &QAction::triggered, this, [this] { done(QDialog::Rejected); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pa_Client = new QWidget(this);
  pa_Client->setObjectName(QStringLiteral("pa_Client"));
  m_clientLayout = new QVBoxLayout(pa_Client);
  m_clientLayout->setContentsMargins(0, 0, 0, 0);
  m_clientLayout->setSpacing(0);
  layout->addWidget(pa_Client, 1);

  pa_button = new QWidget(this);
  pa_button->setObjectName(QStringLiteral("pa_button"));
  pa_button->setFixedHeight(30);
  auto* buttonLayout = new QHBoxLayout(pa_button);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->addStretch(1);
  pa_ButtonRight = new QWidget(pa_button);
  pa_ButtonRight->setObjectName(QStringLiteral("pa_ButtonRight"));
  pa_ButtonRight->setFixedWidth(168);
  buttonLayout->addWidget(pa_ButtonRight);
  layout->addWidget(pa_button);

  bb_OK = new QPushButton(ax_OK->text(), pa_ButtonRight);
  bb_OK->setObjectName(QStringLiteral("bb_OK"));
  bb_OK->setGeometry(4, 4, 75, 25);
  bb_Cancel = new QPushButton(ax_Cancel->text(), pa_ButtonRight);
  bb_Cancel->setObjectName(QStringLiteral("bb_Cancel"));
  bb_Cancel->setGeometry(88, 4, 75, 25);
  bb_Cancel->setProperty("Cancel", true); // leaving an invalid numeric edit towards it is let through
  // Qt makes push buttons in a dialog auto-default, which would let Enter press one of them.
  for (QPushButton* b : {bb_OK, bb_Cancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(bb_OK, &QPushButton::clicked, ax_OK, &QAction::trigger);
  connect(bb_Cancel, &QPushButton::clicked, ax_Cancel, &QAction::trigger);
  // Descendants rename the actions after this constructor has run; the button texts follow through
  // the changed signal.
  connect(ax_OK, &QAction::changed, bb_OK, [this] { bb_OK->setText(ax_OK->text()); });
  connect(ax_Cancel, &QAction::changed, bb_Cancel, [this] { bb_Cancel->setText(ax_Cancel->text()); });

  PAR = new TqlxParameter(this);
  PAR->setObjectName(QStringLiteral("PAR"));
  PAR->TagExclusive = 0;
  PAR->TagInclusive = 0;
  PAR->FormPosSizeSave = true;

  resize(304, 202);
  // The create handler: the parent's font, and being built until the descendant has loaded.
  SetParentFont(this);
  bAufbau = true;
  // A virtual call made directly in this constructor would not reach a descendant's override, so
  // it is left to the hook.
  OnAfterCreate = [this](QObject*) { KqvFormAfterCreate(); };
}

Td_FormF2::~Td_FormF2() = default;

void Td_FormF2::KqvFormAfterCreate() {
  FormAnArbeitsbereichAnpassen(this);
  PAR->Laden();
  // Loading can bring back a position that no longer suits the present work area, hence the second
  // fit.
  FormAnArbeitsbereichAnpassen(this);
}

void Td_FormF2::showEvent(QShowEvent* event) {
  if (!m_zentriert) {
    m_zentriert = true;
    if (QWidget* main = MainForm(); main && main != this && main->isVisible())
      move(main->geometry().center() - QPoint(width() / 2, height() / 2));
  }
  TKqvForm::showEvent(event);
}

// Minimising arrives as a spontaneous hide and saves nothing; a hide caused by the program does.
void Td_FormF2::hideEvent(QHideEvent* event) {
  // The position is saved when the dialog closes: by the time the base destructor runs, the
  // window no longer knows its own class and would save under the wrong section.
  if (!event->spontaneous())
    PAR->Speichern();
  TKqvForm::hideEvent(event);
}

void Td_FormF2::keyPressEvent(QKeyEvent* event) {
  // Neither button is the escape button: Escape does not end the dialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // QDialog would answer Escape with reject(), so the key is consumed before the base class sees
    // it.
    event->accept();
    return;
  }
  TKqvForm::keyPressEvent(event);
}

} // namespace quendrel::controls
