/*
 * Hooks a trailing QAction of a QLineEdit to the virtual RunDialog. The file edit keeps the base
 * sequence and works on a TOpenDialog that holds its settings and last choice; the folder edit
 * replaces RunDialog as a whole and leaves m_dialog null. A derived constructor has to call
 * Einrichten, which makes the button first and then the dialog object. Both edits expand
 * environment variables in the text before using it as a path, and put them back into the result
 * when UseEnvironmentStrings is set.
 */
#include "controls/edits/kqvButtonEdit.h"

#include "controls/forms/ql7_Parameter.h"

#include "base/core/UiServices.h"
#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <mutex>

namespace quendrel::controls {

namespace {

enum class Bild { Datei, Ordner };

// The button's pictures are drawn here, so the program carries no image files: a sheet of paper
// or a folder, in the colour of the state.
QPixmap Zeichnen(Bild bild, const QColor& farbe) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(farbe);
  // lighter(170) multiplies the HSV value by 1.7, so an outline of grey 40 gets a fill of grey 68
  // and one of grey 150 gets white.
  p.setBrush(farbe.lighter(170));
  if (bild == Bild::Datei) {
    p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(9, 1), QPoint(12, 4), QPoint(12, 14), QPoint(3, 14)}));
    p.drawLine(5, 6, 10, 6);
    p.drawLine(5, 9, 10, 9);
  } else {
    p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13), QPoint(1, 13)}));
  }
  return pm;
}

QIcon Bilder(Bild bild) {
  QIcon icon;
  icon.addPixmap(Zeichnen(bild, QColor(40, 40, 40)), QIcon::Normal);
  icon.addPixmap(Zeichnen(bild, QColor(150, 150, 150)), QIcon::Disabled);
  icon.addPixmap(Zeichnen(bild, QColor(0, 90, 200)), QIcon::Active);
  return icon;
}

} // namespace

// ---- Base -------------------------------------------------------------------------------------

TkqvCustomButtonedEdit::TkqvCustomButtonedEdit(QWidget* parent) : QLineEdit(parent) {
  RegisterButtonEditKinds();
}

TkqvCustomButtonedEdit::~TkqvCustomButtonedEdit() {
  // The dialog is a child, deleted by a base destructor after this one has run. Its destroyed
  // handler must not run then: it would touch members already gone and make another dialog.
  m_destroying = true;
  if (m_dialog)
    disconnect(m_dialog, nullptr, this, nullptr);
}

void TkqvCustomButtonedEdit::Einrichten() {
  m_button = addAction(CreateImages(), QLineEdit::TrailingPosition);
  m_button->setEnabled(isEnabled());
  // RunDialog is called virtually, so the folder edit's button reaches its override.
  connect(m_button, &QAction::triggered, this, [this] { RunDialog(); });
  DialogErzeugen();
}

void TkqvCustomButtonedEdit::DialogErzeugen() {
  m_dialog = CreateDialog();
  if (!m_dialog)
    return;
  m_dialog->setParent(this);
  // "quendrel::controls::TOpenDialog" is cut to "TOpenDialog" after the last colon, then to
  // "OpenDialog".
  m_dialog->setObjectName(QString::fromLatin1(m_dialog->metaObject()->className()).section(QLatin1Char(':'), -1).mid(1));
  // A dialog taken away is made again, so the button always has one.
  connect(m_dialog, &QObject::destroyed, this, [this] {
    // The replacement starts with empty settings; those of the deleted object are lost.
    m_dialog = nullptr;
    if (!m_destroying)
      DialogErzeugen();
  });
}

void TkqvCustomButtonedEdit::RunDialog() {
  if (!m_dialog)
    return;
  BeforeExecute();
  if (ExecuteDialog())
    AfterExecute();
}

