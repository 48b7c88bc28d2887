#pragma once

// The program's identity, the enumerations shared by the application's modules and the text
// measure of the database's text columns.

#include <QString>

namespace quendrel::app_data {

inline const QString ProgName = QStringLiteral("Quendrel");
constexpr int ProgBuild = 1038;
// " 4.2." and the build number, with its leading blank.
const QString& ProgVersion();
// "Quendrel " and ProgVersion: two blanks between name and version.
const QString& ProgNameVersionBuild();

// Target of a jump request to the main window.
enum TJumpZiel { cJumpNop = 0, cJumpAnfang, cJumpEmail, cJumpArtikel, cJumpRechnung };
// Category of a log-book row; the number is stored in RE_LOGBUCH.KATEGORIE.
enum TLogBuchModus { lbm_Programmupdate = 0, lbm_Strukturanpassung, lbm_Druckvorlagen, lbm_InstalliertAm };
// Layout of offer and invoice numbers; the number is stored as a setting.
enum TARNummernModus { arn_X_0001 = 0, arn_X_JJJJ_0001, arn_X_JJJJ_MM_0001 };

// The longest start of `text` that fits a UNICODE_FSS column of `anzahl` characters: each
// character takes one place, one outside the BMP two (the server stores it as a surrogate pair,
// three bytes each, and the column holds three bytes per place). A pair is never split.
QString ZeichenLinks(const QString& text, int anzahl);

} // namespace quendrel::app_data
