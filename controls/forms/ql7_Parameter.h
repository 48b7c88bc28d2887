#pragma once

// The settings component: a window or frame places one on itself (as a child object) to keep its
// state between runs in the per-user INI file. Speichern writes the window position and the state
// of every chosen control of its owner into the owner's section; Laden puts them back. Controls
// are chosen by their Tag. Typed single values, lists, control sizes, page indexes, fonts, grid
// layouts and scrambled passwords live in the same section.
//
// The owner is the component's parent. Its components are the named objects below it, in tree
// order; a nested frame or window is the owner of its own components and is not entered.

#include "controls/forms/KqvForm.h"

#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/sys/Kqv_ini.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QFont;
class QMenu;
class QTabWidget;
class QToolBar;

namespace quendrel::controls {

class TqlxParameter;

// One row of the table of component kinds that Speichern and Laden handle. A component matching
// several rows is handled by each, in the order of `order`. Controls of later areas add their rows.
struct TqlxParameterKind {
  int order = 0;
  std::function<bool(const QObject*)> matches;
  std::function<void(TqlxParameter&, base::TkqvIniFile&, const QString& section, QObject*)> save;
  std::function<void(TqlxParameter&, base::TkqvIniFile&, const QString& section, QObject*)> load;
};

// The columns of a data grid as the grid-layout files see them.
class TqlxGridLayoutTarget {
public:
  virtual ~TqlxGridLayoutTarget() = default;
  virtual QString GridName() const = 0;
  virtual int ColumnCount() const = 0;
  virtual int ColumnWidth(int column) const = 0;
  virtual void SetColumnWidth(int column, int width) = 0;
  virtual bool ColumnVisible(int column) const = 0;
  virtual void SetColumnVisible(int column, bool visible) = 0;
  // The column set (order, titles, fields) as file content, and back; LoadColumns returns the
  // number of columns it read.
  virtual QByteArray SaveColumns() const = 0;
  virtual int LoadColumns(const QByteArray& data) = 0;
};

class TqlxParameter : public QObject {
  Q_OBJECT
public:
  explicit TqlxParameter(QObject* owner);

  TNotifyEvent OnBeforeLaden;
  TNotifyEvent OnLaden;
  TNotifyEvent OnAfterLaden;
  TNotifyEvent OnBeforeSpeichern; // runs before the section is erased
  TNotifyEvent OnSpeichern;
  TNotifyEvent OnAfterSpeichern;

  QString DateiName;       // an INI file of its own; blank: the program's INI file
  int TagExclusive = 0;
  int TagInclusive = 0;
  bool FormPosSizeSave = false;

  // Adds a row to the table of component kinds for every component of the program.
  static void RegisterKind(TqlxParameterKind kind);

  // Whether a component with this Tag is saved and loaded.
  bool TagPasst(int tag) const;

  // The owner's class name when it is a window or frame, otherwise empty.
  QString GetSectionName() const;
  QString GetIniDateiName() const;
  QString IniDateiName() const { return GetIniDateiName(); }
  QString GetIniVerzeichnis() const;

  void Speichern();
  void Laden();

  virtual void SpeicherKomponente(base::TkqvIniFile& ini, QObject* component, const QString& section);
  virtual void LadeKomponente(base::TkqvIniFile& ini, QObject* component, const QString& section);

  // Typed values in the owner's section (or the given one). Nothing is written, and reads give
  // the default, when the section or the key is empty.
  QString LadeVar(const QString& key, const QString& def = QString());
  QString LadeVar(const QString& section, const QString& key, const QString& def);
  bool LadeVarBool(const QString& key, bool def);
  bool LadeVarBool(const QString& section, const QString& key, bool def);
  int LadeVarInt(const QString& key, int def);
  int LadeVarInt(const QString& section, const QString& key, int def);
  base::Currency LadeVarCur(const QString& key, base::Currency def);
  base::TDateTime LadeVarDate(const QString& key, base::TDateTime def);

