/*
 * Asks before a record is deleted, reports failed backups and handles line edits that carry an
 * input mask. For a masked edit the shown text and the stored value differ: MaskenRohtext strips
 * the display down to the raw text, and LiteralPositionen tells it which places belong to the
 * mask. The binding from DBBindMaskEdit uses that raw text both ways, to write the field while the
 * user types and to decide whether the edit needs new text.
 */
#include "app/forms/dFormSLHilfen.h"

#include "app/forms/dFormSL.h"

#include "controls/forms/DBControls.h"

#include "base/db/DataSet.h"
#include "base/db/kqvIBDACConnection.h"
#include "base/sys/ql7_sys.h"

#include <QLineEdit>
#include <QStringList>

namespace quendrel::app {

namespace {

// Qt's mask characters for ">ll99 9999 9999 9999 9999 99" and ">llllllaaaaa" of the program's
// mask notation: l (optional letter) is Qt's a, 9 (optional digit) Qt's 0, a (optional letter or
// digit) Qt's n. The blank character is "_".
const QString cIBANMaske = QStringLiteral(">aa00 0000 0000 0000 0000 00;_");
const QString cBICMaske = QStringLiteral(">aaaaaannnnn;_");

// Whether position i of Qt's mask (without its ";blank" tail and case switches) is a literal.
std::vector<bool> LiteralPositionen(const QString& maske) {
  std::vector<bool> literal;
  const QString m = maske.section(QLatin1Char(';'), 0, 0);
  static const QString platzhalter = QStringLiteral("AaNnXx90Dd#HhBb");
  for (qsizetype i = 0; i < m.size(); ++i) {
    const QChar c = m.at(i);
    // Case switches take no place in the shown text. Adding no entry for them keeps an index in
    // the result equal to the index in displayText.
    if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!'))
      continue;
    // A backslash and the character after it show as one literal, so the pair adds one entry.
    if (c == QLatin1Char('\\') && i + 1 < m.size()) {
      literal.push_back(true);
      ++i;
      continue;
    }
    // For ">aa00 0000" entries 0 to 3 are false and entry 4, the space, is true.
    literal.push_back(!platzhalter.contains(c));
  }
  return literal;
}

class MaskEditBindung : public controls::TDBFeldBindung {
public:
  MaskEditBindung(QLineEdit* edit, base::TDataSet* ds, const QString& name)
      : controls::TDBFeldBindung(edit, ds, name), m_edit(edit) {
    // textEdited fires for the user's typing but not for setText, so showing a field's value does
    // not write it back.
    connect(edit, &QLineEdit::textEdited, this, [this] {
      const QString roh = MaskenRohtext(m_edit);
      Uebernehmen([&roh](base::TField& f) {
        if (f.AsString() != roh)
          f.SetAsString(roh);
      });
    });
    Anzeigen();
  }

protected:
  void Zeigen(const base::TField* f) override {
    m_edit->setEnabled(f != nullptr);
    const QString text = f ? f->AsString() : QString();
    // setText moves the cursor to the end. Skipping it when the raw text already matches keeps the
    // cursor in place while the user types in the middle.
    if (MaskenRohtext(m_edit) != text)
      m_edit->setText(text); // the mask puts the literals back in between
  }

private:
  QLineEdit* m_edit;
};

} // namespace

bool DatensatzLoeschenFrage(base::TDataSet& aDataSet) {
  return DatensatzLoeschenFrage([&aDataSet] { aDataSet.Delete(); });
}

bool DatensatzLoeschenFrage(const std::function<void()>& aLoeschen) {
  const bool ja = base::FrageJaNein(QString::fromUtf8("Soll der Datensatz gelöscht werden ?"));
  if (ja)
    aLoeschen();
  return ja;
}

void BackupFehlerAnzeigen(const base::FbBackupRestoreService& aService, const std::exception& E) {
  QStringList zeilen;
  QString titel;
  base::BackupRestoreFehlerbericht(aService, E, zeilen, titel);
  Statusanzeige(zeilen, titel);
}

void SetIBANMaske(QLineEdit* edit) { edit->setInputMask(cIBANMaske); }

void SetBICMaske(QLineEdit* edit) { edit->setInputMask(cBICMaske); }

QString MaskenRohtext(const QLineEdit* edit) {
  const QString maske = edit->inputMask();
  if (maske.isEmpty())
    return edit->text();
  const QString blank = maske.section(QLatin1Char(';'), 1);
  // A mask without a ";" tail uses the space, which is Qt's default blank.
  const QChar blankZeichen = blank.isEmpty() ? QLatin1Char(' ') : blank.at(0);
  const std::vector<bool> literal = LiteralPositionen(maske);
  // displayText keeps the blanks, so its positions match the mask's; text() would drop them. "DE89
  // 37__" yields "DE8937".
  const QString anzeige = edit->displayText();
  QString roh;
  for (qsizetype i = 0; i < anzeige.size(); ++i) {
    if (size_t(i) < literal.size() && literal[size_t(i)])
      continue;
    if (anzeige.at(i) != blankZeichen)
      roh += anzeige.at(i);
  }
  return roh;
}

controls::TDBFeldBindung* DBBindMaskEdit(QLineEdit* edit, base::TDataSet* dataSet, const QString& fieldName) {
  return new MaskEditBindung(edit, dataSet, fieldName);
}

} // namespace quendrel::app
