// Word wrap of the template engine with the real fonts (Liberation, measured as printed): one
// paragraph of plain words of 5 KB and of 100 KB printed on A4 pages. Goal: the 5 KB paragraph
// within 20 ms, and the time growing linearly with the text (100 KB within 2 x 20 times the 5 KB
// time). Then templates built to hang (10 MB of words, one 10 MB word, 10 MB of variables, 1 MB of
// backslashes, a text block beyond the right page edge): goal within 2 s each. Prints medians.

#include "documents/pages/PageWriter.h"
#include "documents/pages/RPTools.h"
#include "documents/pages/TextMetrics.h"
#include "documents/templates/ql7_TXTVorlage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quendrel::documents;

namespace {

constexpr double GoalMs5K = 20;
constexpr double GoalLinear = 2;
constexpr double GoalHostileMs = 2000;

QByteArray Absatz(int bytes) {
  static const char* const woerter[] = {"Lieferung", "und", "Montage", "der", "Fenster", "im", "Erdgeschoss,",
                                        "Anstrich", "Fassade;", "Gerüst-Stellung", "für", "vier", "Wochen.",
                                        "Abdeckarbeiten", "inklusive", "Material", "nach", "Aufmaß"};
  QByteArray text;
  for (int i = 0; text.size() < bytes; ++i)
    text += QByteArray(woerter[(i * 7) % 18]).replace("ü", "\xfc").replace("ß", "\xdf") + ' ';
  text.truncate(bytes);
  return text;
}

struct Lauf {
  double ms;
  int seiten;
};

Lauf Drucke(const QString& datei) {
  PageWriter rp(DefaultTextMetrics());
  TqlxTXTVorlage engine;
  engine.BaseReport = &rp;
  engine.OnVariable = [](TqlxTXTVorlage&, const QString&, QString& wert) { wert = QStringLiteral("x"); };
  QElapsedTimer uhr;
  rp.setPrintHandler([&] {
    PageSetupHochformat(rp);
    uhr.start();
    engine.DruckeDatei(datei);
  });
  rp.execute();
  return {double(uhr.nsecsElapsed()) / 1e6, rp.recordedPages().pageCount()};
}

Lauf Median(const QString& datei, int runden) {
  std::vector<Lauf> laeufe;
  for (int i = 0; i < runden; ++i)
    laeufe.push_back(Drucke(datei));
  std::sort(laeufe.begin(), laeufe.end(), [](const Lauf& a, const Lauf& b) { return a.ms < b.ms; });
  return laeufe[laeufe.size() / 2];
}

QString Schreibe(const QTemporaryDir& dir, const char* name, const QByteArray& inhalt) {
  const QString datei = dir.filePath(QString::fromLatin1(name));
  QFile f(datei);
  if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
    std::fprintf(stderr, "cannot write %s\n", qPrintable(datei));
  return datei;
}

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;

  const Lauf klein = Median(Schreibe(dir, "5k.txt", Absatz(5 * 1024) + "\\par\r\n"), 9);
  const Lauf gross = Median(Schreibe(dir, "100k.txt", Absatz(100 * 1024) + "\\par\r\n"), 3);
  std::printf("word wrap  5 KB: %8.2f ms (%d pages)\n", klein.ms, klein.seiten);
  std::printf("word wrap 100 KB: %8.2f ms (%d pages), %.2f x the 5 KB time per byte\n", gross.ms, gross.seiten,
              gross.ms / 20 / klein.ms);
  const bool wrapOk = klein.ms < GoalMs5K && gross.ms <= GoalLinear * 20 * klein.ms;
  std::printf("goal: 5 KB within %.0f ms, 100 KB within %.0f x 20 times the 5 KB time%s\n", GoalMs5K, GoalLinear,
              wrapOk ? "  goal met" : "  goal missed");

  const int zehnMB = 10 * 1024 * 1024;
  struct Fall {
    const char* name;
    QByteArray text;
  };
  const Fall faelle[] = {
      {"10 MB line of words", Absatz(zehnMB)},
      {"one 10 MB word", QByteArray(zehnMB, 'w')},
      {"10 MB of &A& pairs", QByteArray("&A&").repeated(zehnMB / 3)},
      {"1 MB of backslashes", QByteArray(1024 * 1024, '\\')},
      {"10 KB block beyond the right edge", ".POSXYB=250,10,50\r\n" + Absatz(10 * 1024)},
  };
  bool hostileOk = true;
  for (const Fall& fall : faelle) {
    const Lauf lauf = Drucke(Schreibe(dir, "hostile.txt", fall.text));
    hostileOk = hostileOk && lauf.ms < GoalHostileMs;
    std::printf("%-34s %9.1f ms (%d pages)\n", fall.name, lauf.ms, lauf.seiten);
  }
  std::printf("goal: each hostile template within %.0f ms%s\n", GoalHostileMs, hostileOk ? "  goal met" : "  goal missed");
  return 0;
}