  void SpeicherVar(const QString& key, const QString& value);
  void SpeicherVar(const QString& key, const char* value) { SpeicherVar(key, QString::fromUtf8(value)); }
  void SpeicherVar(const QString& key, bool value);
  void SpeicherVar(const QString& key, int value);
  void SpeicherVar(const QString& key, base::Currency value);
  void SpeicherVar(const QString& key, base::TDateTime date);
  void SpeicherVar(const QString& section, const QString& key, const QString& value);
  void SpeicherVarNZ(const QString& key, const QString& value);
  void SpeicherVarNZ(const QString& key, int value);

  // Name_0, Name_1, ...; the section-explicit forms number with two digits (Name_00). Entries of
  // an earlier, longer list are removed. Reading stops at the first missing entry or "@#@".
  void SpeicherStrings(const QString& key, const QStringList& list);
  void SpeicherStrings(const QString& section, const QString& key, const QStringList& list);
  void LadeStrings(const QString& key, QStringList& list);
  void LadeStrings(const QString& section, const QString& key, QStringList& list);

  // The down state of every named tool button on the bar, checkable or not, "1"/"0" under the
  // name of its action (of the button itself for a button added as a widget).
  void SpeicherToolBar(QToolBar* toolBar);
  void LadeToolBar(QToolBar* toolBar);
  void SpeicherMenuItems(QMenu* menu);
  void LadeMenuItems(QMenu* menu, const std::function<void(QObject*)>& onClick);

  void SpeicherHeight(QWidget* control);
  void LadeHeight(QWidget* control);
  void SpeicherWidth(QWidget* control);
  void LadeWidth(QWidget* control, int minWidth);

  // A stored index outside the pages selects the first page.
  void SpeicherActivePageIndex(QTabWidget* pages);
  void LadeActivePageIndex(QTabWidget* pages);

  void SpeicherFont(const QString& key, const QFont& font);
  void LadeFont(const QString& key, QFont& font);

  void Speicher_GridLayout(const QString& prefix, const TqlxGridLayoutTarget& grid);
  void Lade_GridLayout(const QString& prefix, TqlxGridLayoutTarget& grid);
  // The layout file of a grid for a full prefix (section and prefix joined by "_").
  QString GridLayoutDatei(const QString& fullPrefix, const TqlxGridLayoutTarget& grid) const;

  void SpeicherPasswort(const QString& key, const QString& text, const QString& keyText);
  QString LadePasswort(const QString& key, const QString& keyText);
  void SpeicherPasswortKqv(const QString& key, const QString& text, const QString& keyText);
  QString LadePasswortKqv(const QString& key, const QString& keyText);

  // Helpers for kind rows: the automatic part's list form (Name_0, ... until "@#@").
  static void WriteList(base::TkqvIniFile& ini, const QString& section, const QString& name,
                        const QStringList& lines, int digits);
  static QStringList ReadList(base::TkqvIniFile& ini, const QString& section, const QString& name, int digits);
  // A grid's layout under a full prefix (section and prefix joined by "_"; the browser panels use
  // the empty prefix): the column set in a file beside `ini`, widths and visibility in `ini`.
  // Loading does nothing without the file, and keeps the columns when the file holds too few.
  static void SaveGridLayout(base::TkqvIniFile& ini, const QString& section, const QString& fullPrefix,
                             const TqlxGridLayoutTarget& grid);
  static void LoadGridLayout(base::TkqvIniFile& ini, const QString& section, const QString& fullPrefix,
                             TqlxGridLayoutTarget& grid);

private:
  // The file for one operation: the own file (released at its end) or the program's.
  struct IniHandle {
    std::unique_ptr<base::TkqvIniFile> own;
    base::TkqvIniFile* ini = nullptr;
  };
  IniHandle OpenIni() const;
  void SpeicherPosition(base::TkqvIniFile& ini, const QString& section, QWidget* window);
  void LadePosition(base::TkqvIniFile& ini, const QString& section, QWidget* window);
  QList<QObject*> Komponenten() const;
};

} // namespace quendrel::controls
