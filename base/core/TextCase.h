#pragma once

// Case mapping character by character, so that every character maps to exactly one character
// ("ß" stays "ß"; QString::toUpper would turn it into "SS" and change the text's length).

#include <QString>

namespace quendrel::base {

QString UpperCase(const QString& text);
QString LowerCase(const QString& text);
// Equal after upper-casing both, character by character.
bool SameText(const QString& a, const QString& b);

} // namespace quendrel::base
