// The open-and-upgrade engine of the structure model, written against the back-end operations.

#include "base/structure/kqvIBDef.h"

#include "base/date/ql7_Datum.h"
#include "base/sys/kqv_dbtools.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace quendrel::base {

namespace {

const QString kLogName = QStringLiteral("datenbank.open.log");

QString ProgramFileName() {
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

// The modification day of the program file; today when it cannot be read.
TDateTime ProgramFileDay() {
  const QFileInfo info(ProgramFileName());
  const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
  if (modified.isValid())
    return FromQDate(modified.date());
  return Heute();
}

} // namespace

void TKqvIBDef::Log(const QString& text) {
  WriteLogLine(kLogName, text, false);
}

TibDBOpenResult TKqvIBDef::OpenDatabase(IProgress* Book, TDateTime ExeDate, bool ErweiterteFehler) {
  return OpenAndUpgrade(Book, ExeDate, ErweiterteFehler);
}

TibDBOpenResult TKqvIBDef::OpenAndUpgrade(IProgress* Book, TDateTime ExeDate, bool ErweiterteFehler) {
  if (ExeDate == 0)
    ExeDate = ProgramFileDate ? ProgramFileDate() : ProgramFileDay();
  Log(QStringLiteral("Start: ") + ProgramFileName());
  CheckComponents();

  TibDBOpenResult result = TibDBOpenResult::iboNone;
  const TDateTime tomorrow = Heute() + 1;
  if (ErweiterteFehler && (std::isnan(ExeDate) || ExeDate > tomorrow))
    return TibDBOpenResult::iboBadParam;

  result = ConnectOrCreate();
  if (IsConnected()) {
    {
      // The structure lock, when one is taken, ends with the run's last commit or its failure.
      struct Unlock {
        TKqvIBDef* def;
        ~Unlock() { def->UnlockStructure(); }
      } unlock{this};
      QStringList create;
      SQL_Create(create);
      const QString createText = ScriptText(create);
      QStringList script = create;
      bool tableExists = result == TibDBOpenResult::iboNone;
      TDateTime storedDate = ExeDate;
      bool differs = result == TibDBOpenResult::iboNone && ReadUpdateRecord(createText, storedDate, tableExists);
      if ((result != TibDBOpenResult::iboNone || differs) && LockStructure()) {
        // Another program may have done the work while this one waited for the lock: ask again. A
        // database this run created is one to open when the other program has built in it.
        bool exists = true;
        TDateTime date = ExeDate;
        const bool stillDiffers = ReadUpdateRecord(createText, date, exists);
        if (result == TibDBOpenResult::iboNone || exists) {
          result = TibDBOpenResult::iboNone;
          tableExists = exists;
          storedDate = date;
          differs = stillDiffers;
        }
      }
      if (result == TibDBOpenResult::iboNone && differs) {
        if (ExeDate < storedDate) {
          result = TibDBOpenResult::iboOldExe;
          Disconnect();
        } else if (!CanAlter()) {
          result = TibDBOpenResult::iboNotExclusive;
          Disconnect();
        } else {
          result = TibDBOpenResult::iboChange;
          if (OnBeforeChangeDatabase)
            OnBeforeChangeDatabase(this);
          SQL_Alter(script);
        }
      }
      if (IsConnected() && result != TibDBOpenResult::iboNone) {
        Log(QStringLiteral("Datenbank wird nun angepasst"));
        if (!tableExists)
          script.prepend(KqvUpdateCreateLine);
        if (!LogfileDir.isEmpty()) {
          QFile file(LogfileDir + QStringLiteral("update_sql.txt"));
          if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(ScriptText(script).toUtf8());
        }
        if (!script.isEmpty())
          ExecuteScriptBook(script, Book);
        Log(QStringLiteral("Datenbank wurde angepasst"));
        WriteUpdateRecord(create, ExeDate);
        if (result == TibDBOpenResult::iboNewFile)
          NewDatabaseComplete();
      }
    }
    if (OnAfterOpenDatabase)
      OnAfterOpenDatabase(this, result);
  }
  if (!ErweiterteFehler && !IsConnected())
    throw EkqvIBDefException(result);
  Log(QStringLiteral("Ende:"));
  return result;
}

} // namespace quendrel::base
