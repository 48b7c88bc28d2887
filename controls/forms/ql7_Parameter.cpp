/*
 * Keeps the settings of a window or frame in an ini file. Speichern and Laden collect the owner's
 * named components, filter them by tag and offer each one to a program-wide table of kinds, whose
 * matching rows write or read it under the component's name. The other methods store single
 * values, lists, menu entries, sizes, fonts, grid layouts and passwords on request, normally in
 * the section named after the owner's class. Speichern erases that section first, so values put
 * there by single calls have to be written again after the erasing.
 */
#include "controls/forms/ql7_Parameter.h"

#include "controls/forms/KqvFrame.h"
#include "controls/forms/cxkqvDBDateEdit.h"
#include "controls/forms/ql7_ColorButton.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/services/ql7_sysForms.h"

#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_farben.h"
#include "base/text/ql7_scramble.h"
#include "base/text/ql7_str.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace quendrel::controls {

using base::TkqvIniFile;

namespace {

// Given to ReadString as the default, it tells a missing key from a stored empty line, which an
// empty default could not do. A list line with exactly this text would end the list on reading.
const QString Sentinel = QStringLiteral("@#@");

QString Numbered(const QString& name, int index, int digits) {
  // `digits` is a minimum width: index 7 gives "Liste_7" with 0 digits and "Liste_07" with 2,
  // while index 100 gives "Liste_100" with both. Writer and reader must use the same width or the
  // keys do not meet.
  return name + QLatin1Char('_') + QStringLiteral("%1").arg(index, digits, 10, QLatin1Char('0'));
}

template <class T>
bool Is(const QObject* o) {
  return qobject_cast<const T*>(o) != nullptr;
}

// An exclusive group keeps its checked button checked: lift the exclusivity to check none.
void UncheckAll(QButtonGroup* group) {
  const bool exclusive = group->exclusive();
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons())
    button->setChecked(false);
  group->setExclusive(exclusive);
}

// A tool button's down state: the checked state of its checkable action, else of the button when
// it is checkable; a button that cannot be checked is down while pressed, and setDown holds that
// look until its next click. `action` may be null.
bool IsDown(const QAction* action, const QAbstractButton* button) {
  if (action && action->isCheckable())
    return action->isChecked();
  return button->isCheckable() ? button->isChecked() : button->isDown();
}

void SetDown(QAction* action, QAbstractButton* button, bool down) {
  if (action && action->isCheckable())
    action->setChecked(down);
  else if (button->isCheckable())
    button->setChecked(down);
  else
    button->setDown(down);
}

// One entry of a tool bar: the ini key and the two objects that may hold the down state. The
// pointers are borrowed from the bar, so use the entry while the bar is unchanged.
struct ToolBarButton {
  QString name;
  QAction* action;
  QToolButton* button;
};

// The named tool buttons of a tool bar, in bar order: the button of each action, named by the
// action, or by the button itself when it was added as a widget. Separators and other widgets
// on the bar are no tool buttons.
QList<ToolBarButton> NamedToolButtons(QToolBar* toolBar) {
  QList<ToolBarButton> result;
  for (QAction* action : toolBar->actions()) {
    // For a button added as a widget, the action is only the bar's wrapper around it. That action
    // is normally not checkable, so IsDown and SetDown then use the state of the button itself.
    auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
    if (!button || action->isSeparator())
      continue;
    const QString name = action->objectName().isEmpty() ? button->objectName() : action->objectName();
    // The name becomes the ini key, so a button without one cannot be stored and is left out.
    if (!name.isEmpty())
      result.append({name, action, button});
  }
  return result;
}

