#pragma once

// The article list of the main window: at most 100 articles by number, filtered by the search
// text (number, optionally short and long text), by price, by status and by supplier prefix,
// with the article's details beside the list and the actions new, edit, copy and delete.

#include "app/artikel/artikel_SQL.h"
#include "controls/listframes/d_BrowserFrame.h"

class QCheckBox;
class QGroupBox;

namespace quendrel::controls {
class TqlxKeyComboBox;
class TqlxMemo;
} // namespace quendrel::controls

namespace quendrel::app {

class Tam_Artikel : public controls::TdBrowserFrame {
  Q_OBJECT
public:
  explicit Tam_Artikel(QWidget* owner = nullptr);
  ~Tam_Artikel() override;

  QCheckBox* cb_Preise;    // "nur Artikel mit Preisen anzeigen"
  QCheckBox* cb_Kurztext;  // "auch im Kurztext suchen"
  QCheckBox* cb_Langtext;  // "auch im Langtext suchen"
  QCheckBox* cb_Aktiv;     // "nur aktive Artikel anzeigen"
  QGroupBox* gb_Vorsilbe;  // "Lieferanten der Artikel"
  controls::TqlxKeyComboBox* cb_Vorsilbe;
  controls::TqlxMemo* me_Artikel;

  // Ends the building and reloads.
  void qlxRefresh() override;
  QString qlxGetCaption() override;

  // The filter the controls stand for.
  TArtikelFilter Filter() const;

  void ax_NeuExecute();
  void ax_BearbeitenExecute();
  void ax_KopieExecute();
  void ax_LoeschenExecute();

protected:
  void DetailAnzeigen() override;
  void DatenHolen() override;

private:
  void parBeforeLaden();
  void ArtikelAnzeigen();
  void FilterGeaendert();
  void SpaltenEinrichten();
  // The current row's ID; 0 without one.
  int AktuelleID() const;
};

} // namespace quendrel::app
