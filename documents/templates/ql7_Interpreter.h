#pragma once

// Conditions of the templates: ".IF(" with a comparison, ".ENDIF", ".EXIT_IF(" and the single
// comparisons of KREUZWENN. Comparisons are numeric when both sides are numbers in German
// notation ("1.000,50"), otherwise textual. The nesting lives on a stack that the template engine
// owns and empties at the start and end of every template.

#include <QString>

#include <vector>

namespace quendrel::documents {

enum class TVOperator { voNOP, voGL, voGR, voKL, voGRGL, voKLGL, voUG };

struct TBedingung {
  double r1 = 0;  // left number (0 unless bZahl)
  double r2 = 0;  // right number
  QString s1;     // left side as written
  QString s2;     // right side as written
  TVOperator voperator = TVOperator::voNOP;
  bool bZahl = false;  // both sides are numbers
};

enum class TPunktIfKommando { punktNOP = 0, punktDrucken = 1, punktNichtDrucken = 2, punktExit = 3 };

// One open ".IF(" level: whether its lines print, and the line that opened it.
struct TPunktIfKommandoObject {
  TPunktIfKommando PunktKommando = TPunktIfKommando::punktDrucken;
  QString s;
};

// Last in, first out; the back is the innermost level.
using TPunktIfStack = std::vector<TPunktIfKommandoObject>;

// Parses "(left op right)": false for a text without "(", ")" or any of "<", ">", "=", and for
// an operator that is not one of = > < >= <= <>. Whatever follows the first ")" is ignored.
bool BedingungLesen(const QString& text, TBedingung& bedingung);
bool BedingungPruefen(const TBedingung& bedingung);
// Equal after trimming and upper-casing, or both yes-words.
bool TexteGleich(const QString& text1, const QString& text2);
// Parses and evaluates; false for a text that does not parse.
bool BedingungErfuellt(const QString& text);

// Evaluates one command line (upper-cased, variables replaced, ";" appended) against the stack.
// punktDrucken / punktNichtDrucken: the following lines print / are skipped; punktExit: the
// template ends after this line; punktNOP: not a conditional line. A ".IF(" whose comparison does
// not parse opens a level with its parent's state, so that its ".ENDIF" closes that level and not
// the enclosing one.
TPunktIfKommando IfZeileAuswerten(const QString& zeile, TPunktIfStack& stack, bool testmodus);

} // namespace quendrel::documents
