#pragma once

// A small modal wait window that shows a text, runs a job while it is shown and closes itself
// when the job has ended. The user cannot close it while the job runs.

#include <QDialog>

#include <exception>
#include <functional>

class QTimer;

namespace quendrel::controls {

using TqlxBitteWartenEvent = std::function<void()>;

class TModalForm : public QDialog {
  Q_OBJECT
public:
  TModalForm(const QString& text, TqlxBitteWartenEvent proc);

  bool CanClose() const { return FCanClose; }
  // The job's failure, for the caller to raise once the window has closed.
  std::exception_ptr Fehler() const { return m_fehler; }

  void done(int result) override;

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void JobAusfuehren();

  TqlxBitteWartenEvent Fproc;
  bool FCanClose = true;
  bool m_gestartet = false;
  QTimer* FTimer;
  std::exception_ptr m_fehler;
};

// Runs `job` inside a new wait window showing `text` and returns once the window has closed;
// then lets pending events run. An exception of the job is raised here, after the window is gone.
void BitteWarten(const QString& text, const TqlxBitteWartenEvent& job);

} // namespace quendrel::controls
