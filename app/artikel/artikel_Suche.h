#pragma once

// The article search dialog: a pick list over RE_ARTIKEL by number and short text. Inactive
// articles are listed in the panel's "Info" style. The values of the article found last stay
// available through the Gefunden* getters after the dialog has ended its transaction.

#include "app/artikel/artikel_SQL.h"
#include "app/forms/dFormFIBSuche.h"

#include "base/core/Currency.h"
#include "base/core/DateTime.h"

#include <QString>

class QCheckBox;

namespace quendrel::controls {
class TcxGridDBColumn;
struct TcxStyle;
} // namespace quendrel::controls

namespace quendrel::app {

class Tam_ArtikelSuche : public Td_FormFIBSuche {
  Q_OBJECT
public:
  explicit Tam_ArtikelSuche(QWidget* parent = nullptr);
  ~Tam_ArtikelSuche() override;

  QCheckBox* cb_Erste100; // "nur die ersten 100 Einträge anzeigen", kept between runs

  // Shows the articles whose number or short text contains aContaining; the picked ID or 0.
  int Suche(const QString& aContaining);
  // An active article whose number equals aContaining (trimmed, case ignored) is returned at
  // once; otherwise the dialog lists the active articles whose number contains it. ID or 0.
  int SucheARTNR(const QString& aContaining);
  // Loads exactly that article without showing the dialog; true when it exists.
  bool Suche_ID(int aID);

  // The article found last (empty or 0 when the last search found none).
  const QString& GefundenArtNr() const { return m_gefunden.ArtNr; }
  const QString& GefundenKurz() const { return m_gefunden.Kurz; }
  const QString& GefundenText() const { return m_gefunden.Text; }
  const QString& GefundenEinheit() const { return m_gefunden.Einheit; }
  base::Currency GefundenEKP() const { return m_gefunden.EKP; }
  base::TDateTime GefundenUpdateAm() const { return m_gefunden.UpdateAm; }

  // Rows of inactive articles (STATUS 1) in the "Info" style, all others "Normal".
  void bpGetContentStyle(QObject* sender, int aRecord, controls::TcxGridDBColumn* aItem, controls::TcxStyle*& aStyle);

private:
  struct TGefunden {
    int ID = 0;
    QString ArtNr, Kurz, Text, Einheit;
    base::Currency EKP;
    base::TDateTime UpdateAm = 0;
  };

  // Opens the list over the condition (under the hour-glass).
  void Open(const TArtikelAbfrage& aWhere);
  // Shows the dialog; the picked row's ID, or 0.
  int Zeigen();
  // Takes the current row as the found article (none without a row), then closes the list and
  // ends the transaction.
  int Uebernehmen(bool aMitZeile);

  TGefunden m_gefunden;
};

// The dialog, created on first use.
Tam_ArtikelSuche& am_ArtikelSuche();

} // namespace quendrel::app
