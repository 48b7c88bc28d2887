#pragma once

// Test helpers for the template engine: the recorded pages as text (one line per drawing
// operation, millimetres with two decimals) and a host that answers variables from a data file
// and supplies the records of its loops.
//
// Data file (UTF-8): "NAME=value" lines are variables; a line "[KENNUNG]" starts the records of
// the loop of that name, one record per line as "FIELD=value;FIELD=value". A field of the current
// record of a running loop wins over a variable of the same name.

#include "documents/pages/PageStream.h"
#include "documents/templates/ql7_TXTVorlage.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>

namespace quendrel::test {

inline QString Mm(double v) { return QString::number(v, 'f', 2); }

inline QString OpsText(const documents::PageStream& pages) {
  using namespace documents;
  QString out;
  for (int i = 0; i < pages.pageCount(); ++i) {
    const Page& page = pages.page(i);
    out += QStringLiteral("Seite %1 %2x%3\n").arg(i + 1).arg(Mm(page.sizeMM.width()), Mm(page.sizeMM.height()));
    for (const PageOp& op : page.ops) {
      switch (op.kind) {
      case OpKind::Text:
        out += QStringLiteral("T %1 %2 \"%3\" %4 %5%6%7%8 %9\n")
                   .arg(Mm(op.p1.x()), Mm(op.p1.y()), op.text, op.font.family, Mm(op.font.sizePt),
                        op.font.bold ? QStringLiteral(" b") : QString(), op.font.italic ? QStringLiteral(" i") : QString(),
                        op.font.underline ? QStringLiteral(" u") : QString(), QString::number(op.font.color, 16));
        break;
      case OpKind::Line:
        out += QStringLiteral("L %1 %2 %3 %4 w%5\n")
                   .arg(Mm(op.p1.x()), Mm(op.p1.y()), Mm(op.p2.x()), Mm(op.p2.y()), Mm(op.pen.width));
        break;
      case OpKind::Rect:
        out += QStringLiteral("R %1 %2 %3 %4 %5 s%6\n")
                   .arg(Mm(op.p1.x()), Mm(op.p1.y()), Mm(op.p2.x()), Mm(op.p2.y()), QString::number(op.brush.color, 16))
                   .arg(int(op.brush.style));
        break;
      case OpKind::Polygon: out += QStringLiteral("P %1\n").arg(op.points.size()); break;
      case OpKind::Image:
        out += QStringLiteral("I %1 %2 %3 %4\n").arg(Mm(op.p1.x()), Mm(op.p1.y()), Mm(op.p2.x()), Mm(op.p2.y()));
        break;
      }
    }
  }
  return out;
}

// The texts of every page, those on one baseline joined, top to bottom.
inline std::vector<QStringList> SeitenZeilen(const documents::PageStream& pages) {
  std::vector<QStringList> seiten;
  for (const documents::Page& page : pages.pages()) {
    std::map<double, QString> zeilen;
    for (const documents::PageOp& op : page.ops)
      if (op.kind == documents::OpKind::Text)
        zeilen[op.p1.y()] += op.text;
    QStringList liste;
    for (const auto& [y, text] : zeilen)
      liste << text;
    seiten.push_back(liste);
  }
  return seiten;
}

class TemplateHost {
public:
  QMap<QString, QString> variablen;
  QMap<QString, QList<QMap<QString, QString>>> records;
  QStringList gefragt;  // every name OnVariable was asked for

  void Lesen(const QString& text) {
    QString kennung;
    for (const QString& zeile : text.split(QLatin1Char('\n'))) {
      const QString z = zeile.trimmed();
      if (z.isEmpty())
        continue;
      if (z.startsWith(QLatin1Char('[')) && z.endsWith(QLatin1Char(']'))) {
        kennung = z.mid(1, z.size() - 2).toUpper();
        records[kennung];
      } else if (kennung.isEmpty()) {
        variablen[z.section(QLatin1Char('='), 0, 0)] = z.section(QLatin1Char('='), 1);
      } else {
        QMap<QString, QString> record;
        for (const QString& feld : z.split(QLatin1Char(';'), Qt::SkipEmptyParts))
          record[feld.section(QLatin1Char('='), 0, 0)] = feld.section(QLatin1Char('='), 1);
        records[kennung] << record;
      }
    }
  }

  void Anschliessen(documents::TqlxTXTVorlage& engine) {
    engine.OnVariable = [this](documents::TqlxTXTVorlage&, const QString& name, QString& wert) {
      gefragt << name;
      for (auto it = m_aktuell.cbegin(); it != m_aktuell.cend(); ++it) {
        const auto& liste = records.value(it.key());
        if (it.value() >= 0 && it.value() < liste.size() && liste.at(it.value()).contains(name)) {
          wert = liste.at(it.value()).value(name);
          return;
        }
      }
      if (variablen.contains(name))
        wert = variablen.value(name);
    };
    // Selects the next record and answers Ende on the call that selects the last one (or finds
    // none): that pass still prints, with empty values when there is no record.
    auto naechster = [this](documents::TqlxTXTVorlage&, const QString& kennung, bool first, bool& ende) {
      int& i = m_aktuell[kennung];
      i = first ? 0 : i + 1;
      ende = i >= records.value(kennung).size() - 1;
    };
    engine.OnNextRecord = naechster;
    engine.OnNextDetailRecord = naechster;
  }

private:
  QMap<QString, int> m_aktuell;
};

} // namespace quendrel::test
