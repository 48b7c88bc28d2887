#pragma once

// The working set of a list, a dialog or a data module: a transaction `Tr`, a data set `dt` and a
// query `qu`, both on `Tr`, all on one connection (not owned; it may be given later).
//
// Ownership: `Tr` and `dt` are QObject children of `owner`, so that the owner's components find
// them; without an owner the trio owns them. The trio always owns `qu`. Destroying the trio closes
// `dt` and `qu` without announcing it and rolls an active `Tr` back; errors of a connection that is
// gone already are swallowed.
//
// Reading a list: `OeffnenLesend` opens `dt` in a read-only read-committed transaction of its own
// (Firebird 3 counts such a transaction against no garbage collection) and commits it as soon as
// the data set has fetched every row, at once or at a later fetch as the grid scrolls; the rows
// stay on screen. A large result keeps the read transaction only while its cursor is needed.
// `Tr` itself stays read-write: an operation that writes opens its own FbTransactionScope on it.

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace quendrel::base {

class FbConnection;

class FbDatenTrio {
public:
  explicit FbDatenTrio(QObject* owner, FbConnection* connection = nullptr);
  ~FbDatenTrio();
  FbDatenTrio(const FbDatenTrio&) = delete;
  FbDatenTrio& operator=(const FbDatenTrio&) = delete;

  // The database of all three; throws EDatabaseError while Tr is active.
  void SetConnection(FbConnection* connection);

  FbTransaction* Tr() const { return m_tr; }
  FbDataSet* dt() const { return m_dt; }
  FbQuery* qu() const { return m_qu.get(); }

  // Opens dt (its SelectSQL and parameters set) for reading. On an idle Tr it starts a read-only
  // transaction that ends once every row is fetched; a read transaction still running from the
  // last opening ends first. Inside a transaction somebody else started (an edit, a write scope)
  // it reads there and ends nothing. A failed opening leaves no transaction of its own behind.
  void OeffnenLesend();
  // True while Tr runs a read transaction started by OeffnenLesend.
  bool Liest() const { return m_liest; }
  // Closes dt and qu and rolls Tr back: before the connection goes (backup, restore).
  void Schliessen();

private:
  // Commits the read transaction once dt holds every row.
  void LesenBeendenWennGeholt();

  std::unique_ptr<FbTransaction> m_eigeneTr; // only without an owner
  std::unique_ptr<FbDataSet> m_eigenesDt;     // only without an owner
  QPointer<FbTransaction> m_tr;
  QPointer<FbDataSet> m_dt;
  std::unique_ptr<FbQuery> m_qu;
  std::vector<QMetaObject::Connection> m_links;
  bool m_liest = false;
};

} // namespace quendrel::base
