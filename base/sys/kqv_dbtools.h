#pragma once

// Diagnostic log files and the property lookup of the developer data-set viewer.
//
// Logging is off unless the switch file "kqv_log_datei_on.txt" lies in the per-user folder
// (GetUserDataDir); the switch is read once per run. Log files go to the folder "LogFiles" below
// the per-user folder. Logging never raises and never shows a box.

#include <QString>

class QObject;
struct QMetaObject;

namespace quendrel::base {

// Whether the switch file exists; decided by the first call of the run.
bool IsLogEnabled();
// Writes "<date and time> - <text>" and CR LF to the log file named by the file-name part of
// `name` (folder part "/" or "\" dropped, lower-cased). Without `behalten` the first line of a
// run starts the file afresh and later lines of the run append; with `behalten` an existing file
// is appended to after an empty line. Nothing when logging is off; failures are swallowed.
void WriteLogLine(const QString& name, const QString& text, bool behalten = false);
// Starts a new run: the switch is read again and no name counts as written (start-up and tests).
void ResetLogState();

// The published-property lookup works on Qt properties; a property's kind is its QMetaType id.
// Names are compared after ASCII lower-casing.
//
// False when there is no property `propName`, or when `kind` is not 0 and differs.
bool HasPropOfKind(const QObject* instance, const QString& propName, int kind);
// The type id of the first property of that name; 0 when none or for a null instance.
int GetPropKind(const QObject* instance, const QString& propName);
// The object held by an object-pointer property; null when there is none.
QObject* GetObjectPropByName(const QObject* instance, const QString& propName);
// That object when it is a `cls` (or derived from it); null otherwise.
QObject* GetObjectPropOfClass(const QObject* instance, const QString& propName, const QMetaObject& cls);
// The clipboard's text := text.
void SetClipboardText(const QString& text);

} // namespace quendrel::base
