#pragma once

// Text routines for document texts and the text of a dated-parameter kind; no widgets, so data
// modules and windows share them.

#include <QString>

namespace quendrel::app_data {

// Document texts. A line break on input is CR LF (as the database keeps texts) or LF alone (as
// Qt's edits type them). "Trimmed" means blanks removed at both ends.

// Text without its first line when that line is exactly Zeile; then trimmed. Other line breaks stay.
QString OhneErsteZeile(const QString& Zeile, const QString& Text);
// Text without a leading Anfang, on one line: line breaks become blanks, double blanks are halved
// once (left to right), then trimmed. Anfang goes only when a blank, a line break or the text's end
// follows it, so a word that merely begins like Anfang stays whole.
QString OhneAnfangEinzeilig(const QString& Anfang, const QString& Text);
// Anfang and OhneAnfangEinzeilig(Anfang, Text), each trimmed, joined by one blank; the non-empty
// one alone when the other is empty.
QString VerbindenOhneAnfang(const QString& Anfang, const QString& Text);

// The text of a dated-parameter kind; empty for a kind that does not exist.
QString ParHisArtText(int aArt);

} // namespace quendrel::app_data