// Each row holds an order number, a test, a save and a load function. The save and load functions
// cast without checking and rely on the test having passed for the same object. Rows must stand in
// ascending order, because RegisterKind finds its place by binary search; the gaps between the
// numbers leave room for registered kinds.
QList<TqlxParameterKind> BuiltInKinds() {
  QList<TqlxParameterKind> kinds;
  // Plain memo: one line per key.
  kinds.append({10, [](const QObject* o) { return Is<QPlainTextEdit>(o) || Is<QTextEdit>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  const QString text = Is<QPlainTextEdit>(o) ? static_cast<QPlainTextEdit*>(o)->toPlainText()
                                                             : static_cast<QTextEdit*>(o)->toPlainText();
                  // An empty text must become an empty list: splitting it would give one empty
                  // line and store a key for it. The text "a", blank line, "b" gives three keys
                  // ending in _0, _1 and _2.
                  TqlxParameter::WriteList(ini, s, o->objectName(),
                                           text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')), 0);
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  // With no stored lines the memo is emptied. This differs from the single-value
                  // kinds, which pass the current value as the default and so stay unchanged when
                  // their key is missing.
                  const QString text = TqlxParameter::ReadList(ini, s, o->objectName(), 0).join(QLatin1Char('\n'));
                  if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
                    plain->setPlainText(text);
                  else
                    static_cast<QTextEdit*>(o)->setPlainText(text);
                }});
  // Any single-line edit but the date edit: its text.
  kinds.append({30, [](const QObject* o) { return Is<QLineEdit>(o) && !Is<TkqvcxDateEdit>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  ini.WriteString(s, o->objectName(), static_cast<QLineEdit*>(o)->text());
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* edit = static_cast<QLineEdit*>(o);
                  edit->setText(ini.ReadString(s, o->objectName(), edit->text()));
                }});
  kinds.append({60, [](const QObject* o) { return Is<TqlxColorButton>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  ini.WriteInteger(s, o->objectName(), ColorToInt(static_cast<TqlxColorButton*>(o)->Color()));
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* button = static_cast<TqlxColorButton*>(o);
                  button->SetColor(IntToColor(ini.ReadInteger(s, o->objectName(), ColorToInt(button->Color()))));
                }});
  // Date edit: the date text, empty for no date; an unreadable date leaves the current one. A
  // data-aware date edit shows its field, not a setting.
  kinds.append({70, [](const QObject* o) { return Is<TkqvcxDateEdit>(o) && !Is<TkqvcxDBDateEdit>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  ini.WriteString(s, o->objectName(), base::DatumAsString(static_cast<TkqvcxDateEdit*>(o)->Date()));
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* edit = static_cast<TkqvcxDateEdit*>(o);
                  const QString text = ini.ReadString(s, o->objectName(), base::DatumAsString(edit->Date()));
                  base::TDateTime date = 0;
                  if (base::isLeer(text))
                    edit->SetDate(base::NoDate);
                  else if (base::TryStrToDate(text, date))
                    edit->SetDate(date);
                }});
  // Currency edit: the value as floating text.
  kinds.append({90, [](const QObject* o) { return Is<QDoubleSpinBox>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  ini.WriteFloat(s, o->objectName(), static_cast<QDoubleSpinBox*>(o)->value());
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* box = static_cast<QDoubleSpinBox*>(o);
                  box->setValue(ini.ReadFloat(s, o->objectName(), box->value()));
                }});
  // Radio group: the index of the checked button, -1 for none. Loading -1 checks none; an index
  // that names no button leaves the group as it is.
  kinds.append({100, [](const QObject* o) { return Is<QButtonGroup>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* group = static_cast<QButtonGroup*>(o);
                  // The index is the button's position in the group's button list, not its id, so
                  // adding or reordering buttons changes what a stored number means. With no
                  // checked button, indexOf finds no null pointer and yields -1.
                  ini.WriteInteger(s, o->objectName(), int(group->buttons().indexOf(group->checkedButton())));
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* group = static_cast<QButtonGroup*>(o);
                  const QList<QAbstractButton*> buttons = group->buttons();
                  const int index = ini.ReadInteger(s, o->objectName(), int(buttons.indexOf(group->checkedButton())));
                  if (index >= 0 && index < buttons.size())
                    buttons[index]->setChecked(true);
                  else if (index == -1)
                    UncheckAll(group);
                }});
  kinds.append({120, [](const QObject* o) { return Is<QSpinBox>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  ini.WriteInteger(s, o->objectName(), static_cast<QSpinBox*>(o)->value());
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* box = static_cast<QSpinBox*>(o);
                  box->setValue(ini.ReadInteger(s, o->objectName(), box->value()));
                }});
  kinds.append({140, [](const QObject* o) { return Is<Tqlx_Groupbox>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  ini.WriteBool(s, o->objectName(), static_cast<Tqlx_Groupbox*>(o)->AllEnabled());
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* box = static_cast<Tqlx_Groupbox*>(o);
                  // If the stored state differs from the current one, the check box toggles and
                  // OnAfterClick runs during loading, just as after a click by the user.
                  box->SetAllEnabled(ini.ReadBool(s, o->objectName(), box->AllEnabled()));
                }});
  // Check box, radio button, speed button: checked or down.
  kinds.append({160, [](const QObject* o) { return Is<QCheckBox>(o) || Is<QRadioButton>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  ini.WriteBool(s, o->objectName(), static_cast<QAbstractButton*>(o)->isChecked());
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* button = static_cast<QAbstractButton*>(o);
                  button->setChecked(ini.ReadBool(s, o->objectName(), button->isChecked()));
                }});
  kinds.append({170, [](const QObject* o) { return Is<QToolButton>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  // The button may have no default action; IsDown and SetDown accept the null
                  // pointer and then use the button's own state.
                  auto* button = static_cast<QToolButton*>(o);
                  ini.WriteBool(s, o->objectName(), IsDown(button->defaultAction(), button));
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* button = static_cast<QToolButton*>(o);
                  SetDown(button->defaultAction(), button,
                          ini.ReadBool(s, o->objectName(), IsDown(button->defaultAction(), button)));
                }});
  // Key combo boxes are combo boxes too, but keep their key in a row of their own (order 40).
  kinds.append({180, [](const QObject* o) { return Is<QComboBox>(o) && !o->inherits("quendrel::controls::TqlxKeyComboBox"); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  // Only the position is stored, not the text. The items must therefore be filled
                  // in, in the same order, before Laden runs; an index beyond the last item leaves
                  // the box with no selection.
                  ini.WriteInteger(s, o->objectName(), static_cast<QComboBox*>(o)->currentIndex());
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* box = static_cast<QComboBox*>(o);
                  box->setCurrentIndex(ini.ReadInteger(s, o->objectName(), box->currentIndex()));
                }});
  // List box: the current row under its name and the items as a list.
  kinds.append({190, [](const QObject* o) { return Is<QListWidget>(o); },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* list = static_cast<QListWidget*>(o);
                  ini.WriteInteger(s, o->objectName(), list->currentRow());
                  QStringList items;
                  for (int i = 0; i < list->count(); ++i)
                    items << list->item(i)->text();
                  TqlxParameter::WriteList(ini, s, o->objectName(), items, 0);
                },
                [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
                  auto* list = static_cast<QListWidget*>(o);
                  // Read before clear, which resets the current row to -1; otherwise the default
                  // for a missing key would be lost.
                  const int row = list->currentRow();
                  list->clear();
                  // The items are replaced by the stored ones, so a missing list leaves the box
                  // empty. They must be in place before the row is set, because a row can only be
                  // selected once its item exists.
                  list->addItems(TqlxParameter::ReadList(ini, s, o->objectName(), 0));
                  list->setCurrentRow(ini.ReadInteger(s, o->objectName(), row));
                }});
  // Tool bar: the down state of each named tool button on it.
  kinds.append({200, [](const QObject* o) { return Is<QToolBar>(o); },
                [](TqlxParameter& p, TkqvIniFile&, const QString&, QObject* o) {
                  p.SpeicherToolBar(static_cast<QToolBar*>(o));
                },
                [](TqlxParameter& p, TkqvIniFile&, const QString&, QObject* o) {
                  p.LadeToolBar(static_cast<QToolBar*>(o));
                }});
  return kinds;
}

