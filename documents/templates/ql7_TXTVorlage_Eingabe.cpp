/*
 * Turns input list entries into editable fields and puts edited values back by list position, and
 * holds the one process-wide dialog pointer.
 */
#include "documents/templates/ql7_TXTVorlage_Eingabe.h"

#include "base/text/ql7_str.h"

namespace quendrel::documents {

namespace {
TXTVorlageEingabe* g_eingabe = nullptr;
}

std::vector<TInputFeld> InputFelder(const QStringList& liste) {
  std::vector<TInputFeld> felder;
  for (int i = 0; i < liste.size(); ++i) {
    const QString& eintrag = liste.at(i);
    // Only the first "=" splits, so "A= x=1 " gives name "A" and value "x=1".
    const qsizetype gleich = eintrag.indexOf(QLatin1Char('='));
    const QString name = gleich < 0 ? eintrag : eintrag.left(gleich);
    if (name.isEmpty())
      continue;
    // Stores the list position, not the field's own: skipped entries leave gaps.
    felder.push_back({i, name, gleich < 0 ? QString() : base::TrimAll(eintrag.mid(gleich + 1))});
  }
  return felder;
}

void InputZurueckschreiben(QStringList& liste, const std::vector<TInputFeld>& felder) {
  // The list must keep its order since InputFelder; an entry "A" comes back as "A=".
  for (const TInputFeld& feld : felder)
    if (feld.index >= 0 && feld.index < liste.size())
      liste[feld.index] = feld.name + QLatin1Char('=') + feld.wert;
}

TXTVorlageEingabe* SetTXTVorlageEingabe(TXTVorlageEingabe* eingabe) {
  TXTVorlageEingabe* vorher = g_eingabe;
  g_eingabe = eingabe;
  return vorher;
}

TXTVorlageEingabe* TXTVorlageEingabeDienst() { return g_eingabe; }

} // namespace quendrel::documents
