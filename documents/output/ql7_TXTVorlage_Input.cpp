#include "documents/output/ql7_TXTVorlage_Input.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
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

void Tam_TXTVorlage_Input::Aufbauen(const QStringList& aSL) {
  qDeleteAll(m_edits);
  m_edits.clear();
  m_felder = InputFelder(aSL);
  const int breite = std::max(m_sc->viewport()->width(), 200);
  int y = 10;
  QWidget* vorher = nullptr;
  for (std::size_t i = 0; i < m_felder.size(); ++i) {
    const TInputFeld& feld = m_felder[i];
    auto* edit = new QLineEdit(feld.wert, m_inhalt);
    edit->setProperty("Tag", feld.index);
    edit->setGeometry(120, y, breite - 120 - 5, edit->sizeHint().height());
    auto* label = new QLabel(feld.name, m_inhalt);
    label->adjustSize();
    label->move(120 - 5 - label->width(), y + (edit->height() - label->height()) / 2);
    label->setBuddy(edit);
    if (vorher)
      QWidget::setTabOrder(vorher, edit);
    vorher = edit;
    m_edits.push_back(edit);
    y += edit->height() + 2;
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
  static TXTVorlageInputDialog dialog;
  SetTXTVorlageEingabe(&dialog);
}

} // namespace quendrel::documents