QList<TqlxParameterKind>& Kinds() {
  // Built at the first use and shared by all TqlxParameter objects, so a kind registered once
  // holds for every form of the program.
  static QList<TqlxParameterKind> kinds = BuiltInKinds();
  return kinds;
}

} // namespace

TqlxParameter::TqlxParameter(QObject* owner) : QObject(owner) {}

// Inserts the kind behind those of the same or a lower order: order 40 lands between the built-in
// rows 30 and 60, and a second 30 goes after the first. Do not call it from a kind's save or load
// function, as Speichern and Laden are then looping over this very list.
void TqlxParameter::RegisterKind(TqlxParameterKind kind) {
  QList<TqlxParameterKind>& kinds = Kinds();
  const auto at = std::upper_bound(kinds.begin(), kinds.end(), kind.order,
                                   [](int order, const TqlxParameterKind& k) { return order < k.order; });
  kinds.insert(at, std::move(kind));
}

bool TqlxParameter::TagPasst(int tag) const {
  // With both values 0 nothing passes, so no component is stored. TagInclusive 5 alone lets only
  // tag 5 through; TagExclusive 3 alone lets everything but tag 3 through. With both set, one
  // match is enough: tag 7 passes with 5 and 3, because it is not 3.
  return (TagInclusive != 0 && tag == TagInclusive) || (TagExclusive != 0 && tag != TagExclusive);
}

