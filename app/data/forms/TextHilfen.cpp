#include "app/data/forms/TextHilfen.h"

#include "base/text/ql7_str.h"

namespace quendrel::app_data {

namespace {

// The database keeps CR LF; Qt's edits type LF alone. CR LF is tried first so that it counts once.
const QString cZeilenumbrueche[] = {QStringLiteral("\r\n"), QStringLiteral("\n")};

struct TParHisArt {
  int Art;
  const char* Text;
};
const TParHisArt cParHisArten[] = {
    {0, "Parhis wird noch nicht verwendet."},
};

} // namespace

QString OhneErsteZeile(const QString& Zeile, const QString& Text) {
  for (const QString& umbruch : cZeilenumbrueche) {
    if (Text.startsWith(Zeile + umbruch))
      return base::TrimAll(Text.mid(Zeile.size() + umbruch.size()));
  }
  return base::TrimAll(Text);
}

QString OhneAnfangEinzeilig(const QString& Anfang, const QString& Text) {
  // Whole words only: "Anfahrt" stays in front of "Anfahrtspauschale". An Anfang that ends in a
  // blank or line break has its end already.
  const auto trennt = [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
  };
  const bool ganz = Text.startsWith(Anfang) && (Text.size() == Anfang.size() || Anfang.isEmpty() ||
                                                trennt(Anfang.back()) || trennt(Text.at(Anfang.size())));
  QString rest = ganz ? Text.mid(Anfang.size()) : Text;
  for (const QString& umbruch : cZeilenumbrueche)
    rest.replace(umbruch, QStringLiteral(" "));
  // One pass from the left: four blanks become two, not one.
  rest.replace(QStringLiteral("  "), QStringLiteral(" "));
  return base::TrimAll(rest);
}

QString VerbindenOhneAnfang(const QString& Anfang, const QString& Text) {
  return base::Verbinden(Anfang, OhneAnfangEinzeilig(Anfang, Text), QStringLiteral(" "));
}

QString ParHisArtText(int aArt) {
  for (const TParHisArt& art : cParHisArten) {
    if (art.Art == aArt)
      return QString::fromUtf8(art.Text);
  }
  return QString();
}

} // namespace quendrel::app_data
