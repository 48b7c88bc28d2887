// The statements of the article list and search dialog as a function of the filter state: the
// SQL text names parameters only, and the user's texts travel as their values.

#include "app/artikel/artikel_SQL.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace quendrel::app;

namespace {

using Params = std::vector<std::pair<QString, QVariant>>;

// Each row spells out the whole statement, so the blanks, the brackets and the order of the
// conditions (search text, price, status, prefix) are part of what is checked. Conditions are
// joined with AND, while the columns that hold the search text are joined with OR inside one pair
// of brackets.
TEST(ArtikelSQL, TheListConditionsFollowTheFilterState) {
  struct Case {
    const char* name;
    // The rows fill the filter by position: search text, also in the short text, also in the long
    // text, with a price only, active only, number prefix. The four switches are all bool, so
    // swapping two members would compile and silently change what a row means.
    TArtikelFilter filter;
    QString sql;
    Params params;
  };
  const QString kopf = QStringLiteral("SELECT FIRST 100 *  FROM RE_ARTIKEL");
  // The search text's place, cast to a type that holds all of it.
  const QString s = QStringLiteral("CAST(:S AS VARCHAR(8191) CHARACTER SET UTF8)");
  const QString ende = QStringLiteral(" ORDER BY ARTNR");
  // A text that would break spliced SQL.
  const QString boese = QStringLiteral("O'Neil\" OR 1=1 --");
  // The two text switches only widen a search that has a text: with an empty one they add no
  // condition. One arg(s) replaces each %1 of a row, so the last row uses :S three times but
  // expects a single value for it.
  const Case cases[] = {
      {"nothing", {}, kopf + ende, {}},
      {"number only", {QStringLiteral("4711"), false, false, false, false, QString()}, kopf + QStringLiteral(" WHERE (ARTNR CONTAINING %1)").arg(s) + ende,
       {{QStringLiteral("S"), QStringLiteral("4711")}}},
      {"number and short text", {QStringLiteral("Schr"), true, false, false, false, QString()},
       kopf + QStringLiteral(" WHERE (ARTNR CONTAINING %1 OR KURZ CONTAINING %1)").arg(s) + ende,
       {{QStringLiteral("S"), QStringLiteral("Schr")}}},
      {"number and long text", {QStringLiteral("Schr"), false, true, false, false, QString()},
       kopf + QStringLiteral(" WHERE (ARTNR CONTAINING %1 OR TEXT CONTAINING %1)").arg(s) + ende,
       {{QStringLiteral("S"), QStringLiteral("Schr")}}},
      {"text boxes without a text", {QString(), true, true, false, false, QString()}, kopf + ende, {}},
      {"prices", {QString(), false, false, true, false, QString()}, kopf + QStringLiteral(" WHERE EKP>0") + ende, {}},
      {"active", {QString(), false, false, false, true, QString()}, kopf + QStringLiteral(" WHERE STATUS=0") + ende, {}},
      {"prefix", {QString(), false, false, false, false, QStringLiteral("AB")},
       kopf + QStringLiteral(" WHERE ARTNR STARTING WITH CAST(:V AS VARCHAR(8191) CHARACTER SET UTF8)") + ende, {{QStringLiteral("V"), QStringLiteral("AB")}}},
      {"everything", {boese, true, true, true, true, boese},
       kopf +
           QStringLiteral(" WHERE (ARTNR CONTAINING %1 OR KURZ CONTAINING %1 OR TEXT CONTAINING %1) AND EKP>0"
                          " AND STATUS=0 AND ARTNR STARTING WITH CAST(:V AS VARCHAR(8191) CHARACTER SET UTF8)")
                   .arg(s) +
           ende,
       {{QStringLiteral("S"), boese}, {QStringLiteral("V"), boese}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TArtikelAbfrage a = ArtikelListeSQL(c.filter);
    EXPECT_EQ(c.sql, a.SQL);
    // The parameters are compared as an ordered list, so S has to come before V.
    EXPECT_EQ(c.params, a.Params);
  }
}

TEST(ArtikelSQL, TheSearchDialogBindsItsTextsAndTheFirstHundredAreOptional) {
  struct Case {
    const char* name;
    bool ersteHundert;
    // The condition together with its values, as one of the three Where functions returns it;
    // ArtikelSucheSQL puts the columns and the sorting around it and hands the values on.
    TArtikelAbfrage where;
    QString sql;
    Params params;
  };
  // The blanks at both ends are part of the expected text. Without the first hundred, "SELECT "
  // and " A.ID" meet with two blanks.
  const QString spalten = QStringLiteral(" A.ID,A.ARTNR,A.KURZ,A.EKP,A.TEXT,A.EINHEIT,A.UPDATEAM,A.STATUS FROM RE_ARTIKEL A ");
  const QString ende = QStringLiteral(" ORDER BY A.ARTNR,A.KURZ");
  const QString s = QStringLiteral("CAST(:S AS VARCHAR(8191) CHARACTER SET UTF8)");
  // Blanks around the input are cut off and a quote inside it stays: "  Sch'raube " is bound as
  // "Sch'raube". The search by number takes a NULL status as active, and the ID is bound as the
  // number 17, not as text.
  const Case cases[] = {
      {"number or short text", true, ArtikelSucheWhere(QStringLiteral("  Sch'raube ")),
       QStringLiteral("SELECT FIRST 100") + spalten +
           QStringLiteral(" WHERE (A.ARTNR CONTAINING %1 OR A.KURZ CONTAINING %1)").arg(s) + ende,
       {{QStringLiteral("S"), QStringLiteral("Sch'raube")}}},
      {"all of them", false, ArtikelSucheWhere(QStringLiteral("x")),
       QStringLiteral("SELECT ") + spalten + QStringLiteral(" WHERE (A.ARTNR CONTAINING %1 OR A.KURZ CONTAINING %1)").arg(s) +
           ende,
       {{QStringLiteral("S"), QStringLiteral("x")}}},
      {"active numbers", true, ArtikelSucheARTNRWhere(QStringLiteral(" 471 ")),
       QStringLiteral("SELECT FIRST 100") + spalten +
           QStringLiteral(" WHERE A.ARTNR CONTAINING %1 AND (A.STATUS IS NULL OR A.STATUS=0)").arg(s) + ende,
       {{QStringLiteral("S"), QStringLiteral("471")}}},
      {"one ID", true, ArtikelSucheIDWhere(17),
       QStringLiteral("SELECT FIRST 100") + spalten + QStringLiteral(" WHERE A.ID =:ID") + ende,
       {{QStringLiteral("ID"), 17}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TArtikelAbfrage a = ArtikelSucheSQL(c.ersteHundert, c.where);
    EXPECT_EQ(c.sql, a.SQL);
    EXPECT_EQ(c.params, a.Params);
  }
}

} // namespace
