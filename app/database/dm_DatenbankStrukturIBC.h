#pragma once

// The application's database structure and the window that brings a database up to it at start.
//
// TDatenbankStruktur holds the model with its own connection and transaction and runs the
// structure engine (create a missing database, alter an outdated one); it needs no window.
// TdmDatenbankStrukturIBC shows that run (caption and progress bar) while it lasts.
// OpenDatenbankStruktur is what the start calls.

#include "base/db/FbTransaction.h"
#include "base/db/kqvIBDACConnection.h"
#include "base/structure/KqvIBDACDef.h"
#include "controls/forms/KqvForm.h"

#include <QString>

#include <functional>
#include <memory>

class QProgressBar;

namespace quendrel::app {

// Fills Def with the application's domains, generators, tables, keys, indexes, triggers and
// procedures.
void DatenbankStrukturDefinieren(base::TKqvIBDef& Def);

// The corrections that run before the engine alters an existing database; their result is
// ignored. Unset: nothing runs.
void SetKorrekturVorUpdate(std::function<void()> korrektur);

// The first lines of the error box shown when the engine fails; the reason follows.
extern const QString StrukturFehlerText;

class TDatenbankStruktur {
public:
  TDatenbankStruktur();
  ~TDatenbankStruktur();

  base::TKqvIBCDef& Def() { return m_def; }
  base::TkqvIBCConnection& con() { return *m_con; }
  base::FbTransaction& trans() { return *m_trans; }

  // Runs the engine on the database of the config file aIBConfFile, a full path read as it is
  // (the main connection reads the same file). With amitLogfile the engine writes its script to
  // the program's temporary folder. Book (may be nullptr) shows the progress. An outcome that
  // leaves no open connection, and any other failure of the engine, shows the error box
  // (StrukturFehlerText and the reason, copied to the clipboard) and raises EAbort.
  base::TibDBOpenResult OpenDatenbank(const QString& aIBConfFile, bool amitLogfile,
                                      base::IkqvBookInterface* Book = nullptr);

  void DefBeforeChangeDatabase(base::TKqvIBDef* Sender);

private:
  base::TKqvIBCDef m_def;
  std::unique_ptr<base::TkqvIBCConnection> m_con;
  std::unique_ptr<base::FbTransaction> m_trans;
};

class TdmDatenbankStrukturIBC : public controls::TKqvForm {
  Q_OBJECT
public:
  explicit TdmDatenbankStrukturIBC(QWidget* parent = nullptr);
  ~TdmDatenbankStrukturIBC() override;

  TDatenbankStruktur& Struktur() { return m_struktur; }
  QProgressBar* tacho() const { return m_tacho; }

  base::TibDBOpenResult OpenDatenbank(const QString& aIBConfFile, bool amitLogfile);

private:
  class Book;
  void KqvFormCreate();

  TDatenbankStruktur m_struktur;
  QProgressBar* m_tacho;
  std::unique_ptr<Book> m_book;
};

// Shows the structure window (not modal), runs OpenDatenbank and frees the window in every case.
base::TibDBOpenResult OpenDatenbankStruktur(const QString& aIBConfFile, bool amitLogfile);

} // namespace quendrel::app
