#pragma once

// Corrections between program builds that the structure model cannot express: before the engine
// alters an existing database (a NOT NULL rule that must go first) and after the stored build has
// been raised (rows filled before a new meaning applies, a generator that fell behind, the print
// templates imported anew). A module lives for one call. The corrections before the alteration
// run in the module's own transaction and commit; those after it run inside the build check's
// transaction, which commits them together with the raised build or rolls all of it back.

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QObject>

namespace quendrel::base {
class FbConnection;
}

namespace quendrel::app_data {

// The builds below which a correction runs.
constexpr int KorrekturBuildRechNrNullbar = 1000; // up to and including
constexpr int KorrekturBuildIsUnternehmer = 1010;
constexpr int KorrekturBuildArtikelStatus = 1022;

class TdmKorrektur : public QObject {
  Q_OBJECT
public:
  // Works on the connection `db`: in `tr` (a transaction on it) when given, else in a
  // transaction of its own.
  explicit TdmKorrektur(base::FbConnection* db, base::FbTransaction* tr = nullptr);
  ~TdmKorrektur() override;

  // Before the alteration: connects the main connection when needed (and detaches it again, so
  // the engine's connection alone holds the tables it alters). A database of a newer build shows
  // the box and raises EProgrammEnde with exit code 1. Always true when it returns.
  bool VorUpdate();
  // After the build check raised the stored build aAlteVersion (0: nothing runs), inside the
  // caller's scope on the module's transaction; commits nothing. A failure leaves nothing of the
  // corrections behind and is raised.
  bool NachUpdate(int aAlteVersion);

  base::FbTransaction& tr() { return *m_tr; }
  base::FbQuery& qu() { return m_qu; }

private:
  base::FbTransaction m_eigene;
  base::FbTransaction* m_tr;
  base::FbQuery m_qu;
  base::FbDataSet m_dt;
};

// A module for one call of VorUpdate / NachUpdate; an exception is shown in the database error
// box and raised again (EProgrammEnde passes unshown). NachUpdate runs in `tr`, the build check's
// transaction.
bool KorrekturVorUpdate();
bool KorrekturNachUpdate(int aAlteVersion, base::FbTransaction& tr);

} // namespace quendrel::app_data
