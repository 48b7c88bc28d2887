#pragma once

// A container that shows one of its pages at a time, with Back, Next and Cancel and the status
// "Seite n von m" in a bar at its bottom. Pages can be hidden at run time (RuntimeVisible), can
// veto leaving them forward (OnChanging) and hear when shown or left backwards. On the last page
// Next can become a final action (Last_TAction, Last_Caption, OnLastAction). After each page
// change the focus goes, by a queued call, to the first focusable control of the new page.

#include "controls/forms/KqvForm.h"

#include <QList>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;

namespace quendrel::controls {

class TkqvWizard;
class TkqvWizardPage;

enum class TkqvWizardBtnKind { bkBack = 0, bkNext = 1, bkCancel = 2 };
using TTabChangingEvent = std::function<void(QObject* sender, bool& AllowChange)>;

// The button of one kind; a click runs the wizard's action for that kind.
class TkqvWzBtn : public QPushButton {
  Q_OBJECT
public:
  TkqvWzBtn(TkqvWizardBtnKind kind, QWidget* parent);
  TkqvWizardBtnKind Kind() const { return m_kind; }

private:
  TkqvWizardBtnKind m_kind;
};

class TkqvWizardBtn {
public:
  TkqvWizardBtn(TkqvWizard* wizard, TkqvWizardBtnKind kind);
  virtual ~TkqvWizardBtn() = default;

  TkqvWizardBtnKind Kind() const { return m_kind; }
  TkqvWzBtn* Button() const { return m_btn; }
  QString Caption() const { return m_caption; }
  void SetCaption(const QString& caption);
  int RightOffset() const;

protected:
  TkqvWizard* m_wizard;

private:
  TkqvWizardBtnKind m_kind;
  TkqvWzBtn* m_btn;
  QString m_caption;
};

class TkqvWizardBtnNext : public TkqvWizardBtn {
public:
  explicit TkqvWizardBtnNext(TkqvWizard* wizard);
  QString Last_Caption() const { return m_lastCaption; }
  void SetLast_Caption(const QString& caption);
  bool Last_TAction() const { return m_lastAction; }
  void SetLast_TAction(bool on);

private:
  QString m_lastCaption;
  bool m_lastAction = false;
};

class TkqvWizard : public QWidget {
  Q_OBJECT
public:
  explicit TkqvWizard(QWidget* parent = nullptr);
  ~TkqvWizard() override;

  TkqvWizardBtn* BtnBack() const { return m_btnBack.get(); }
  TkqvWizardBtnNext* BtnNext() const { return m_btnNext.get(); }
  TkqvWizardBtn* BtnCancel() const { return m_btnCancel.get(); }

  TkqvWizardPage* ActivePage() const { return m_activePage; }
  void SetActivePage(TkqvWizardPage* page) { ChangeActivePage(page); }
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  TkqvWizardPage* GetPage(int index) const { return m_pages.value(index); }
  TkqvWizardPage* Pages(int index) const { return GetPage(index); }
  int PageCount() const { return int(m_pages.size()); }
  bool isLastPage() const;

  bool StatusText() const { return m_statusText; }
  void SetStatusText(bool on);
  QLabel* StatusLabel() const { return m_status; }

  TNotifyEvent OnLastAction;
  TNotifyEvent OnChangePage;

  void SelectNextPage(bool GoForward);
  void ChangeActivePage(TkqvWizardPage* page);
  void SetCaptionLastAction(const QString& caption);
  void DisableLastAction(bool aDisable);
  // The first visible page becomes active; the owner calls it when all pages are in place (the
  // first show does it when no page is active yet).
  void Loaded();

  // Runs the action of a button kind, as its click does.
  void BtnClick(TkqvWizardBtnKind kind);
  // Places buttons, status and line and sets the button states.
  void UpdateLayout();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  friend class TkqvWizardPage;
  void AddPage(TkqvWizardPage* page);
  void RemovePage(TkqvWizardPage* page);
  void MovePage(TkqvWizardPage* page, int index);
  void PageVisibilityChanged(TkqvWizardPage* page);
  TkqvWizardPage* FindPage(bool forward) const;
  QRect PageRect() const;
  void SetFocusFirst();
  // Runs an event with the buttons disabled; their states come back also when it throws.
  void MitGesperrtenKnoepfen(const std::function<void()>& handler);

  std::unique_ptr<TkqvWizardBtn> m_btnBack;
  std::unique_ptr<TkqvWizardBtnNext> m_btnNext;
  std::unique_ptr<TkqvWizardBtn> m_btnCancel;
  QFrame* m_bevel;
  QLabel* m_status;
  QList<TkqvWizardPage*> m_pages;
  TkqvWizardPage* m_activePage = nullptr;
  bool m_statusText = true;
  bool m_destroying = false;
  bool m_loadedOnce = false;
};

class TkqvWizardPage : public QWidget {
  Q_OBJECT
public:
  // A page joins the wizard it is given; it starts hidden.
  explicit TkqvWizardPage(TkqvWizard* wizard = nullptr);
  ~TkqvWizardPage() override;

  TkqvWizard* Wizard() const { return m_wizard; }
  void SetWizard(TkqvWizard* wizard);
  int Index() const;
  void SetIndex(int index);
  bool EnableBack() const { return m_enableBack; }
  void SetEnableBack(bool on);
  bool RuntimeVisible() const { return m_runtimeVisible; }
  void SetRuntimeVisible(bool on);

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChangeBack;
  TNotifyEvent OnShow;

private:
  friend class TkqvWizard;
  TkqvWizard* m_wizard = nullptr;
  bool m_enableBack = true;
  bool m_enableBackOld = true;
  bool m_runtimeVisible = true;
  int m_tempIndex = -1;
};

} // namespace quendrel::controls
