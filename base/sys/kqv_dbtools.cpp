/*
 * Keeps timestamped diagnostic log files and reads Qt properties by name without regard to ASCII
 * case. Two file-level variables carry the logging state of a run: the cached switch and the set
 * of names already written. WriteLogLine consults both to decide whether to write and whether to
 * start a file afresh, and ResetLogState clears both together. The property functions share one
 * index lookup, whose -1 covers a null instance as well as an unknown name.
 */
#include "base/sys/kqv_dbtools.h"

#include "base/core/DateTime.h"
#include "base/core/FormatSettings.h"
#include "base/core/UiServices.h"
#include "base/sys/ql7_sys.h"
#include "base/sys/kqv_SHFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QObject>

#include <optional>
#include <set>

namespace quendrel::base {

namespace {

std::optional<bool> g_logOn;
std::set<QString> g_geschrieben; // file-name parts, lower-cased, written in this run

QString asciiLower(const QString& s) {
  QString r = s;
  for (QChar& c : r)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + 32);
  return r;
}

// Without a separator both searches give -1, so the cut starts at 0 and keeps the whole name.
// "a/b\c.txt" gives "c.txt"; a name ending in a separator gives an empty part, which WriteLogLine
// drops.
QString dateiTeil(const QString& name) {
  const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  return name.mid(cut + 1);
}

int propIndex(const QObject* instance, const QString& propName) {
  if (!instance)
    return -1;
  const QMetaObject* mo = instance->metaObject();
  const QString wanted = asciiLower(propName);
  // Inherited properties are counted too and come first, so a base-class property wins over a
  // derived one whose name differs only in case.
  for (int i = 0; i < mo->propertyCount(); ++i)
    if (asciiLower(QString::fromLatin1(mo->property(i).name())) == wanted)
      return i;
  return -1;
}

} // namespace

bool IsLogEnabled() {
  if (!g_logOn)
    g_logOn = QFileInfo(GetUserDataDir() + QStringLiteral("kqv_log_datei_on.txt")).isFile();
  return *g_logOn;
}

void ResetLogState() {
  g_logOn.reset();
  g_geschrieben.clear();
}

void WriteLogLine(const QString& name, const QString& text, bool behalten) {
  try {
    if (!IsLogEnabled())
      return;
    const QString datei = dateiTeil(name).toLower();
    if (datei.isEmpty())
      return;
    const bool ersterSchreibvorgang = g_geschrieben.insert(datei).second;
    const QString ordner = GetUserDataDir() + QStringLiteral("LogFiles/");
    if (!PrivatenOrdnerAnlegen(ordner))
      return;
    const QString pfad = ordner + datei;
    // For an existing file, the first call without behalten gives false here and truncates it; the
    // second call gives true and appends. With behalten even the first call appends.
    const bool vorhanden = (behalten || !ersterSchreibvorgang) && QFileInfo(pfad).isFile();
    QFile f(pfad);
    if (!f.open(vorhanden ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate)))
      return;
    QByteArray zeile;
    if (vorhanden && ersterSchreibvorgang)
      zeile += "\r\n";
    zeile += (DateTimeToStr(FromQDateTime(QDateTime::currentDateTime())) + QStringLiteral(" - ") + text).toUtf8();
    zeile += "\r\n";
    f.write(zeile);
  } catch (...) {
    // Logging must never disturb the operation it describes.
  }
}

bool HasPropOfKind(const QObject* instance, const QString& propName, int kind) {
  const int i = propIndex(instance, propName);
  if (i < 0)
    return false;
  return kind == 0 || instance->metaObject()->property(i).metaType().id() == kind;
}

int GetPropKind(const QObject* instance, const QString& propName) {
  const int i = propIndex(instance, propName);
  return i < 0 ? 0 : instance->metaObject()->property(i).metaType().id();
}

QObject* GetObjectPropByName(const QObject* instance, const QString& propName) {
  const int i = propIndex(instance, propName);
  if (i < 0)
    return nullptr;
  const QMetaProperty p = instance->metaObject()->property(i);
  // Checked before the read, so a property of another type gives null; the pointer itself may
  // still be null.
  if (!(p.metaType().flags() & QMetaType::PointerToQObject))
    return nullptr;
  return p.read(instance).value<QObject*>();
}

QObject* GetObjectPropOfClass(const QObject* instance, const QString& propName, const QMetaObject& cls) {
  QObject* o = GetObjectPropByName(instance, propName);
  return o && o->metaObject()->inherits(&cls) ? o : nullptr;
}

void SetClipboardText(const QString& text) {
  Ui().SetClipboardText(text);
}

} // namespace quendrel::base
