#pragma once

// The input values of a project (".INPUT_name=default" lines of its templates): the list the
// engine keeps, the plain functions that turn it into fields and write edited values back, and
// the interface through which the engine asks the user for them. The dialog that implements the
// interface sits on the output side (documents/output/ql7_TXTVorlage_Input.h); the core only
// knows the interface, so the engine runs headless and tests install a fake.

#include <QString>
#include <QStringList>

#include <vector>

namespace quendrel::documents {

// One entry "name=value" of the input list that gets an edit: index in the list, the name (the
// text before the first "=", untrimmed) and the value (the trimmed text after it).
struct TInputFeld {
  int index = 0;
  QString name;
  QString wert;
};

// The entries whose name is not empty, in list order. An entry without "=" is all name.
std::vector<TInputFeld> InputFelder(const QStringList& liste);
// Rewrites every field's entry as name + "=" + value; other entries stay as they are.
void InputZurueckschreiben(QStringList& liste, const std::vector<TInputFeld>& felder);

// Asks the user for the values of an input list and writes them back into it. True only when the
// user confirmed; a cancelled dialog keeps the typed values in the list all the same.
class TXTVorlageEingabe {
public:
  virtual ~TXTVorlageEingabe() = default;
  virtual bool Execute(QStringList& liste) = 0;
};

// The process-wide dialog the engine uses when none is set on the engine itself (not owned;
// nullptr: none, and the defaults stand unasked). Returns the previous one.
TXTVorlageEingabe* SetTXTVorlageEingabe(TXTVorlageEingabe* eingabe);
TXTVorlageEingabe* TXTVorlageEingabeDienst();

} // namespace quendrel::documents
