#include "controls/dialogs/ql7_BitteWarten.h"

#include "controls/forms/KqvForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace quendrel::controls {

namespace {

const QEvent::Type StartEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

TModalForm::TModalForm(const QString& text, TqlxBitteWartenEvent proc)
    : QDialog(MainForm(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Fproc(std::move(proc)) {
  setWindowTitle(QGuiApplication::applicationDisplayName());
  setFixedSize(500, 50);
  auto* label = new QLabel(text, this);
  QFont f = label->font();
  f.setPointSizeF(f.pointSizeF() + 4);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  if (QWidget* main = MainForm(); main && main->isVisible())
    move(main->geometry().center() - QPoint(250, 25));

  FTimer = new QTimer(this);
  FTimer->setInterval(6000);
  connect(FTimer, &QTimer::timeout, this, [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
}

bool TModalForm::event(QEvent* event) {
  // The job starts on the first activation, or once the window is shown when the platform does
  // not activate it; later activations (a message box or progress window closing during the job)
  // must not start it again.
  if (event->type() == QEvent::WindowActivate || event->type() == StartEvent)
    JobAusfuehren();
  else if (event->type() == QEvent::Show && !m_gestartet)
    QCoreApplication::postEvent(this, new QEvent(StartEvent));
  return QDialog::event(event);
}

void TModalForm::JobAusfuehren() {
  if (m_gestartet)
    return;
  m_gestartet = true;
  ProcessPendingEvents(); // painted before the job takes the thread
  FCanClose = false;
  try {
    if (Fproc)
      Fproc();
  } catch (...) {
    // No exception may cross the event loop: it is raised again by BitteWarten.
    m_fehler = std::current_exception();
  }
  FCanClose = true;
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  FTimer->start();
}

void TModalForm::done(int result) {
  if (!FCanClose)
    return;
  FTimer->stop();
  QDialog::done(result);
}

void TModalForm::closeEvent(QCloseEvent* event) {
  if (!FCanClose) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TModalForm::keyPressEvent(QKeyEvent* event) {
  if (!FCanClose) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void BitteWarten(const QString& text, const TqlxBitteWartenEvent& job) {
  std::exception_ptr fehler;
  {
    auto* form = new TModalForm(text, job);
    form->exec();
    fehler = form->Fehler();
    delete form;
  }
  ProcessPendingEvents();
  if (fehler)
    std::rethrow_exception(fehler);
}

} // namespace quendrel::controls
