#include "controls/dialogs/d_EingabeKqvEdit.h"

#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/services/ql7_sysForms.h"

#include "base/sys/ql7_sys.h"

#include <QAction>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QtMath>
#include <QVBoxLayout>

#include <algorithm>

namespace quendrel::controls {

namespace {

// Without blanks and control characters at both ends.
QString OhneRand(const QString& text) {
  qsizetype anfang = 0, ende = text.size();
  while (anfang < ende && text[anfang].unicode() <= 32)
    ++anfang;
  while (ende > anfang && text[ende - 1].unicode() <= 32)
    --ende;
  return text.mid(anfang, ende - anfang);
}

} // namespace

Tam_EingabeKqvEdit::Tam_EingabeKqvEdit(QWidget* parent) : Td_FormF2(parent) {
  setObjectName(QStringLiteral("am_EingabeKqvEdit"));
  setWindowTitle(QStringLiteral("kqvEdit"));
  gb_Wert = new QGroupBox(pa_Client);
  gb_Wert->setObjectName(QStringLiteral("gb_Wert"));
  gb_Wert->setFixedHeight(41);
  ed = new TkqvEdit(gb_Wert);
  ed->setObjectName(QStringLiteral("ed"));
  ed->setGeometry(8, 12, 329, ed->sizeHint().height());
  me = new QPlainTextEdit(pa_Client);
  me->setObjectName(QStringLiteral("me"));
  me->setFont(QFont(QStringLiteral("Courier New"), 10));
  me->setLineWrapMode(QPlainTextEdit::NoWrap);
  me->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  me->setReadOnly(true);
  me->setFocusPolicy(Qt::NoFocus);
  ClientLayout()->addWidget(gb_Wert);
  ClientLayout()->addWidget(me, 1);
  resize(347, 182);
  PAR->OnAfterLaden = [this](QObject*) { HoeheAnpassen(); };
  OnActivate = [this](QObject*) { ed->setFocus(); };
}

void Tam_EingabeKqvEdit::SetMemoVisible(bool visible) {
  me->setVisible(visible);
  HoeheAnpassen();
}

void Tam_EingabeKqvEdit::HoeheAnpassen() {
  // The window's minimum height must follow the memo's visibility before the resize; Qt does not
  // redo the layout for a control hidden while its window is hidden.
  ClientLayout()->invalidate();
  pa_Client->updateGeometry();
  layout()->invalidate();
  layout()->activate();
  resize(width(), gb_Wert->height() * (me->isHidden() ? 1 : 4) + pa_button->height());
}

void Tam_EingabeKqvEdit::Verbreitern(int width) {
  if (width > 0 && this->width() < width)
    resize(width, height());
}

int Tam_EingabeKqvEdit::BreiteFuerMemo() {
  const QFontMetricsF fm(me->font());
  qreal text = 0;
  for (QTextBlock zeile = me->document()->begin(); zeile.isValid(); zeile = zeile.next())
    text = std::max(text, fm.horizontalAdvance(zeile.text()));
  // Beside the text inside the memo: the document's margins, the frame and the scroll bar.
  const int memo = qCeil(text + 2 * me->document()->documentMargin()) + 2 * me->frameWidth() +
                   me->verticalScrollBar()->sizeHint().width();
  // Beside the memo inside the window: what the layouts put there, laid out anew for the current
  // width (a hidden window's layouts follow a resize only once it is shown).
  layout()->invalidate();
  ClientLayout()->invalidate();
  layout()->activate();
  ClientLayout()->activate();
  return memo + width() - me->width();
}

void Tam_EingabeKqvEdit::resizeEvent(QResizeEvent* event) {
  Td_FormF2::resizeEvent(event);
  gb_Wert->resize(pa_Client->width(), gb_Wert->height());
  BreiteAnpassenSymmetrisch(ed);
}

void Tam_EingabeKqvEdit::showEvent(QShowEvent* event) {
  Td_FormF2::showEvent(event);
  ed->setFocus();
}

void Tam_EingabeKqvEdit::done(int result) {
  if (result == QDialog::Accepted && fMindestLaenge > 0 && OhneRand(ed->text()).size() < fMindestLaenge) {
    base::InfoMeldung(QStringLiteral("Der Suchbegriff muss mindestens %1 Zeichen lang sein.").arg(fMindestLaenge));
    return;
  }
  Td_FormF2::done(result);
}

bool Tam_EingabeKqvEdit::EingabeString(const QString& caption, QString& value, int width) {
  setWindowTitle(caption);
  Verbreitern(width);
  ed->SetDataType(TkqvEditDataTye::kqvdtText);
  ed->setText(value);
  if (ShowModal() != QDialog::Accepted)
    return false;
  value = ed->text();
  return true;
}

bool Tam_EingabeKqvEdit::EingabeString(const QString& caption, const QString& beschreibung, QString& value,
                                       int width) {
  me->setPlainText(beschreibung);
  SetMemoVisible(true);
  struct Verstecken {
    Tam_EingabeKqvEdit* d;
    ~Verstecken() { d->SetMemoVisible(false); }
  } verstecken{this};
  return EingabeString(caption, value, width);
}

bool Tam_EingabeKqvEdit::EingabeSuchbegriff(QString& value, int width) {
  const QString okCaption = ax_OK->text();
  ax_OK->setText(QStringLiteral("Suchen"));
  // Enter in the edit starts the search, as in every other search field ("Suchen" is the default
  // button meanwhile); in the other questions Enter moves on like Tab.
  bb_OK->setDefault(true);
  OnTestReturn = [this](QObject*, bool& replaceReturn) {
    if (focusWidget() == ed)
      replaceReturn = false;
  };
  struct Zurueck {
    Tam_EingabeKqvEdit* d;
    QString text;
    ~Zurueck() {
      d->ax_OK->setText(text);
      d->bb_OK->setDefault(false);
      d->OnTestReturn = nullptr;
    }
  } zurueck{this, okCaption};
  me->setPlainText(QStringLiteral("Bitte geben Sie einen Suchbegriff ein.\n"
                                  "Der Suchbegriff sollte mindestens drei Zeichen lang sein,\n"
                                  "um nicht zu viel Suchergebnisse zu liefern."));
  // Wide enough for the hint, whatever width the window had.
  Verbreitern(BreiteFuerMemo());
  return EingabeString(QStringLiteral("Suchbegriff"), value, width);
}

bool Tam_EingabeKqvEdit::EingabeSuchbegriffMindestLaenge(QString& value, int minLaenge) {
  fMindestLaenge = minLaenge;
  struct Zurueck {
    int& laenge;
    ~Zurueck() { laenge = 0; }
  } zurueck{fMindestLaenge};
  return EingabeSuchbegriff(value, 0);
}

bool Tam_EingabeKqvEdit::EingabeWord(const QString& caption, int& value) {
  setWindowTitle(caption);
  ed->SetDataType(TkqvEditDataTye::kqvdtWord);
  ed->SetasInteger(value);
  if (ShowModal() != QDialog::Accepted)
    return false;
  value = ed->asInteger();
  return true;
}

bool Tam_EingabeKqvEdit::EingabeWord(const QString& caption, int& value, int aMinWert, int aMaxWert) {
  setWindowTitle(caption);
  ed->SetDataType(TkqvEditDataTye::kqvdtWord);
  ed->SetasInteger(value);
  while (ShowModal() == QDialog::Accepted) {
    // The variable takes only a value within the range, so a Cancel after a refused value
    // leaves it as it was.
    const int eingabe = ed->asInteger();
    if (eingabe < aMinWert) {
      base::InfoMeldung(QStringLiteral("Der Wert muss mindestens %1 betragen.").arg(aMinWert));
      ed->SetasInteger(aMinWert);
    } else if (aMaxWert > aMinWert && eingabe > aMaxWert) {
      base::InfoMeldung(QStringLiteral("Der Wert darf maximal %1 betragen.").arg(aMaxWert));
      ed->SetasInteger(aMaxWert);
    } else {
      value = eingabe;
      return true;
    }
  }
  return false;
}

bool Tam_EingabeKqvEdit::EingabeCurrency(const QString& caption, base::Currency& value) {
  setWindowTitle(caption);
  ed->SetDataType(TkqvEditDataTye::kqvdtCurrency);
  ed->SetasFloat(value);
  if (ShowModal() != QDialog::Accepted)
    return false;
  value = ed->asFloat();
  return true;
}

Tam_EingabeKqvEdit* am_EingabeKqvEdit() {
  return TKqvForm::AutoCreate<Tam_EingabeKqvEdit>();
}

} // namespace quendrel::controls
