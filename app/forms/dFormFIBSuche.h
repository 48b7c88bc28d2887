#pragma once

// The base of every modal pick list: a grid panel over its own data set on the program's main
// connection, above the OK/Cancel bar of Td_FormF2 ("OK" on F2, "Abbruch"). OK, F2 and a double
// click on the grid (while dt is open) end the dialog with Accepted; the chosen row is dt's
// current row. The grid has the focus whenever the dialog is activated.
//
// The list reads in a read-only transaction that ends as soon as every row is fetched, at once or
// as the grid scrolls (ListeOeffnen); ListeSchliessen ends it in any case.

#include "controls/dialogs/dFormF2.h"

#include <memory>

namespace quendrel::base {
class FbDatenTrio;
class FbDataSet;
class FbQuery;
class FbTransaction;
} // namespace quendrel::base

namespace quendrel::controls {
class TqlxBrowserCxPanel;
}

namespace quendrel::app {

class Td_FormFIBSuche : public controls::Td_FormF2 {
  Q_OBJECT
public:
  // Datenbank() must exist with its connection when the dialog is built.
  explicit Td_FormFIBSuche(QWidget* parent = nullptr);
  ~Td_FormFIBSuche() override;

  controls::TqlxBrowserCxPanel* bp; // fills the client area, rows selected whole
  base::FbTransaction* Tr;          // "tr" of the form; the name tr is QObject::tr here
  base::FbDataSet* dt;              // on Tr; the data source of bp
  base::FbQuery* qu;                // on Tr, owned

protected:
  void bpDblClick();
  // Opens dt (its SelectSQL and parameters set) in a read of its own, see the file head.
  void ListeOeffnen();
  // Closes dt and ends its read.
  void ListeSchliessen();

private:
  std::unique_ptr<base::FbDatenTrio> m_daten; // Tr, dt and qu
};

} // namespace quendrel::app
