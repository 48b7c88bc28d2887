#include "app/data/common/dm_Get_DT.h"

#include "app/data/database/ModulRegister.h"
#include "app/data/forms/TextHilfen.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"
#include "base/db/ql7_fib.h"
#include "base/text/ql7_str.h"

#include <initializer_list>
#include <memory>
#include <optional>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

// The text of a field, or nothing when the data set has no such field.
std::optional<QString> feld(TDataSet& adt, const QString& name) {
  bool gefunden = false;
  QString text = FeldAsString(&adt, name, gefunden);
  if (!gefunden)
    return std::nullopt;
  return text;
}

// The field (its values are NULL while the data set has no row); nullptr when it is missing.
TField* feldObjekt(TDataSet& adt, const QString& name) {
  return adt.FindField(name);
}

Currency betrag(TField* f) {
  return f ? f->AsCurrency() : Currency();
}

// "J" / "N" as the templates expect them.
QString jaNein(bool wert) {
  return wert ? QStringLiteral("J") : QStringLiteral("N");
}

// A money text with two decimals and thousands separators; empty for 0.
QString geldLeer(Currency wert) {
  return wert.IsZero() ? QString() : FormatCurr(wert, 2, true);
}

// The text cut into blocks of the given lengths, the rest as a last block, joined by blanks.
QString inBloecken(const QString& text, std::initializer_list<int> laengen) {
  QString out;
  qsizetype pos = 0;
  for (int n : laengen) {
    out += text.mid(pos, n) + QLatin1Char(' ');
    pos += n;
  }
  return out + text.mid(pos);
}

// Trimmed: an empty or short IBAN must not leave the separating blanks behind.
QString ibanInBloecken(const QString& iban) {
  return TrimAll(inBloecken(iban, {4, 4, 4, 4, 4}));
}

QString glaeubigerIdInBloecken(const QString& id) {
  return TrimAll(inBloecken(id, {4, 3, 3, 4, 4}));
}

// The long text without its first line when that line is the short text; then trimmed. Line
// breaks inside stay. Texts typed here end their lines with LF alone, imported ones with CR LF.
// The common rule for a name that is neither derived nor a field.
QString fehlerText(bool mitFehlertext, const QString& aVariablenname) {
  return mitFehlertext ? aVariablenname : QString();
}

// "dd.mm.yyyy"; empty without a date (a head without DATUM must not print 1900).
QString datumText(TDateTime datum) {
  return datum > 0 ? DatumAsString(datum) : QString();
}

} // namespace

TdmGet_DT::TdmGet_DT(QObject* parent) : QObject(parent) {}

TdmGet_DT::~TdmGet_DT() = default;

// Every derived name reads source fields; when one of them is missing from the data set, the name
// falls under the common rule like an unknown one, so a template that asks an unfit row shows its
// variable name.

