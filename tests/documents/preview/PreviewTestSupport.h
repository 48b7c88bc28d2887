#pragma once

// Helpers of the preview tests: page-stream files with numbered pages, a recorder in place of
// the printer, and a way to act on a modal window once it runs.

#include "documents/pages/PageWriter.h"
#include "documents/preview/kqv_RPVorschau.h"
#include "tests/documents/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace quendrel::test {

// Records a stream of `pages` A4 pages, page i showing "Seite i", into `fileName`.
inline void SchreibeSeiten(const QString& fileName, int pages) {
  documents::PageWriter w(std::make_shared<FakeTextMetrics>());
  w.setOutputFile(fileName);
  w.setPrintHandler([&w, pages] {
    for (int i = 1; i <= pages; ++i) {
      if (i > 1)
        w.newPage();
      w.println(QStringLiteral("Seite %1").arg(i));
    }
  });
  ASSERT_TRUE(w.execute());
}

struct Druckauftrag {
  int von, bis, seiten;
  QString titel;
  bool operator==(const Druckauftrag&) const = default;
};
inline void PrintTo(const Druckauftrag& d, std::ostream* os) {
  *os << d.von << ".." << d.bis << " of " << d.seiten << " \"" << d.titel.toStdString() << '"';
}

// Takes the printer's place while it lives; every print job is recorded.
class DruckRecorder {
public:
  explicit DruckRecorder(bool ergebnis = true) {
    m_previous = documents::SetDruckAusgabe(
        [this, ergebnis](const documents::PageStream& s, int von, int bis, const QString& titel) {
          auftraege.push_back({von, bis, s.pageCount(), titel});
          if (beimDruck)
            beimDruck();
          return ergebnis;
        });
  }
  ~DruckRecorder() { documents::SetDruckAusgabe(std::move(m_previous)); }
  std::vector<Druckauftrag> auftraege;
  std::function<void()> beimDruck;

private:
  documents::DruckAusgabe m_previous;
};

// Runs `action` on the modal window of class T as soon as it is shown and its posted start-up
// events have run. A window that does not come within 10 s fails the test and is closed.
template <class T>
void BeiModal(std::function<void(T&)> action) {
  auto* timer = new QTimer;
  auto* uhr = new QElapsedTimer;
  uhr->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, uhr, action] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) {
      if (uhr->elapsed() < 10000)
        return;
      ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
      if (QWidget* other = QApplication::activeModalWidget())
        other->close();
    } else {
      QCoreApplication::sendPostedEvents();
      action(*window);
    }
    timer->stop();
    timer->deleteLater();
    delete uhr;
  });
  timer->start();
}

// While it lives, rejects every modal window of class T that shows up and counts them: a window
// that should not come fails the test instead of hanging it.
template <class T>
class ModalWaechter {
public:
  ModalWaechter() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget()); window && window->isVisible()) {
        ++gesehen;
        window->reject();
      }
    });
    m_timer.start();
  }
  int gesehen = 0;

private:
  QTimer m_timer;
};

inline QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext did not end";
  return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace quendrel::test
