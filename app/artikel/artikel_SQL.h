#pragma once

// The statements of the article list and the article search dialog, built from the filter state
// alone so that they can be checked without a screen. Every text that comes from the user (the
// search text, the supplier prefix) is a bound parameter; the SQL text holds only its name.

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace quendrel::base {
class FbDataSet;
}

namespace quendrel::app {

// SQL text with ":NAME" parameters and their values, in the order they were added.
struct TArtikelAbfrage {
  QString SQL;
  std::vector<std::pair<QString, QVariant>> Params;

  // Makes it dt's SelectSQL with exactly these parameters.
  void Anwenden(base::FbDataSet& dt) const;
};

// What the article list filters by.
struct TArtikelFilter {
  QString Suchstring;         // trimmed by the caller; empty: no text condition
  bool auchKurztext = false;  // "auch im Kurztext suchen"
  bool auchLangtext = false;  // "auch im Langtext suchen"
  bool nurMitPreisen = false; // "nur Artikel mit Preisen anzeigen"
  bool nurAktive = false;     // "nur aktive Artikel anzeigen"
  QString Vorsilbe;           // supplier prefix; empty: all suppliers
};

// The list: at most 100 articles ordered by number.
TArtikelAbfrage ArtikelListeSQL(const TArtikelFilter& aFilter);

// The search dialog's conditions ...
// ... number or short text containing aText (trimmed)
TArtikelAbfrage ArtikelSucheWhere(const QString& aText);
// ... active articles whose number contains aText (trimmed)
TArtikelAbfrage ArtikelSucheARTNRWhere(const QString& aText);
// ... exactly that article
TArtikelAbfrage ArtikelSucheIDWhere(int aID);
// ... and the whole statement over one of them, "FIRST 100" when aErsteHundert.
TArtikelAbfrage ArtikelSucheSQL(bool aErsteHundert, const TArtikelAbfrage& aWhere);

} // namespace quendrel::app