QString TqlxParameter::GetSectionName() const {
  QObject* owner = parent();
  auto* widget = qobject_cast<QWidget*>(owner);
  // Only a window, a frame or a form gives its name to a section. For any other owner the result
  // is empty, which makes the single-value methods do nothing or return their default, while
  // Speichern and Laden switch to "Standard".
  if (!widget || !(widget->isWindow() || qobject_cast<TkqvFrame*>(widget) || qobject_cast<TKqvForm*>(widget)))
    return {};
  // The class name may carry its namespace: "quendrel::controls::TFoo" becomes "TFoo". Without a
  // colon lastIndexOf gives -1, so the name is taken from position 0 in full. Two windows of the
  // same class share one section.
  const QString name = QString::fromLatin1(owner->metaObject()->className());
  return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString TqlxParameter::GetIniDateiName() const {
  return base::isLeer(DateiName) ? base::GetIniFile().FileName() : DateiName;
}

QString TqlxParameter::GetIniVerzeichnis() const {
  return base::Dateipfad(GetIniDateiName());
}

// Gives access to the program's shared ini file, or to a private object when DateiName is set.
// `own` keeps the private object alive and `ini` points to whichever is in use, so the caller must
// hold the handle for as long as it uses the pointer.
TqlxParameter::IniHandle TqlxParameter::OpenIni() const {
  IniHandle handle;
  if (base::isLeer(DateiName)) {
    handle.ini = &base::GetIniFile();
  } else {
    handle.own = std::make_unique<TkqvIniFile>(DateiName);
    handle.ini = handle.own.get();
  }
  return handle;
}

// Walks the owner's object tree depth first, so a container comes before its contents; the owner
// itself is not in the list. The result holds plain pointers, so no kind or handler may delete a
// component while Speichern or Laden works through it.
QList<QObject*> TqlxParameter::Komponenten() const {
  QList<QObject*> out;
  std::function<void(QObject*)> walk = [&](QObject* parent) {
    for (QObject* child : parent->children()) {
      if (child == this)
        continue;
      // Unnamed objects have no key to be stored under, and names starting with "qt_" belong to
      // parts that Qt creates inside its own widgets. Both are still walked through, since named
      // components may lie below them.
      const QString name = child->objectName();
      if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
        out << child;
      // A nested frame or window keeps its own components.
      auto* widget = qobject_cast<QWidget*>(child);
      // The frame or window itself has been added to the list by now; only what lies inside it is
      // left out.
      if (widget && (widget->isWindow() || qobject_cast<TkqvFrame*>(widget)))
        continue;
      walk(child);
    }
  };
  if (parent())
    walk(parent());
  return out;
}

// Both do nothing here. Speichern and Laden call them for each component that passes the tag test,
// after the kind rows and whether or not one of those matched.
void TqlxParameter::SpeicherKomponente(TkqvIniFile&, QObject*, const QString&) {}
void TqlxParameter::LadeKomponente(TkqvIniFile&, QObject*, const QString&) {}

void TqlxParameter::Speichern() {
  QObject* owner = parent();
  if (!owner)
    return;
  if (OnBeforeSpeichern)
    OnBeforeSpeichern(this);
  QString section = GetSectionName();
  if (section.isEmpty())
    section = QStringLiteral("Standard");
  IniHandle handle = OpenIni();
  TkqvIniFile& ini = *handle.ini;
  // Removes the entries of components that no longer exist, but also everything else in the
  // section. What an OnBeforeSpeichern handler writes to it is lost here; OnSpeichern and
  // OnAfterSpeichern come after the erasing.
  ini.EraseSection(section);
  auto* window = qobject_cast<QWidget*>(owner);
  // With is8X6 the main window gets a fixed size from LadePosition, so its own geometry is not
  // stored.
  if (FormPosSizeSave && window && window->isWindow() && !(base::is8X6() && window == MainForm()))
    SpeicherPosition(ini, section, window);
  for (QObject* component : Komponenten()) {
    if (!TagPasst(Tag(component)))
      continue;
    // The loop does not stop at the first match: a component that fits several rows is written by
    // each of them, in table order. `matches` and `save` are called unchecked, so a registered
    // kind must supply both.
    for (const TqlxParameterKind& kind : Kinds())
      if (kind.matches(component))
        kind.save(*this, ini, section, component);
    SpeicherKomponente(ini, component, section);
  }
  if (OnSpeichern)
    OnSpeichern(this);
  if (OnAfterSpeichern)
    OnAfterSpeichern(this);
}

void TqlxParameter::Laden() {
  QObject* owner = parent();
  if (!owner)
    return;
  // When a separate file does not exist yet, nothing is loaded and none of the load events run, so
  // a form must not depend on OnAfterLaden for its basic setup.
  if (!base::isLeer(DateiName) && !QFile::exists(DateiName))
    return;
  if (OnBeforeLaden)
    OnBeforeLaden(this);
  QString section = GetSectionName();
  if (section.isEmpty())
    section = QStringLiteral("Standard");
  {
    // The inner block ends the life of a private ini object before OnAfterLaden is called. OnLaden
    // still runs while it is open.
    IniHandle handle = OpenIni();
    TkqvIniFile& ini = *handle.ini;
    auto* window = qobject_cast<QWidget*>(owner);
    if (FormPosSizeSave && window && window->isWindow())
      LadePosition(ini, section, window);
    for (QObject* component : Komponenten()) {
      if (!TagPasst(Tag(component)))
        continue;
      // Here the function may be missing: a kind without `load` is written by Speichern but never
      // read back by this loop.
      for (const TqlxParameterKind& kind : Kinds())
        if (kind.matches(component) && kind.load)
          kind.load(*this, ini, section, component);
      LadeKomponente(ini, component, section);
    }
    if (OnLaden)
      OnLaden(this);
  }
  if (OnAfterLaden)
    OnAfterLaden(this);
}

void TqlxParameter::SpeicherPosition(TkqvIniFile& ini, const QString& section, QWidget* window) {
  // For a maximised window only the flags are stored. Its current geometry is the maximised area
  // and would be useless as the normal size.
  const bool maximized = window->isMaximized();
  // Windows here are never docked to a side of the desktop: both alignments are stored as off.
  ini.WriteBool(section, QStringLiteral("__MAXIMIZED"), maximized);
  ini.WriteBool(section, QStringLiteral("__ALIGNLEFT"), false);
  ini.WriteBool(section, QStringLiteral("__ALIGNRIGHT"), false);
  if (maximized)
    return;
  // The window area without the frame, as it is restored: the frame is the window manager's and
  // is not known before the window is shown, so a frame position stored here would be restored
  // off by the frame's height.
  const QRect r = window->geometry();
  ini.WriteInteger(section, QStringLiteral("__TOP"), r.y());
  ini.WriteInteger(section, QStringLiteral("__LEFT"), r.x());
  ini.WriteInteger(section, QStringLiteral("__WIDTH"), r.width());
  ini.WriteInteger(section, QStringLiteral("__HEIGHT"), r.height());
}

void TqlxParameter::LadePosition(TkqvIniFile& ini, const QString& section, QWidget* window) {
  // While no main form is known, the window being loaded is treated as the main one.
  if (base::is8X6() && (window == MainForm() || !MainForm())) {
    // The maximised and minimised states have to go first, or the fixed size would not become the
    // visible one.
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    window->resize(800, 600);
    // Only a window not yet shown is centred; a visible one keeps its place. On a screen of 1920
    // by 1080 the centre is (959, 539), which puts the top left corner at (559, 239).
    if (!window->isVisible())
      if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(QRect(screen->geometry().center() - QPoint(400, 300), QSize(800, 600)));
    return;
  }
  if (ini.ReadBool(section, QStringLiteral("__MAXIMIZED"), window->isMaximized())) {
    FormMaximieren(window);
    return;
  }
  ini.ReadBool(section, QStringLiteral("__ALIGNLEFT"), false);
  ini.ReadBool(section, QStringLiteral("__ALIGNRIGHT"), false);
  // The current geometry supplies the defaults, so each missing key leaves its own side of the
  // rectangle as it is.
  const QRect jetzt = window->geometry();
  const int top = ini.ReadInteger(section, QStringLiteral("__TOP"), jetzt.y());
  const int left = ini.ReadInteger(section, QStringLiteral("__LEFT"), jetzt.x());
  const int width = ini.ReadInteger(section, QStringLiteral("__WIDTH"), jetzt.width());
  const int height = ini.ReadInteger(section, QStringLiteral("__HEIGHT"), jetzt.height());
  // The window area, not the frame: the window manager keeps it where it is asked to be.
  window->setGeometry(ImArbeitsbereich(window, QRect(left, top, width, height)));
}

// Typed values ---------------------------------------------------------------------------------

QString TqlxParameter::LadeVar(const QString& key, const QString& def) {
  return LadeVar(GetSectionName(), key, def);
}

QString TqlxParameter::LadeVar(const QString& section, const QString& key, const QString& def) {
  // Without a section or key the default is returned and no file is opened. The overload without a
  // section gets here with an empty one when the owner is no window, frame or form.
  if (section.isEmpty() || key.isEmpty())
    return def;
  IniHandle handle = OpenIni();
  return handle.ini->ReadString(section, key, def);
}

bool TqlxParameter::LadeVarBool(const QString& key, bool def) {
  return LadeVarBool(GetSectionName(), key, def);
}

bool TqlxParameter::LadeVarBool(const QString& section, const QString& key, bool def) {
  if (section.isEmpty() || key.isEmpty())
    return def;
  // The default takes the same way as a stored value: it is turned into text for a missing key and
  // read back from that text.
  return base::isJaWert(LadeVar(section, key, base::JaNein(def)));
}

int TqlxParameter::LadeVarInt(const QString& key, int def) {
  return LadeVarInt(GetSectionName(), key, def);
}

int TqlxParameter::LadeVarInt(const QString& section, const QString& key, int def) {
  if (section.isEmpty() || key.isEmpty())
    return def;
  IniHandle handle = OpenIni();
  return handle.ini->ReadInteger(section, key, def);
}

base::Currency TqlxParameter::LadeVarCur(const QString& key, base::Currency def) {
  const QString section = GetSectionName();
  if (section.isEmpty() || key.isEmpty())
    return def;
  // The default is converted to text and parsed again, so it passes through a double and the
  // number format before it comes back.
  return base::StrToCurrency(LadeVar(section, key, base::FloatAsN(def.ToDouble())));
}

base::TDateTime TqlxParameter::LadeVarDate(const QString& key, base::TDateTime def) {
  const QString section = GetSectionName();
  if (section.isEmpty() || key.isEmpty())
    return def;
  // `def` is used twice: as the text for a missing key and as the fallback handed to the
  // conversion.
  return base::StrToDatumDef(LadeVar(section, key, base::DateToStr(def)), def);
}

void TqlxParameter::SpeicherVar(const QString& key, const QString& value) {
  SpeicherVar(GetSectionName(), key, value);
}

void TqlxParameter::SpeicherVar(const QString& section, const QString& key, const QString& value) {
  // All typed overloads end here, so a missing section or key makes each of them do nothing,
  // without a message.
  if (section.isEmpty() || key.isEmpty())
    return;
  IniHandle handle = OpenIni();
  handle.ini->WriteString(section, key, value);
}

// A plain string literal passed as the value selects this overload, because C++ prefers the
// built-in conversion from pointer to bool over the one to QString. Pass texts as QString.
void TqlxParameter::SpeicherVar(const QString& key, bool value) {
  SpeicherVar(key, base::JaNein(value));
}

void TqlxParameter::SpeicherVar(const QString& key, int value) {
  SpeicherVar(key, QString::number(value));
}

void TqlxParameter::SpeicherVar(const QString& key, base::Currency value) {
  SpeicherVar(key, base::FloatAsNLeer(value.ToDouble()));
}

void TqlxParameter::SpeicherVar(const QString& key, base::TDateTime date) {
  SpeicherVar(key, base::DateToStr(date));
}

// An empty value is skipped, not stored as empty: a value already under the key stays until the
// section is erased. The method therefore suits calls that follow the erasing in Speichern.
void TqlxParameter::SpeicherVarNZ(const QString& key, const QString& value) {
  if (!base::isLeer(value))
    SpeicherVar(key, value);
}

void TqlxParameter::SpeicherVarNZ(const QString& key, int value) {
  // As 0 is not written, the matching LadeVarInt call needs the default 0 to get it back.
  if (value != 0)
    SpeicherVar(key, value);
}

// Lists ----------------------------------------------------------------------------------------

void TqlxParameter::WriteList(TkqvIniFile& ini, const QString& section, const QString& name,
                              const QStringList& lines, int digits) {
  // If five lines were stored and three are written now, the second loop deletes _3 and _4 and
  // stops at the missing _5. An empty list starts deleting at _0 and so removes the whole run.
  for (int i = 0; i < lines.size(); ++i)
    ini.WriteString(section, Numbered(name, i, digits), lines[i]);
  // Entries of an earlier, longer list would come back on reading: remove them.
  for (int i = int(lines.size()); ini.ValueExists(section, Numbered(name, i, digits)); ++i)
    ini.DeleteKey(section, Numbered(name, i, digits));
}

QStringList TqlxParameter::ReadList(TkqvIniFile& ini, const QString& section, const QString& name, int digits) {
  QStringList lines;
  // The numbers must follow one another without a gap; reading ends at the first missing one, and
  // entries behind it are not seen.
  for (int i = 0;; ++i) {
    const QString line = ini.ReadString(section, Numbered(name, i, digits), Sentinel);
    if (line == Sentinel)
      break;
    lines << line;
  }
  return lines;
}

void TqlxParameter::SpeicherStrings(const QString& key, const QStringList& list) {
  const QString section = GetSectionName();
  if (section.isEmpty() || key.isEmpty())
    return;
  IniHandle handle = OpenIni();
  WriteList(*handle.ini, section, key, list, 0);
}

// This overload numbers with two digits, the one without a section with none: "Liste_07" against
// "Liste_7". A list must be loaded by the overload of the same form, even if both would use the
// same section.
void TqlxParameter::SpeicherStrings(const QString& section, const QString& key, const QStringList& list) {
  if (section.isEmpty() || key.isEmpty())
    return;
  IniHandle handle = OpenIni();
  WriteList(*handle.ini, section, key, list, 2);
}

void TqlxParameter::LadeStrings(const QString& key, QStringList& list) {
  // Cleared before the checks, so that without a section or key the caller gets an empty list and
  // not its earlier contents.
  list.clear();
  const QString section = GetSectionName();
  if (section.isEmpty() || key.isEmpty())
    return;
  IniHandle handle = OpenIni();
  list = ReadList(*handle.ini, section, key, 0);
}

void TqlxParameter::LadeStrings(const QString& section, const QString& key, QStringList& list) {
  list.clear();
  if (section.isEmpty() || key.isEmpty())
    return;
  IniHandle handle = OpenIni();
  list = ReadList(*handle.ini, section, key, 2);
}

// Finds section and file by itself, so it serves the tool bar row of the kind table as well as
// direct calls. Each button is stored under its bare name, which must therefore differ from the
// names of other components in the section.
void TqlxParameter::SpeicherToolBar(QToolBar* toolBar) {
  const QString section = GetSectionName();
  if (section.isEmpty() || !toolBar)
    return;
  IniHandle handle = OpenIni();
  for (const ToolBarButton& b : NamedToolButtons(toolBar))
    handle.ini->WriteBool(section, b.name, IsDown(b.action, b.button));
}

void TqlxParameter::LadeToolBar(QToolBar* toolBar) {
  const QString section = GetSectionName();
  if (section.isEmpty() || !toolBar)
    return;
  IniHandle handle = OpenIni();
  for (const ToolBarButton& b : NamedToolButtons(toolBar))
    SetDown(b.action, b.button, handle.ini->ReadBool(section, b.name, IsDown(b.action, b.button)));
}

void TqlxParameter::SpeicherMenuItems(QMenu* menu) {
  if (!menu)
    return;
  // Only entries whose tag passes are stored, which keeps the fixed entries of a menu out of the
  // list. The key is the menu's object name; without one nothing is stored.
  QStringList captions;
  for (QAction* action : menu->actions())
    if (TagPasst(Tag(action)))
      captions << action->text();
  SpeicherStrings(menu->objectName(), captions);
}

void TqlxParameter::LadeMenuItems(QMenu* menu, const std::function<void(QObject*)>& onClick) {
  if (!menu)
    return;
  QStringList captions;
  LadeStrings(menu->objectName(), captions);
  // The entries are appended to those already in the menu, so a second call adds the stored ones
  // again.
  for (const QString& caption : captions) {
    QAction* action = menu->addAction(caption);
    // The tag marks the entry as one of the stored ones. With TagInclusive set, the next
    // SpeicherMenuItems picks it up again.
    SetTag(action, TagInclusive);
    // The action is also the context of the connection, so the handler goes away together with the
    // menu entry. It keeps its own copy of onClick, and the caller's function object need not
    // outlive this call.
    if (onClick)
      connect(action, &QAction::triggered, action, [onClick, action] { onClick(action); });
  }
}

// The control needs an object name. "Grid1" gives the key "Grid1__HEIGHT", but an empty name would
// give "__HEIGHT", the key under which SpeicherPosition keeps the height of the window.
void TqlxParameter::SpeicherHeight(QWidget* control) {
  if (control)
    SpeicherVar(control->objectName() + QStringLiteral("__HEIGHT"), control->height());
}

void TqlxParameter::LadeHeight(QWidget* control) {
  if (control)
    control->resize(control->width(), LadeVarInt(control->objectName() + QStringLiteral("__HEIGHT"), control->height()));
}

void TqlxParameter::SpeicherWidth(QWidget* control) {
  if (control)
    SpeicherVar(control->objectName() + QStringLiteral("__WIDTH"), control->width());
}

void TqlxParameter::LadeWidth(QWidget* control, int minWidth) {
  if (!control)
    return;
  const int width = LadeVarInt(control->objectName() + QStringLiteral("__WIDTH"), control->width());
  // A stored width of 40 with a minimum of 120 gives 120, so a control saved very narrow can still
  // be seen and grasped.
  control->resize(std::max(width, minWidth), control->height());
}

void TqlxParameter::SpeicherActivePageIndex(QTabWidget* pages) {
  // No built-in kind covers tab widgets, so the page is kept only when this is called. The index
  // goes under the bare object name.
  if (pages)
    SpeicherVar(pages->objectName(), pages->currentIndex());
}

void TqlxParameter::LadeActivePageIndex(QTabWidget* pages) {
  if (!pages)
    return;
  const int index = LadeVarInt(pages->objectName(), 0);
  // An index that no longer names a page would leave no page active: take the first one.
  pages->setCurrentIndex(index >= 0 && index < pages->count() ? index : 0);
}

void TqlxParameter::SpeicherFont(const QString& key, const QFont& font) {
  SpeicherVar(key, base::FontAsString(&font));
}

void TqlxParameter::LadeFont(const QString& key, QFont& font) {
  // The present font serves as the default text, so a missing key sets the font from its own
  // description.
  const QString text = LadeVar(key, base::FontAsString(&font));
  base::StringToFont(text, &font);
}

// Grid layouts ---------------------------------------------------------------------------------

namespace {

// Puts the layout file beside the ini file. For "app.ini", the prefix "TMain_Top" and a grid
// without a name the result is "app_TMain_Top_grid.dat". Saving and loading both build the name
// here, so a change makes existing layout files unreachable.
QString LayoutDatei(const QString& iniName, const QString& fullPrefix, const TqlxGridLayoutTarget& grid) {
  const QString gridName = grid.GridName().isEmpty() ? QStringLiteral("grid") : grid.GridName();
  return base::Dateipfad(iniName) + base::DateinameOhneExt(iniName) + QLatin1Char('_') + fullPrefix +
         QLatin1Char('_') + gridName + QStringLiteral(".dat");
}

} // namespace

QString TqlxParameter::GridLayoutDatei(const QString& fullPrefix, const TqlxGridLayoutTarget& grid) const {
  return LayoutDatei(GetIniDateiName(), fullPrefix, grid);
}

void TqlxParameter::SaveGridLayout(TkqvIniFile& ini, const QString& section, const QString& fullPrefix,
                                   const TqlxGridLayoutTarget& grid) {
  // A grid with fewer than two columns, perhaps not filled yet, leaves an earlier file untouched;
  // LoadGridLayout would turn such a layout down anyway.
  if (grid.ColumnCount() > 1) {
    // QSaveFile replaces the old file only on commit, so a failed write keeps the previous layout.
    // If the file cannot be opened, widths and visibility still go to the ini file.
    QSaveFile out(LayoutDatei(ini.FileName(), fullPrefix, grid));
    if (out.open(QIODevice::WriteOnly)) {
      out.write(grid.SaveColumns());
      out.commit();
    }
  }
  // Here an empty grid name stays empty, giving keys such as "TMain_Top__Width_00"; the word
  // "grid" stands in only within the file name. LoadGridLayout builds its keys the same way, and
  // the two must stay in step.
  const QString keyBase = fullPrefix + QLatin1Char('_') + grid.GridName();
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    ini.WriteInteger(section, Numbered(keyBase + QStringLiteral("_Width"), i, 2), grid.ColumnWidth(i));
    ini.WriteString(section, Numbered(keyBase + QStringLiteral("_Visible"), i, 2), base::JaNein(grid.ColumnVisible(i)));
  }
}

