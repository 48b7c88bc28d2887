/*
 * Makes frames by class name and switches their actions on and off. Registration fills one table
 * of factories and creation reads it, so a class must be registered before a frame of it is
 * requested. A frame's constructor sets up its settings component and action list, but loading
 * waits for the first after-create call. Enabling or disabling a frame sets the state of its
 * action list, which is tested again at each trigger and decides whether shortcuts are assigned or
 * parked.
 */
#include "controls/frames/d_Frame.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/services/ql7_sysForms.h"

#include "base/core/Exceptions.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>

namespace quendrel::controls {


namespace {

QHash<QString, TkqvFrameFactory>& Factories() {
  // Built on the first call, so a registration made during static initialisation finds the table
  // ready.
  static QHash<QString, TkqvFrameFactory> factories;
  return factories;
}

const char* const HandlerProperty = "qlxSuspendedShortcuts";

} // namespace

void RegisterFrameClass(const QString& className, TkqvFrameFactory factory) {
  // A second registration under the same name replaces the first factory.
  Factories().insert(className, std::move(factory));
}

TkqvFrame* CreateFrameOfClass(const QString& className, QWidget* owner) {
  const auto it = Factories().constFind(className);
  if (it == Factories().constEnd())
    throw base::Exception(QStringLiteral("Die Frame-Klasse \"%1\" ist nicht registriert.").arg(className));
  return (*it)(owner);
}

TdActionList::TdActionList(QWidget* owner) : QObject(owner), m_owner(owner) {}

QAction* TdActionList::Add(const QString& name, const QString& caption, const QKeySequence& shortcut,
                           std::function<void()> onExecute) {
  auto* action = new QAction(caption, m_owner);
  action->setObjectName(name);
  // An action added during suspension gets its shortcut parked, so the next SetState(asNormal)
  // assigns it like the others.
  if (m_state == TActionListState::asSuspended)
    action->setProperty(HandlerProperty, QVariant::fromValue(QList<QKeySequence>{shortcut}));
  else
    action->setShortcut(shortcut);
  m_owner->addAction(action);
  m_actions.append(action);
  SetOnExecute(action, std::move(onExecute));
  return action;
}

void TdActionList::SetOnExecute(QAction* action, std::function<void()> onExecute) {
  // Drops only connections whose receiver is this list; other listeners of the action stay
  // connected. An empty onExecute therefore just removes the handler.
  QObject::disconnect(action, &QAction::triggered, this, nullptr);
  if (!onExecute)
    return;
  connect(action, &QAction::triggered, this, [this, onExecute = std::move(onExecute)] {
    if (m_state == TActionListState::asNormal)
      onExecute();
  });
}

void TdActionList::SetState(TActionListState state) {
  // Suspending twice must not get past here: the shortcuts are already empty then, and parking
  // them again would overwrite the saved ones.
  if (state == m_state)
    return;
  m_state = state;
  // Shortcuts of suspended lists are taken off: two covered screens with the same key would
  // otherwise make it ambiguous for the shown one.
  for (QAction* action : m_actions) {
    if (state == TActionListState::asSuspended) {
      action->setProperty(HandlerProperty, QVariant::fromValue(action->shortcuts()));
      action->setShortcuts(QList<QKeySequence>{});
    } else {
      action->setShortcuts(action->property(HandlerProperty).value<QList<QKeySequence>>());
      action->setProperty(HandlerProperty, QVariant());
    }
  }
}

TdFrame::TdFrame(QWidget* owner) : TkqvFrame(owner) {
  setObjectName(QStringLiteral("dFrame"));
  // The frame keeps its font size when the main window's font changes.
  QFont f = font();
  // Assigning the size its own value marks it as explicitly set, which stops Qt from inheriting it
  // from the parent.
  f.setPointSizeF(f.pointSizeF());
  setFont(f);
  par = new TqlxParameter(this);
  par->setObjectName(QStringLiteral("par"));
  par->TagExclusive = 0;
  par->TagInclusive = 99;
  par->FormPosSizeSave = false;
  ax = new TdActionList(this);
  ax->setObjectName(QStringLiteral("ax"));
  // The virtual call is made from this hook because a call in the constructor would not reach a
  // descendant's override.
  OnAfterCreate = [this](QObject*) {
    if (isFirstAfterCreate())
      kqvFrameAfterCreate();
  };
}

void TdFrame::kqvFrameAfterCreate() {
  bAufbau = true;
  par->Laden();
  ToolBarsStil(this);
}

void TdFrame::SetqlxShortkeysEnabled(bool value) {
  m_shortkeysEnabled = value;
  ax->SetState(value ? TActionListState::asNormal : TActionListState::asSuspended);
}

void TdFrame::qlxParSpeichern() {
  par->Speichern();
}

void TdFrame::qlxRefreshCaption() {
  qlxPostMessage(GetParentForm(), WM_QLX_CAPTION);
}

} // namespace quendrel::controls