void TkqvCustomButtonedEdit::changeEvent(QEvent* event) {
  // Before Einrichten has run there is no button yet; Einrichten then takes over the enabled state
  // itself.
  if (event->type() == QEvent::EnabledChange && m_button)
    m_button->setEnabled(isEnabled());
  QLineEdit::changeEvent(event);
}

// ---- File edit --------------------------------------------------------------------------------

TkqvFileEdit::TkqvFileEdit(QWidget* parent) : TkqvCustomButtonedEdit(parent) { Einrichten(); }

QObject* TkqvFileEdit::CreateDialog() { return new TOpenDialog(); }

void TkqvFileEdit::BeforeExecute() {
  if (!text().isEmpty()) {
    // A text of "C:/Daten/a.txt" gives "C:/Daten". If that folder does not exist, the previous
    // InitialDir stays; OnBeforeExecute runs last and can still change it.
    const QString ordner = QFileInfo(base::ExpandEnvVars(text())).absolutePath();
    if (QDir(ordner).exists())
      Dialog()->InitialDir = ordner;
  }
  if (OnBeforeExecute)
    OnBeforeExecute(this);
}

bool TkqvFileEdit::ExecuteDialog() {
  base::FileDialogRequest request;
  request.caption = Dialog()->Title;
  request.folder = Dialog()->InitialDir;
  request.fileName = Dialog()->FileName;
  request.filter = Dialog()->Filter;
  request.defaultSuffix = Dialog()->DefaultExt;
  QString datei;
  if (!base::Ui().OpenFileDialog(request, datei))
    return false;
  Dialog()->FileName = datei;
  return true;
}

void TkqvFileEdit::AfterExecute() {
  const QString datei = Dialog()->FileName;
  setText(UseEnvironmentStrings ? base::PathToEnvVars(datei) : datei);
}

QIcon TkqvFileEdit::CreateImages() const { return Bilder(Bild::Datei); }

// ---- Folder edit ------------------------------------------------------------------------------

void TkqvDirectoryDlg::SetOptions(Options options) {
  // Dependent flags are only added: bifBrowseIncludeURLS alone (8) is stored as 8 + 4 + 16384 =
  // 16396.
  if (options & bifBrowseIncludeURLS)
    options |= Options(bifUseNewUI) | bifBrowseIncludeFiles;
  if (options & bifShareable)
    options |= bifNewDialogStyle;
  m_options = options;
}

TkqvDirectoryEdit::TkqvDirectoryEdit(QWidget* parent)
    : TkqvCustomButtonedEdit(parent), m_dlg(new TkqvDirectoryDlg(this)) {
  Einrichten();
}

void TkqvDirectoryEdit::RunDialog() {
  // ordner is both the start folder and the result, so a cancelled dialog leaves the text
  // untouched.
  QString ordner = base::ExpandEnvVars(text());
  if (base::SelectDirectoryDialog(m_dlg->Caption, ordner))
    setText(UseEnvironmentStrings ? base::PathToEnvVars(ordner) : ordner);
}

QIcon TkqvDirectoryEdit::CreateImages() const { return Bilder(Bild::Ordner); }

// ---- Settings ---------------------------------------------------------------------------------

void RegisterButtonEditKinds() {
  // Every edit's constructor comes through here, but the row may be registered only once.
  static std::once_flag registriert;
  std::call_once(registriert, [] {
    TqlxParameter::RegisterKind(
        {110, [](const QObject* o) { return qobject_cast<const TkqvFileEdit*>(o) != nullptr; },
         [](TqlxParameter&, base::TkqvIniFile&, const QString&, QObject*) {},
         [](TqlxParameter&, base::TkqvIniFile&, const QString&, QObject* o) {
           auto* edit = static_cast<TkqvFileEdit*>(o);
           if (!edit->text().isEmpty() && edit->Dialog())
             edit->Dialog()->InitialDir = QFileInfo(base::ExpandEnvVars(edit->text())).absolutePath();
         }});
  });
}

} // namespace quendrel::controls