QString TdmGet_DT::AdrFBN(TDataSet& adt, const QString& aFeldname, bool mitFehlertext, const QString& aVariablenname,
                          TDateTime aStichtag) {
  const QString name = aFeldname.isEmpty() ? QStringLiteral("KURZ") : aFeldname;
  std::optional<QString> text;
  auto ist = [&](const char* n) { return name == QLatin1String(n); };

  if (ist("KURZ")) {
    text = feld(adt, name);
  } else if (ist("JUBILAEUM_INJAHREN")) {
    if (TField* seit = feldObjekt(adt, QStringLiteral("KUNDESEIT"))) {
      const TDateTime kundeSeit = seit->IsNull() ? 0 : seit->AsDateTime();
      const TDateTime stichtag = aStichtag == 0 ? Systemdatum() : aStichtag;
      text = kundeSeit > 0 ? JahreAsString(AlterInJahren(kundeSeit, stichtag)) : QString();
    }
  } else if (ist("PLZ_ORT")) {
    const auto plz = feld(adt, QStringLiteral("PLZ"));
    const auto ort = feld(adt, QStringLiteral("ORT"));
    if (plz && ort)
      text = TrimAll(*plz + QLatin1Char(' ') + *ort);
  } else if (ist("IBAN_L")) {
    if (const auto iban = feld(adt, QStringLiteral("IBAN")))
      text = ibanInBloecken(*iban);
  } else if (ist("IBAN2_L")) {
    if (const auto iban = feld(adt, QStringLiteral("IBAN2")))
      text = ibanInBloecken(*iban);
  } else if (ist("GLAEUBIGERID_L")) {
    if (const auto id = feld(adt, QStringLiteral("GLAEUBIGERID")))
      text = glaeubigerIdInBloecken(*id);
  } else if (ist("FIRMA_1")) {
    text = feld(adt, QStringLiteral("FF_01"));
  } else if (ist("FIRMA_2")) {
    text = feld(adt, QStringLiteral("FF_02"));
  } else if (ist("FIRMA_3")) {
    text = feld(adt, QStringLiteral("FF_03"));
  } else if (ist("STEUERNUMMER")) {
    text = feld(adt, QStringLiteral("FF_04"));
  } else if (ist("STEUERID")) {
    text = feld(adt, QStringLiteral("FF_05"));
  } else if (ist("MITZWEIBANKKONTEN")) {
    if (const auto iban2 = feld(adt, QStringLiteral("IBAN2")))
      text = jaNein(!isLeer(*iban2));
  } else if (ist("ANREDE")) {
    // Trimmed: the code "SGDH " of an empty field keeps its blank, which would stand before
    // the comma of a letter's first line.
    if (const auto anrede = feld(adt, name))
      text = TrimAll(AnredeErsetzen(*anrede));
  } else if (ist("ISUNTERNEHMER")) {
    if (TField* f = feldObjekt(adt, name))
      text = jaNein(f->AsInteger() != 0);
  } else {
    text = feld(adt, name);
  }
  return text ? *text : fehlerText(mitFehlertext, aVariablenname);
}

QString TdmGet_DT::RechnungFBN(TDataSet& adt, const QString& aFeldname, bool mitFehlertext,
                               const QString& aVariablenname, TDateTime aStichtag) {
  Q_UNUSED(aStichtag);
  const QString& name = aFeldname;
  std::optional<QString> text;
  auto ist = [&](const char* n) { return name == QLatin1String(n); };

  if (ist("MWSTPROZENT")) {
    if (TField* mwst = feldObjekt(adt, QStringLiteral("MWST")))
      text = FloatToStr((mwst->AsCurrency() * std::int64_t(100)).ToDouble());
  } else if (ist("MITMWST")) {
    if (TField* mwst = feldObjekt(adt, QStringLiteral("MWST")))
      text = jaNein(mwst->AsCurrency() > Currency());
  } else if (ist("MITSKONTO")) {
    if (TField* p = feldObjekt(adt, QStringLiteral("SKONTO1PROZENT")))
      text = jaNein(p->AsCurrency() > Currency());
  } else if (ist("MWSTBETRAG")) {
    TField* brutto = feldObjekt(adt, QStringLiteral("BRUTTO"));
    TField* netto = feldObjekt(adt, QStringLiteral("NETTO"));
    if (brutto && netto)
      text = geldLeer(brutto->AsCurrency() - netto->AsCurrency());
  } else if (ist("SKONTO1PROZENT")) {
    if (TField* p = feldObjekt(adt, name))
      text = FloatToStr(p->AsFloat());
  } else if (ist("SKONTOVOMBRUTTO")) {
    if (feldObjekt(adt, QStringLiteral("SKONTO1PROZENT")) && feldObjekt(adt, QStringLiteral("BRUTTO")))
      text = geldLeer(SkontoVomBrutto(adt));
  } else if (ist("BRUTTOMINUSSKONTO")) {
    if (feldObjekt(adt, QStringLiteral("SKONTO1PROZENT")) && feldObjekt(adt, QStringLiteral("BRUTTO")))
      text = geldLeer(BruttoMinusSkonto(adt));
  } else if (ist("SKONTOZAHLBARBIS")) {
    if (feldObjekt(adt, QStringLiteral("DATUM")) && feldObjekt(adt, QStringLiteral("SKONTO1TAGE")))
      text = datumText(SkontoZahlbarBis(adt));
  } else if (ist("DATUMPLUS14")) {
    if (TField* datum = feldObjekt(adt, QStringLiteral("DATUM")))
      text = datum->IsNull() ? QString() : datumText(datum->AsDateTime() + 14);
  } else if (ist("ART_BEZ")) {
    if (TField* art = feldObjekt(adt, QStringLiteral("ART")))
      text = TdmFast::RechnungArtBez(art->AsInteger());
  } else {
    text = feld(adt, name);
  }
  return text ? *text : fehlerText(mitFehlertext, aVariablenname);
}

