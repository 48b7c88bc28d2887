#include "controls/forms/KqvForm.h"

#include "base/core/WindowMessages.h"

#include "controls/forms/kqvEdit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWindow>

#include <algorithm>

namespace quendrel::controls {

namespace {

const char* const TagProperty = "Tag";

QList<TKqvForm*>& Registry() {
  static QList<TKqvForm*> forms;
  return forms;
}

QPointer<QWidget>& MainFormPointer() {
  static QPointer<QWidget> mainForm;
  return mainForm;
}

// The classes whose focused instances keep Enter: push buttons, and with them every class
// derived from one (tool-like buttons, the colour button).
const QList<const QMetaObject*>& ExemptClasses() {
  static const QList<const QMetaObject*> classes{&QPushButton::staticMetaObject};
  return classes;
}

// The frame that the window manager puts around `window`. Known once the window has been framed
// and exposed; before that, the frame of another framed window serves; on a desktop whose windows
// get frames, the style's title bar and frame widths stand in for it.
QMargins Rahmen(const QWidget* window) {
  auto bekannt = [](const QWidget* w) {
    const QWindow* handle = w->windowHandle();
    if (!handle || !w->isVisible() || !handle->isExposed())
      return QMargins();
    // While the window manager is still framing a window, its margins can come out negative or
    // without the title bar.
    const QMargins m = handle->frameMargins();
    return m.top() > 0 && m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0 ? m : QMargins();
  };
  QMargins rahmen = bekannt(window);
  if (!rahmen.isNull())
    return rahmen;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    rahmen = bekannt(w);
    if (!rahmen.isNull())
      return rahmen;
  }
  const QString plattform = QGuiApplication::platformName();
  if (plattform == QLatin1String("xcb") || plattform.startsWith(QLatin1String("wayland"))) {
    const QStyle* stil = window->style();
    const int rand = stil->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    return QMargins(rand, stil->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), rand, rand);
  }
  return {};
}

// The window area `client` (the part inside the frame) moved, and shrunk where it must be, so that
// its title bar can be reached: the top edge of its frame lies on a screen's work area over at
// least 50 pixels (or its whole width). A window that does not pass is put wholly inside the work
// area of the screen it overlaps most, or of the primary screen.
QRect InDenArbeitsbereich(const QRect& client, const QMargins& rahmen) {
  const QRect frame = client.marginsAdded(rahmen);
  const QRect titel(frame.left(), frame.top(), frame.width(), std::max(rahmen.top(), 1));
  QScreen* bester = nullptr;
  qint64 besteFlaeche = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    const QRect sichtbar = area.intersected(titel);
    if (sichtbar.height() == titel.height() && sichtbar.width() >= std::min(titel.width(), 50))
      return client;
    const QRect gemeinsam = area.intersected(frame);
    const qint64 flaeche = qint64(gemeinsam.width()) * gemeinsam.height();
    if (flaeche > besteFlaeche) {
      besteFlaeche = flaeche;
      bester = screen;
    }
  }
  if (!bester)
    bester = QGuiApplication::primaryScreen();
  if (!bester)
    return client;
  const QRect area = bester->availableGeometry();
  const int breite = std::min(frame.width(), area.width());
  const int hoehe = std::min(frame.height(), area.height());
  const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - breite);
  const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - hoehe);
  return QRect(x, y, breite, hoehe).marginsRemoved(rahmen);
}

// A window shown again comes up where it was: its area stays where it was when it was hidden, or
// where the program put it since, moved into the screens' work area by the rule that places a
// stored window at a start (a screen unplugged meanwhile must not keep it out of reach). Left to
// Qt, a dialog that was never given a place is centred anew at every showing by a move to its
// frame's corner, and that corner is the area's own until the window manager has framed the
// window: from its second showing on the window came up lower by the title bar. setGeometry()
// places the area alike at every showing, and a window placed so is not centred anew.
void AmOrtHalten(QWidget* window) {
  if (!window->isWindow() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  // Only the place: a window that was never given a size keeps fitting its content at a showing.
  const bool groesseGegeben = window->testAttribute(Qt::WA_Resized);
  const QRect ort = ImArbeitsbereich(window, window->geometry());
  const bool geschrumpft = ort.size() != window->geometry().size();
  window->setGeometry(ort);
  window->setAttribute(Qt::WA_Resized, groesseGegeben || geschrumpft);
}

} // namespace

QRect ImArbeitsbereich(const QWidget* window, const QRect& client) {
  return InDenArbeitsbereich(client, Rahmen(window));
}

int Tag(const QObject* object) {
  return object ? object->property(TagProperty).toInt() : 0;
}

void SetTag(QObject* object, int tag) {
  if (object)
    object->setProperty(TagProperty, tag);
}

void ProcessPendingEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QWidget* MainForm() {
  return MainFormPointer().data();
}

void SetMainForm(QWidget* form) {
  MainFormPointer() = form;
  base::SetMainFormTarget(form);
}

const QEvent::Type TKqvForm::AfterCreateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

namespace {
// Posted on the first show: first activation for a window that was not activated meanwhile.
const QEvent::Type FirstActivateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

TKqvForm::TKqvForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  Registry().append(this);
  installEventFilter(this);
  // Posted events addressed to an object are dropped when it is destroyed, so a form freed before
  // the event loop turns never sees its after-create event.
  QCoreApplication::postEvent(this, new QEvent(AfterCreateEvent));
}

TKqvForm::~TKqvForm() {
  Registry().removeAll(this);
}

QList<TKqvForm*> TKqvForm::OpenForms() {
  return Registry();
}

TKqvForm* TKqvForm::FindOpenForm(const char* className) {
  for (TKqvForm* form : Registry())
    if (qstrcmp(form->metaObject()->className(), className) == 0)
      return form;
  return nullptr;
}

void TKqvForm::AdoptByApplication(TKqvForm* form) {
  QPointer<TKqvForm> guard(form);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, [guard] { delete guard.data(); });
}

bool TKqvForm::isExempt(const QObject* control) {
  if (!control)
    return false;
  for (const QMetaObject* meta : ExemptClasses())
    if (control->metaObject()->inherits(meta))
      return true;
  return false;
}

void TKqvForm::MaxWindow() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen)
    MaxWindow(screen->availableGeometry());
}

void TKqvForm::MaxWindow(const QRect& desktop) {
  QWidget* main = MainForm();
  if (!main || main == this)
    return;
  if (desktop.width() > 800)
    setGeometry(main->geometry());
  else
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TKqvForm::done(int result) {
  if (result == QDialog::Accepted) {
    for (TkqvEdit* edit : findChildren<TkqvEdit*>()) {
      if (edit->isEnabled() && !edit->Pruefen())
        return;
    }
  }
  QDialog::done(result);
}

bool TKqvForm::event(QEvent* event) {
  if (event->type() == AfterCreateEvent) {
    QPointer<TKqvForm> guard(this);
    ProcessPendingEvents();
    if (guard && OnAfterCreate)
      OnAfterCreate(this);
    return true;
  }
  if (event->type() == FirstActivateEvent) {
    FirstActivate();
    return true;
  }
  switch (event->type()) {
  case QEvent::Show:
    // Enter on a focused button is handled by the Enter logic; Qt's autoDefault would otherwise
    // make every focused button the default one.
    for (QPushButton* button : findChildren<QPushButton*>())
      button->setAutoDefault(false);
    if (!m_firstShowDone) {
      m_firstShowDone = true;
      if (MainFormSize)
        MaxWindow();
      QCoreApplication::postEvent(this, new QEvent(FirstActivateEvent));
    } else if (!event->spontaneous()) {
      AmOrtHalten(this);
    }
    break;
  case QEvent::WindowActivate: {
    if (!FirstActivate())
      return true;
    QPointer<TKqvForm> guard(this);
    if (OnActivate)
      OnActivate(this);
    if (!guard)
      return true;
    break;
  }
  default:
    break;
  }
  return QDialog::event(event);
}

bool TKqvForm::FirstActivate() {
  if (m_firstActivateDone)
    return true;
  m_firstActivateDone = true;
  QPointer<TKqvForm> guard(this);
  if (OnFirstActivate)
    OnFirstActivate(this);
  return !guard.isNull();
}

bool TKqvForm::eventFilter(QObject* watched, QEvent* event) {
  // Key presses reach the form when the focused control did not take them, as Enter in a line
  // edit; controls that take Enter themselves (a multi-line memo) keep it.
  if (watched == this && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      return HandleEnter(key);
  }
  return QDialog::eventFilter(watched, event);
}

bool TKqvForm::HandleEnter(QKeyEvent* key) {
  QWidget* active = focusWidget();
  bool moveOn = false;
  if (ActivReturn && !isExempt(active)) {
    bool replaceReturn = true;
    if (OnTestReturn && active)
      OnTestReturn(this, replaceReturn);
    moveOn = replaceReturn;
  }
  if (moveOn) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
      focusNextPrevChild(!(mods & Qt::ShiftModifier));
    return true;
  }
  // Enter keeps its ordinary meaning: a focused button is pressed, else the default button.
  if (auto* button = qobject_cast<QPushButton*>(active); button && isExempt(button)) {
    if (button->isEnabled())
      button->click();
    return true;
  }
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button->isDefault() && button->isVisible()) {
      if (button->isEnabled())
        button->click();
      return true;
    }
  }
  return false;
}

} // namespace quendrel::controls
