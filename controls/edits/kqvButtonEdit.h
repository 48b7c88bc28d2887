#pragma once

// Edits with a picture button at their right end that runs a dialog and writes its result into
// the text: TkqvFileEdit for a file name, TkqvDirectoryEdit for a folder. The dialogs run through
// the UI services, so tests answer them with the recording fake.

#include "controls/forms/KqvForm.h"

#include <QFlags>
#include <QIcon>
#include <QLineEdit>
#include <QObject>

class QAction;

namespace quendrel::controls {

// The settings of an open-file dialog; owned by the file edit.
class TOpenDialog : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  QString Title;
  QString InitialDir;
  QString FileName;
  QString Filter;     // Qt filter text
  QString DefaultExt;
};

class TkqvCustomButtonedEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TkqvCustomButtonedEdit(QWidget* parent = nullptr);
  ~TkqvCustomButtonedEdit() override;

  QAction* RightButton() const { return m_button; }
  QObject* DialogObject() const { return m_dialog; }

  // Runs the dialog: BeforeExecute, the dialog, and AfterExecute when it was confirmed.
  virtual void RunDialog();

protected:
  // Builds what the derived constructor needs; the base cannot call virtuals while constructing.
  void Einrichten();
  // The dialog object to own, or nullptr.
  virtual QObject* CreateDialog() { return nullptr; }
  virtual void BeforeExecute() {}
  virtual void AfterExecute() {}
  // Runs the dialog object; true when confirmed.
  virtual bool ExecuteDialog() { return false; }
  // Normal, disabled and hot picture of the button.
  virtual QIcon CreateImages() const = 0;
  void changeEvent(QEvent* event) override;

  QObject* m_dialog = nullptr;

private:
  void DialogErzeugen();
  QAction* m_button = nullptr;
  bool m_destroying = false;
};

class TkqvFileEdit : public TkqvCustomButtonedEdit {
  Q_OBJECT
public:
  explicit TkqvFileEdit(QWidget* parent = nullptr);

  TOpenDialog* Dialog() const { return static_cast<TOpenDialog*>(m_dialog); }
  bool UseEnvironmentStrings = false;
  TNotifyEvent OnBeforeExecute;
  QString FileName() const { return text(); }

protected:
  QObject* CreateDialog() override;
  void BeforeExecute() override;
  void AfterExecute() override;
  bool ExecuteDialog() override;
  QIcon CreateImages() const override;
};

// The stored settings of the folder picker. The picker itself has fixed settings; Options and
// RootDir are kept for the owner.
class TkqvDirectoryDlg : public QObject {
  Q_OBJECT
public:
  enum Option {
    bifBrowseForComputer = 1 << 0,
    bifBrowseForPrinter = 1 << 1,
    bifBrowseIncludeFiles = 1 << 2,
    bifBrowseIncludeURLS = 1 << 3,
    bifDontGoBelowDomain = 1 << 4,
    bifEditBox = 1 << 5,
    bifNewDialogStyle = 1 << 6,
    bifNoNewFolderButton = 1 << 7,
    bifNoTranslateTargets = 1 << 8,
    bifReturnFSAncestors = 1 << 9,
    bifReturnOnlyFSDirs = 1 << 10,
    bifShareable = 1 << 11,
    bifStatusText = 1 << 12,
    bifUAHint = 1 << 13,
    bifUseNewUI = 1 << 14,
    bifValidate = 1 << 15,
  };
  Q_DECLARE_FLAGS(Options, Option)

  using QObject::QObject;
  QString Caption;
  QString RootDir;
  Options GetOptions() const { return m_options; }
  // URLs bring the new UI and files with them; shareable brings the new dialog style.
  void SetOptions(Options options);

private:
  Options m_options = Options(bifNewDialogStyle) | bifReturnOnlyFSDirs;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TkqvDirectoryDlg::Options)

class TkqvDirectoryEdit : public TkqvCustomButtonedEdit {
  Q_OBJECT
public:
  explicit TkqvDirectoryEdit(QWidget* parent = nullptr);

  TkqvDirectoryDlg* Dialog() const { return m_dlg; }
  // The chosen folder is written with environment variables for the system folders.
  bool UseEnvironmentStrings = false;
  QString Directory() const { return text(); }

  void RunDialog() override;

protected:
  QIcon CreateImages() const override;

private:
  TkqvDirectoryDlg* m_dlg;
};

// The settings component's row for the file edit: loading gives its dialog the folder of the
// loaded file as initial folder (the text itself is kept by the row of all edits).
void RegisterButtonEditKinds();

} // namespace quendrel::controls
