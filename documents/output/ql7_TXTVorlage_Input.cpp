/*
 * Asks for template values in a modal dialog whose fields come from a string list. Execute runs
 * Aufbauen, which parses the list and makes one edit per field, then exec, then Zurueckschreiben,
 * which puts the texts into the same list. The field index kept on each edit ties both ends
 * together. TXTVorlageInputInstallieren registers a handler that creates such a dialog for each
 * request.
 */
#include "documents/output/ql7_TXTVorlage_Input.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quendrel::documents {

Tam_TXTVorlage_Input::Tam_TXTVorlage_Input(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Bitte geben Sie folgende Werte ein:"));
  resize(349, 240);
  auto* layout = new QVBoxLayout(this);
  m_sc = new QScrollArea(this);
  m_sc->setObjectName(QStringLiteral("sc"));
  m_sc->setWidgetResizable(false);
  m_inhalt = new QWidget;
  m_sc->setWidget(m_inhalt);
  layout->addWidget(m_sc, 1);
  auto* unten = new QHBoxLayout;
  unten->addStretch();
  auto* speichern = new QPushButton(QStringLiteral("Speichern"), this);
  speichern->setObjectName(QStringLiteral("Speichern"));
  speichern->setDefault(true);
  auto* abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
  abbruch->setObjectName(QStringLiteral("Abbruch"));
  unten->addWidget(speichern);
  unten->addWidget(abbruch);
  layout->addLayout(unten);
  connect(speichern, &QPushButton::clicked, this, &QDialog::accept);
  connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
}

// May run again on the same dialog: the old edits and labels go first. The labels are held in no
// member, so they are found as children of the content widget.
void Tam_TXTVorlage_Input::Aufbauen(const QStringList& aSL) {
  qDeleteAll(m_edits);
  m_edits.clear();
  qDeleteAll(m_inhalt->findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
  m_felder = InputFelder(aSL);
  int y = 10;
  QWidget* vorher = nullptr;
  std::vector<QLabel*> labels;
  for (const TInputFeld& feld : m_felder) {
    auto* edit = new QLineEdit(feld.wert, m_inhalt);
    // Edit searches for this property, so a field's index need not match its position in m_edits.
    edit->setProperty("Tag", feld.index);
    edit->move(120, y);
    auto* label = new QLabel(feld.name, m_inhalt);
    label->setBuddy(edit);
    labels.push_back(label);
    if (vorher)
      QWidget::setTabOrder(vorher, edit);
    vorher = edit;
    m_edits.push_back(edit);
    y += edit->sizeHint().height() + 2;
  }
  // The edits reach to 5 pixels before the scroll box's right inner edge. The dialog is built
  // before it is shown, so its layout is applied first to give the scroll box its size; the
  // vertical scroll bar's width is left free when the edits will need it.
  if (QLayout* l = layout())
    l->activate();
  const int rahmen = 2 * m_sc->frameWidth();
  int breite = m_sc->width() - rahmen;
  if (y > m_sc->height() - rahmen)
    breite -= m_sc->verticalScrollBar()->sizeHint().width();
  for (std::size_t i = 0; i < m_edits.size(); ++i) {
    QLineEdit* edit = m_edits[i];
    // A breite of 325 gives edits 200 wide, from x 120 to 320.
    edit->resize(breite - 120 - 5, edit->sizeHint().height());
    QLabel* label = labels[i];
    label->adjustSize();
    // Right-aligns the label at x 115 and centres it on its edit, so both need their final sizes
    // first: a label 60 wide starts at 55.
    label->move(120 - 5 - label->width(), edit->y() + (edit->height() - label->height()) / 2);
  }
  m_inhalt->resize(breite, y);
  if (!m_edits.empty())
    m_edits.front()->setFocus();
}

QLineEdit* Tam_TXTVorlage_Input::Edit(int index) const {
  for (QLineEdit* edit : m_edits)
    if (edit->property("Tag").toInt() == index)
      return edit;
  return nullptr;
}

void Tam_TXTVorlage_Input::Zurueckschreiben(QStringList& aSL) const {
  // The texts go into a copy; m_felder keeps the values parsed by Aufbauen.
  std::vector<TInputFeld> felder = m_felder;
  for (TInputFeld& feld : felder)
    if (QLineEdit* edit = Edit(feld.index))
      feld.wert = edit->text();
  InputZurueckschreiben(aSL, felder);
}

bool Tam_TXTVorlage_Input::Execute(QStringList* aSL) {
  if (!aSL)
    return false;
  Aufbauen(*aSL);
  const int ergebnis = exec();
  Zurueckschreiben(*aSL);
  return ergebnis == QDialog::Accepted;
}

bool TXTVorlageInputDialog::Execute(QStringList& liste) {
  Tam_TXTVorlage_Input dialog(QApplication::activeWindow());
  return dialog.Execute(&liste);
}

void TXTVorlageInputInstallieren() {
  // Static, because the engine is given only its address, which must stay valid after this
  // function returns.
  static TXTVorlageInputDialog dialog;
  SetTXTVorlageEingabe(&dialog);
}

} // namespace quendrel::documents