void TqlxParameter::LoadGridLayout(TkqvIniFile& ini, const QString& section, const QString& fullPrefix,
                                   TqlxGridLayoutTarget& grid) {
  QFile file(LayoutDatei(ini.FileName(), fullPrefix, grid));
  // Without a layout file the widths in the ini file are ignored as well, and the grid keeps its
  // present columns.
  if (!file.exists())
    return;
  if (file.open(QIODevice::ReadOnly)) {
    // Kept so that a file giving one column or none can be undone; the grid then returns to the
    // columns it had before.
    const QByteArray kept = grid.SaveColumns();
    if (grid.LoadColumns(file.readAll()) <= 1)
      grid.LoadColumns(kept);
  }
  const QString keyBase = fullPrefix + QLatin1Char('_') + grid.GridName();
  // Runs after the columns are loaded, because the stored numbers refer to positions in that
  // layout. Values from the ini file override what the layout file brought, and missing ones leave
  // the column as it is.
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    grid.SetColumnWidth(i, ini.ReadInteger(section, Numbered(keyBase + QStringLiteral("_Width"), i, 2),
                                           grid.ColumnWidth(i)));
    grid.SetColumnVisible(i, base::isJaWert(ini.ReadString(section, Numbered(keyBase + QStringLiteral("_Visible"), i, 2),
                                                           base::JaNein(grid.ColumnVisible(i)))));
  }
}

