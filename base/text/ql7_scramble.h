#pragma once

// The two password scramblers of the settings file. Neither is encryption: they keep passwords
// from being readable at a glance. The key is the caller's. Both write upper-case hex digits.

#include <QString>

#include <cstdint>

namespace quendrel::base {

// Each character's low byte of (code xor code of the key character at the same place, the key
// repeated) as two hex digits. The text unchanged for an empty key. Reversible for characters
// below code 256.
QString VerschluesselnHex(const QString& text, const QString& schluessel);
// The inverse: each pair of hex digits (either case) xor the low byte of the next key character.
// The text unchanged for an empty key; empty when any character is not a hex digit; a last
// unpaired digit is ignored.
QString EntschluesselnHex(const QString& hex, const QString& schluessel);

// A chain started from a random seed, so the same text gives a different result each time:
// the seed as two hex digits, then per character s := ((s + code) mod 255) xor key byte as two
// hex digits. Reversible for characters with codes from 1 to 254. Empty for an empty text;
// throws Exception for an empty key.
QString ScrambleText(const QString& text, const QString& key);
// The same chain from a given seed (0..255).
QString ScrambleText(const QString& text, const QString& key, std::uint8_t seed);
// The inverse of ScrambleText. Empty for an empty text; throws Exception for an empty key and
// EConvertError for a pair that is not hex; a last unpaired digit is ignored.
QString UnscrambleText(const QString& text, const QString& key);

} // namespace quendrel::base
