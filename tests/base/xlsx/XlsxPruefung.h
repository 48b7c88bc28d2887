#pragma once

// Helpers for tests that read back a written .xlsx file and check its numbers.

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <zip.h>

#include <charconv>
#include <clocale>
#include <map>
#include <optional>
#include <string>

namespace quendrel::test {

// Every member of a ZIP archive by name; empty when the archive cannot be read.
inline std::map<QString, QByteArray> Entpackt(const QString& archiv) {
  std::map<QString, QByteArray> members;
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &err);
  if (!za)
    return members;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
    if (!f)
      continue;
    QByteArray& data = members[QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0))];
    char buf[4096];
    for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
      data.append(buf, qsizetype(n));
    zip_fclose(f);
  }
  zip_discard(za);
  return members;
}

// The first worksheet's XML of an .xlsx file; empty when there is none.
inline QString ErstesBlatt(const std::map<QString, QByteArray>& members) {
  const auto it = members.find(QStringLiteral("xl/worksheets/sheet1.xml"));
  return it == members.end() ? QString() : QString::fromUtf8(it->second);
}

// The whole text as a number in the file format's (the C locale's) form, or nothing.
inline std::optional<double> CZahl(const QString& text) {
  const std::string s = text.toStdString();
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    return std::nullopt;
  return v;
}

// The texts of the cells' <v> elements in the sheet, in file order.
inline QStringList Zellwerte(const QString& sheet) {
  QStringList werte;
  for (const auto& m : QRegularExpression(QStringLiteral("<v>([^<]*)</v>")).globalMatch(sheet))
    werte << m.captured(1);
  return werte;
}

// The attributes of the sheet's <pageMargins/> element as name="value" texts.
inline QStringList Seitenraender(const QString& sheet) {
  const QString element = QRegularExpression(QStringLiteral("<pageMargins ([^>]*)/>")).match(sheet).captured(1);
  QStringList attribute;
  for (const auto& m : QRegularExpression(QStringLiteral("\\w+=\"[^\"]*\"")).globalMatch(element))
    attribute << m.captured(0);
  return attribute;
}

// The value of a name="value" text.
inline QString AttributWert(const QString& attribut) {
  return attribut.section(QLatin1Char('"'), 1, 1);
}

// The program runs with the user's LC_NUMERIC (Qt takes it from the environment at start): this
// sets the German one for one scope and restores the previous one.
class DeutscheZahlen {
public:
  DeutscheZahlen() : m_alt(std::setlocale(LC_NUMERIC, nullptr)) {
    m_aktiv = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  ~DeutscheZahlen() { std::setlocale(LC_NUMERIC, m_alt.c_str()); }
  DeutscheZahlen(const DeutscheZahlen&) = delete;
  DeutscheZahlen& operator=(const DeutscheZahlen&) = delete;
  // False when the locale is not installed (scripts/install-deps.sh generates it).
  bool aktiv() const { return m_aktiv; }

private:
  std::string m_alt;
  bool m_aktiv = false;
};

} // namespace quendrel::test