void TqlxParameter::Speicher_GridLayout(const QString& prefix, const TqlxGridLayoutTarget& grid) {
  const QString section = GetSectionName();
  if (section.isEmpty())
    return;
  IniHandle handle = OpenIni();
  // The section goes into the prefix, so that grids of different forms with the same name and
  // prefix get separate files and keys.
  SaveGridLayout(*handle.ini, section, base::Verbinden(section, prefix, QStringLiteral("_")), grid);
}

void TqlxParameter::Lade_GridLayout(const QString& prefix, TqlxGridLayoutTarget& grid) {
  const QString section = GetSectionName();
  if (section.isEmpty())
    return;
  IniHandle handle = OpenIni();
  LoadGridLayout(*handle.ini, section, base::Verbinden(section, prefix, QStringLiteral("_")), grid);
}

// Passwords ------------------------------------------------------------------------------------

void TqlxParameter::SpeicherPasswort(const QString& key, const QString& text, const QString& keyText) {
  // An empty text is stored as empty and not encrypted, and LadePasswort returns it without
  // decrypting. Reading needs the same keyText as writing.
  SpeicherVar(key, text.isEmpty() ? QString() : base::VerschluesselnHex(text, keyText));
}

QString TqlxParameter::LadePasswort(const QString& key, const QString& keyText) {
  const QString stored = LadeVar(key);
  return stored.isEmpty() ? QString() : base::EntschluesselnHex(stored, keyText);
}

void TqlxParameter::SpeicherPasswortKqv(const QString& key, const QString& text, const QString& keyText) {
  // Uses a different conversion from SpeicherPasswort, so a value written here must be read with
  // LadePasswortKqv; the two pairs cannot be mixed for one key.
  SpeicherVar(key, text.isEmpty() ? QString() : base::ScrambleText(text, keyText));
}

QString TqlxParameter::LadePasswortKqv(const QString& key, const QString& keyText) {
  const QString stored = LadeVar(key);
  return stored.isEmpty() ? QString() : base::UnscrambleText(stored, keyText);
}

} // namespace quendrel::controls