QString TdmGet_DT::RexFBN(TDataSet& adt, const QString& aFeldname, bool mitFehlertext, const QString& aVariablenname,
                          TDateTime aStichtag) {
  Q_UNUSED(aStichtag);
  const QString& name = aFeldname;
  std::optional<QString> text;
  auto ist = [&](const char* n) { return name == QLatin1String(n); };

  if (ist("ANZAHL")) {
    if (TField* anzahl = feldObjekt(adt, name))
      text = FloatToStr(anzahl->AsFloat());
  } else if (ist("IBAN_L")) {
    if (const auto iban = feld(adt, QStringLiteral("IBAN")))
      text = ibanInBloecken(*iban);
  } else if (ist("GLAEUBIGERID_L")) {
    if (const auto id = feld(adt, QStringLiteral("GLAEUBIGERID")))
      text = glaeubigerIdInBloecken(*id);
  } else if (ist("ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG")) {
    const auto lang = feld(adt, QStringLiteral("TEXT"));
    const auto kurz = feld(adt, QStringLiteral("KURZ"));
    if (lang && kurz)
      text = OhneErsteZeile(*kurz, *lang);
  } else {
    text = feld(adt, name);
  }
  return text ? *text : fehlerText(mitFehlertext, aVariablenname);
}

// ---------------------------------------------------------------------------------------------
// Cash discount

Currency TdmGet_DT::SkontoVomBrutto(TDataSet& adt) {
  const Currency prozent = betrag(feldObjekt(adt, QStringLiteral("SKONTO1PROZENT")));
  if (prozent.IsZero())
    return Currency();
  const Currency brutto = betrag(feldObjekt(adt, QStringLiteral("BRUTTO")));
  // Rounded once, from the exact product (3 % of 100,05 is 3,0015 and gives 3,00): rounding the
  // product to four decimals first could move a half cent. Both raw values count 1/10000, so the
  // product counts 1/10^8 of a percent of a unit, which is 1/10^8 of a cent.
  const __int128 produkt = __int128(prozent.Raw()) * brutto.Raw();
  constexpr __int128 teiler = 100000000;
  const __int128 rest = produkt % teiler;
  __int128 cent = produkt / teiler;
  if (2 * (rest < 0 ? -rest : rest) >= teiler)
    cent += produkt < 0 ? -1 : 1;
  return RundeCurrency(Currency::FromCents(std::int64_t(cent)));
}

Currency TdmGet_DT::BruttoMinusSkonto(TDataSet& adt) {
  const Currency skonto = SkontoVomBrutto(adt);
  if (skonto.IsZero())
    return Currency();
  return RundeCurrency(betrag(feldObjekt(adt, QStringLiteral("BRUTTO"))) - skonto);
}

TDateTime TdmGet_DT::SkontoZahlbarBis(TDataSet& adt) {
  TField* datum = feldObjekt(adt, QStringLiteral("DATUM"));
  TField* tage = feldObjekt(adt, QStringLiteral("SKONTO1TAGE"));
  if (!datum || datum->IsNull())
    return 0;
  return datum->AsDateTime() + (tage ? tage->AsInteger() : 0);
}

// ---------------------------------------------------------------------------------------------

TdmGet_DT& dmGet_DT() {
  return Modul<TdmGet_DT>([] { return std::make_unique<TdmGet_DT>(); });
}

void ResetdmGet_DT() {
  ModulFreigeben<TdmGet_DT>();
}

} // namespace quendrel::app_data
