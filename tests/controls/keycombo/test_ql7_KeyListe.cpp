/*
 * Tests the logic behind the key combo boxes without a widget: a list of keys with texts, one
 * chosen key, and a search string for typing. Liste replaces the hooks Feuern and Anzeigen with
 * counters, so a test sees whether an operation would have run the change event. Two tables run
 * one action per case on a freshly filled list and compare the key and the firings afterwards. The
 * other tests cover wrap-around typing, lookups, number keys, SQL filters, case-sensitive paths
 * and the user's change.
 */
#include "controls/keycombo/ql7_KeyListe.h"

#include "base/db/FbError.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quendrel::controls {
namespace {

// The logic with its firings counted.
class Liste : public TqlxKeyListe {
public:
  using TqlxKeyListe::TqlxKeyListe;
  int fired = 0;
  int shown = 0;

protected:
  // The base class calls this hook where a change event is due, so the counter stands for
  // OnChange.
  void Feuern() override { ++fired; }
  void Anzeigen() override { ++shown; }
};

// Holds bare pointers, so the strings must outlive the entries; string literals do.
struct Eintrag {
  const char* key;
  const char* text;
};

// Goes through AddKey, so a key that is already listed is ignored and adds no second entry.
void Fuellen(Liste& l, const std::vector<Eintrag>& eintraege) {
  for (const Eintrag& e : eintraege)
    l.AddKey(QString::fromUtf8(e.key), QString::fromUtf8(e.text));
}

// Types the characters of `text` one by one.
void Tippen(Liste& l, const char* text) {
  // Each byte becomes one character, so the text has to be plain ASCII. An umlaut in UTF-8 would
  // arrive as two characters.
  for (const char* c = text; *c; ++c)
    l.TypeChar(QLatin1Char(*c));
}

// Holds no key 0, which the case with the empty key relies on.
const std::vector<Eintrag> MeierSchulze = {{"1", "Meier"}, {"2", "Schulze"}};
// Schmidt and Schulze share SCH and part at the fourth letter, so both the first hit and a longer
// search can be tested.
const std::vector<Eintrag> SchmidtSchulze = {{"1", "Schmidt"}, {"2", "Schulze"}, {"3", "Meier"}};

// The edge cases of the key combo box: each row fills a list, acts on it and checks the key, the
// shown text, the firings and what the action reports.
TEST(TqlxKeyListe, EdgeCases) {
  // The field ergebnis is what tun returns. A row gives {} where the action has nothing to report,
  // as a null QString equals an empty one.
  struct Fall {
    const char* name;
    std::vector<Eintrag> eintraege;
    std::function<QString(Liste&)> tun;
    QString ergebnis;
    QString key;
    QString shown;
    int fired;
  };
  // One case captures this list by reference, so it is built before the table and outlives it.
  const auto zwanzig = [] {
    std::vector<Eintrag> e;
    static const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                 "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
    for (const char* k : keys)
      e.push_back({k, k});
    return e;
  }();
  // Two groups of rows need care. The SQL filter has text for key 5, ADR_ID=5, but is empty for
  // key 0 and for the empty key, so those set no condition. The WennNurEinEintrag choosers differ
  // when there are too many entries: with three, SecondKeyWennNurEinEintrag(true) fires without
  // choosing, while FirstKeyWennNurEinEintrag(true) does neither.
  const std::vector<Fall> faelle = {
      {"key with blanks around it is trimmed", MeierSchulze,
       [](Liste& l) { l.SetKey(QStringLiteral(" 2 ")); return QString(); }, {}, "2", "Schulze", 0},
      {"unlisted key keeps the previous one", MeierSchulze,
       [](Liste& l) { l.SetKey("2"); l.SetKey("7"); return QString(); }, {}, "2", "Schulze", 0},
      {"empty key without a key 0 shows ErsterEintrag", MeierSchulze,
       [](Liste& l) { l.SetKey("2"); l.SetErsterEintrag("(bitte wählen)"); l.SetKey(""); return QString(); }, {},
       "", "(bitte wählen)", 0},
      {"keys compare without case and keep the given letters", {{"ab", "Alpha"}},
       [](Liste& l) { l.SetKey("AB"); return QString(); }, {}, "AB", "Alpha", 0},
      {"AddKeyIntNZ: the empty key chooses key 0", MeierSchulze,
       [](Liste& l) {
         l.AddKeyIntNZ();
         l.SetKey("");
         // Checks two effects of AddKeyIntNZ at once: key 0 counts as empty, and ErsterEintrag
         // takes on the text of the new entry.
         return QString(l.IsLeer() ? "leer" : "belegt") + "|" + l.ErsterEintrag();
       },
       "leer|[nicht zugeordnet]", "0", "[nicht zugeordnet]", 0},
      {"drop-down count with 3 entries", SchmidtSchulze,
       [](Liste& l) { return QString::number(l.DropDownCount()); }, "3", "", "", 0},
      {"drop-down count with 20 entries despite 25 from the form", {},
       [&zwanzig](Liste& l) {
         l.SetDropDownCount(25);
         Fuellen(l, zwanzig);
         return QString::number(l.DropDownCount());
       },
       "8", "", "", 0},
      {"typing s, c, h chooses Schmidt; x is dropped", SchmidtSchulze,
       [](Liste& l) {
         QStringList keys;
         // The key is noted after every letter, so the result shows that x neither moved the
         // choice nor stayed in the search string, which ends as SCH.
         for (char c : {'s', 'c', 'h', 'x'}) {
           l.TypeChar(QLatin1Char(c));
           keys << l.Key();
         }
         return keys.join(',') + "|" + l.SuchString();
       },
       "1,1,1,1|SCH", "1", "Schmidt", 0},
      {"typing s, c, h, u reaches Schulze", SchmidtSchulze,
       [](Liste& l) { Tippen(l, "schu"); return l.SuchString(); }, "SCHU", "2", "Schulze", 0},
      {"wrap-around: the first S is hit first, then the second, then wrap", SchmidtSchulze,
       [](Liste& l) {
         // With this flag a repeated S looks for the next entry with that initial. Without it the
         // letters would join to SS, which fits no entry.
         l.Wraparound = true;
         QStringList keys;
         for (int i = 0; i < 3; ++i) {
           l.TypeChar(QLatin1Char('S'));
           keys << l.Key();
         }
         return keys.join(',');
       },
       "1,2,1", "1", "Schmidt", 0},
      {"SQL filter of key 5", {{"5", "Meier"}},
       [](Liste& l) { l.SetKey("5"); return l.GetSQLFilterAsInteger("ADR_ID"); }, "ADR_ID=5", "5", "Meier", 0},
      {"SQL filter of key 0", {{"0", "keiner"}},
       [](Liste& l) { l.SetKey("0"); return l.GetSQLFilterAsInteger("ADR_ID"); }, "", "0", "keiner", 0},
      {"SQL filter of the empty key", MeierSchulze,
       [](Liste& l) { return l.GetSQLFilterAsInteger("R.ADR_ID"); }, "", "", "", 0},
      {"SecondKeyWennNurEinEintrag fires with three entries", SchmidtSchulze,
       [](Liste& l) { l.SecondKeyWennNurEinEintrag(true); return QString(); }, {}, "", "", 1},
      {"FirstKeyWennNurEinEintrag stays quiet with three entries", SchmidtSchulze,
       [](Liste& l) { l.FirstKeyWennNurEinEintrag(true); return QString(); }, {}, "", "", 0},
      {"FirstKeyWennNurEinEintrag fires with one entry", {{"1", "Meier"}},
       [](Liste& l) { l.FirstKeyWennNurEinEintrag(true); return QString(); }, {}, "1", "Meier", 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Liste l;
    Fuellen(l, f.eintraege);
    // The action runs here, inside the comparison, so this check must stand before the ones that
    // look at what it left behind.
    EXPECT_EQ(f.ergebnis, f.tun(l));
    EXPECT_EQ(f.key, l.Key());
    EXPECT_EQ(f.shown, l.ShownText());
    // Filling the list must not fire either, or every count would be too high.
    EXPECT_EQ(f.fired, l.fired);
  }
}

// Which operations fire the change event, and that the updating flag silences them.
TEST(TqlxKeyListe, FiringRules) {
  struct Fall {
    const char* name;
    std::function<void(Liste&)> tun;
    int fired;
    QString key;
  };
  // Setting a key is quiet, while a chooser fires. FirstKey does so even on an empty list, and
  // CurrentKey fires with no key chosen. NextKey, PrevKey and SelectKey fire only when they reach
  // an entry: at either end of the list or for an unlisted key they return false, stay quiet and
  // leave the key alone.
  const std::vector<Fall> faelle = {
      {"setting Key", [](Liste& l) { l.SetKey("2"); }, 0, "2"},
      {"KeyAsInteger", [](Liste& l) { l.SetKeyAsInteger(3); }, 0, "3"},
      {"FirstKey", [](Liste& l) { l.FirstKey(); }, 1, "1"},
      {"FirstKey on an empty list", [](Liste& l) { l.Clear(); l.FirstKey(); }, 1, ""},
      {"FirstKeyOhneOnChange", [](Liste& l) { l.FirstKeyOhneOnChange(); }, 0, "1"},
      {"SecondKey", [](Liste& l) { l.SecondKey(); }, 1, "2"},
      {"LastKey", [](Liste& l) { l.LastKey(); }, 1, "3"},
      {"NextKey without a key chooses the first", [](Liste& l) { EXPECT_TRUE(l.NextKey()); }, 1, "1"},
      {"NextKey at the last entry", [](Liste& l) { l.SetKey("3"); EXPECT_FALSE(l.NextKey()); }, 0, "3"},
      {"PrevKey", [](Liste& l) { l.SetKey("3"); EXPECT_TRUE(l.PrevKey()); }, 1, "2"},
      {"PrevKey at the first entry", [](Liste& l) { l.SetKey("1"); EXPECT_FALSE(l.PrevKey()); }, 0, "1"},
      {"CurrentKey", [](Liste& l) { EXPECT_TRUE(l.CurrentKey()); }, 1, ""},
      {"SelectKey listed", [](Liste& l) { EXPECT_TRUE(l.SelectKey(2)); }, 1, "2"},
      {"SelectKey unlisted", [](Liste& l) { EXPECT_FALSE(l.SelectKey("9")); }, 0, ""},
      {"PopKeyOderFirstKey with the pushed key listed",
       [](Liste& l) { l.SetKey("3"); l.PushKey(); l.SetKey("1"); l.PopKeyOderFirstKey(); }, 0, "3"},
      {"PopKeyOderFirstKey with the pushed key gone",
       [](Liste& l) {
         l.SetKey("3");
         l.PushKey();
         l.Clear();
         // The new list has keys 1 and 2 but not the pushed 3, so the pop falls back to the first
         // key and fires. A pushed key that is still listed comes back quietly.
         Fuellen(l, MeierSchulze);
         l.PopKeyOderFirstKey();
       },
       1, "1"},
      {"PopKeyOderFirstKey with nothing pushed", [](Liste& l) { l.PopKeyOderFirstKey(); }, 0, ""},
      {"SecondKeyWennNurEinEintrag without firing", [](Liste& l) { l.SecondKeyWennNurEinEintrag(false); }, 0, ""},
      {"updating silences the choosers",
       [](Liste& l) {
         // The three calls still move the key from 1 to 2 to 3. Their firings are dropped and not
         // delivered later by qlxEndUpdate.
         l.qlxBeginUpdate();
         l.FirstKey();
         l.NextKey();
         l.SelectKey("3");
         l.qlxEndUpdate();
       },
       0, "3"},
      {"after updating they fire again",
       [](Liste& l) {
         l.qlxBeginUpdate();
         l.qlxEndUpdate();
         l.LastKey();
       },
       1, "3"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Liste l;
    // Every case starts with three entries and no key chosen, which is why NextKey goes to key 1
    // and SecondKey to key 2.
    Fuellen(l, SchmidtSchulze);
    f.tun(l);
    EXPECT_EQ(f.fired, l.fired);
    EXPECT_EQ(f.key, l.Key());
  }
}

// The first wrap-around press used to start after entry 0 and chose the second S entry first.
TEST(TqlxKeyListe, WraparoundFirstPressHitsTheFirstEntry) {
  Liste l;
  Fuellen(l, {{"1", "Schmidt"}, {"2", "Schulze"}});
  l.Wraparound = true;
  EXPECT_TRUE(l.TypeChar(QLatin1Char('s')).chosen);
  EXPECT_EQ(QStringLiteral("1"), l.Key());
  // A new list is searched from its start again.
  l.TypeChar(QLatin1Char('s'));
  ASSERT_EQ(QStringLiteral("2"), l.Key());
  l.Clear();
  Fuellen(l, {{"7", "Sauer"}, {"8", "Seidel"}});
  l.TypeChar(QLatin1Char('s'));
  EXPECT_EQ(QStringLiteral("7"), l.Key());
}

TEST(TqlxKeyListe, TypingLeavesOtherCharactersAndMissesToThePlatform) {
  Liste l;
  Fuellen(l, SchmidtSchulze);
  // Swallowed tells the caller whether the character was used up. Control characters such as 13,
  // and those above 255, are left to the platform.
  EXPECT_FALSE(l.TypeChar(QChar(13)).swallowed);
  EXPECT_FALSE(l.TypeChar(QChar(0x20AC)).swallowed); // the euro sign is above 255
  // A letter without a match is still swallowed, but it chooses nothing, leaves the key empty and
  // does not remain in the search string.
  const TqlxKeyListe::Tipp kein = l.TypeChar(QLatin1Char('q'));
  EXPECT_TRUE(kein.swallowed);
  EXPECT_FALSE(kein.chosen);
  EXPECT_EQ(QString(), l.SuchString());
  EXPECT_EQ(QString(), l.Key());
  // Umlauts are within 255 and match by upper case.
  l.AddKey("4", QString::fromUtf8("Özdemir"));
  // 0xF6 is the small ö; in upper case it meets the first letter of Özdemir. The failed q left the
  // search string empty, so nothing stands before it.
  EXPECT_TRUE(l.TypeChar(QChar(0xF6)).chosen);
  EXPECT_EQ(QStringLiteral("4"), l.Key());
}

TEST(TqlxKeyListe, Readers) {
  Liste l;
  l.AddKey("0", "keiner");
  l.AddKey("12", "Meier; Sohn");
  l.AddKey("a;b", " Schulze ");
  // The 90 minutes are the key, and the text is written as hours and minutes: 1 times 60 plus 30
  // gives 01:30.
  l.AddKeyDplMinutenHH_MM(90);
  l.AddKey("12", "doppelt"); // listed: ignored
  EXPECT_EQ(4, l.Count());
  EXPECT_EQ(QStringLiteral("01:30"), l.GetText("90"));
  // Every key ends with a semicolon, so the one inside a;b becomes a blank and the result still
  // splits into four keys.
  EXPECT_EQ(QStringLiteral("0;12;a b;90;"), l.GetAllKeysAsSemikolonString());
  // The search by text ignores case and the blanks around the stored text, and returns the key
  // with its own semicolon unchanged.
  EXPECT_EQ(QStringLiteral("a;b"), l.TextToKey(QStringLiteral("schulze")));
  EXPECT_EQ(12, l.TextToKeyInt(QStringLiteral("MEIER; SOHN")));
  // The key of Schulze is a;b, which is no number and reads as 0.
  EXPECT_EQ(0, l.TextToKeyInt(QStringLiteral("Schulze")));
  // Key 0 is passed over, so the first key that counts is 12.
  EXPECT_EQ(QStringLiteral("12"), l.GetFirstKeyNZ());
  EXPECT_EQ(12, l.GetSecondKeyAsinteger());
  // Four entries are too many for a single choice, so the result is 0. The list zwei below has
  // just one entry after its first and gives 5.
  EXPECT_EQ(0, l.GetSecondKeyWennNurEinEintragAsinteger());
  EXPECT_TRUE(l.KeyExists(90));
  EXPECT_FALSE(l.KeyExists(91));
  EXPECT_EQ(QString(), l.GetText("91"));

  // Key 12 is already listed, so its text is replaced and no entry is added.
  l.SetKeyAsIntegerBez(12, QStringLiteral("Meier & Sohn"));
  EXPECT_EQ(QStringLiteral("Meier & Sohn"), l.GetText("12"));
  l.SetKey("12");
  // Key 12 is the chosen one, so its new text must appear in ShownText at once.
  l.SetText("12", QStringLiteral("Meier GmbH"));
  EXPECT_EQ(QStringLiteral("Meier GmbH"), l.ShownText());

  Liste zwei;
  Fuellen(zwei, {{"0", "keiner"}, {"5", "Meier"}});
  EXPECT_EQ(5, zwei.GetSecondKeyWennNurEinEintragAsinteger());
}

TEST(TqlxKeyListe, CurrencyKeyUsesTheProgramsNumberFormat) {
  Liste l;
  Fuellen(l, {{"12,5", "zwölfeinhalb"}, {"1234,5", "viel"}});
  // The raw value counts ten-thousandths: 125000 is 12.5 and reads as the key 12,5 with a decimal
  // comma. In the other direction 1234,5 gives 12345000.
  l.SetKeyAsCurrency(base::Currency::FromRaw(125000));
  EXPECT_EQ(QStringLiteral("12,5"), l.Key());
  l.SetKey("1234,5");
  EXPECT_EQ(base::Currency::FromRaw(12345000), l.KeyAsCurrency());
}

TEST(TqlxKeyListe, ForEachKeyDoVisitsEveryEntryAfterAFalseResult) {
  Liste l;
  Fuellen(l, SchmidtSchulze);
  QStringList besucht;
  EXPECT_FALSE(l.ForEachKeyDo([&](int i, const QString& key, const QString& text) {
    besucht << QString::number(i) + key + text;
    // False at entry 0 makes the total false, yes, but the loop goes on to the end. In the log
    // 01Schmidt is index 0, key 1 and the text.
    return i != 0;
  }));
  EXPECT_EQ((QStringList{"01Schmidt", "12Schulze", "23Meier"}), besucht);
  Liste leer;
  // With no entry the function is never called, so its false has no effect and the result is true.
  EXPECT_TRUE(leer.ForEachKeyDo([](int, const QString&, const QString&) { return false; }));
}

// The filter is SQL text: only a column name may stand before the number.
TEST(TqlxKeyListe, SqlFilterRefusesAFieldNameThatIsNoName) {
  Liste l;
  Fuellen(l, {{"5", "Meier"}});
  l.SetKey("5");
  // These are a condition, a comment mark, no name, a table without a column and two words. A key
  // of 5 is chosen, so a proper column name would give a filter here.
  for (const char* feld : {"ADR_ID=1 OR 1", "ADR_ID--", "", "R.", "A B"})
    EXPECT_THROW(l.GetSQLFilterAsInteger(QString::fromUtf8(feld)), base::EDatabaseError) << feld;
}

// Path boxes compare their keys exactly: two paths differing in case are two entries.
TEST(TqlxKeyListe, CaseSensitiveKeys) {
  Liste l(Qt::CaseSensitive);
  Fuellen(l, {{"/tmp/Daten", "/tmp/Daten"}, {"/tmp/daten", "/tmp/daten"}});
  EXPECT_EQ(2, l.Count());
  l.SetKey("/tmp/daten");
  // The index counts from zero, so 1 is the lower-case path and not the first entry that resembles
  // it.
  EXPECT_EQ(1, l.ShownIndex());
  // Differs from both entries in case, so it is unlisted and the choice stays.
  l.SetKey("/TMP/DATEN");
  EXPECT_EQ(QStringLiteral("/tmp/daten"), l.Key());
}

// The user's change takes the key of the first entry showing the text; none clears the key.
TEST(TqlxKeyListe, UserChangeTakesTheKeyOfTheShownText) {
  Liste l;
  Fuellen(l, SchmidtSchulze);
  l.UserChange(QStringLiteral("SCHULZE"));
  EXPECT_EQ(QStringLiteral("2"), l.Key());
  // SetKey keeps the old choice for an unlisted key, but an unknown text from the user clears it.
  l.UserChange(QStringLiteral("Müller"));
  EXPECT_EQ(QString(), l.Key());
  // UserChange sets the key without calling Feuern.
  EXPECT_EQ(0, l.fired);
}

} // namespace
} // namespace quendrel::controls
