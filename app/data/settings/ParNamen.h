#pragma once

// Names of every setting the program keeps in RE_PAR (one row per name; the name is looked up
// without regard to case). Type and default of each are given where the setting is read.

#include <QString>

namespace quendrel::app_data {

// Integer: build of the program that last opened the database.
inline const QString cParProjektBuild = QStringLiteral("PROJEKTBUILD");
// Date and time: when the present build was first started on the database.
inline const QString cParProjektInstalliertAm = QStringLiteral("PROJEKTINSTALLIERTAM");
// Integer 0..2 (TARNummernModus), default 1: layout of offer and invoice numbers.
inline const QString cParANummernModus = QStringLiteral("ANUMMERNMODUS");
inline const QString cParRNummernModus = QStringLiteral("RNUMMERNMODUS");
// Booleans, default false.
inline const QString cParLeereARNummernErlaubt = QStringLiteral("LEEREARNUMMERNERLAUBT");
inline const QString cParMitSkontoArbeiten = QStringLiteral("MITSKONTOARBEITEN");
inline const QString cParEKPAenderbar = QStringLiteral("EKPAENDERBAR");
inline const QString cParEKPreisEinArtikel = QStringLiteral("EKPREISEINARTIKEL");
// Texts: file names of the standard templates, default "_Angebot.vor" and "_Rechnung.vor".
inline const QString cParDruckvAngebot = QStringLiteral("DRUCKV_ANGEBOT");
inline const QString cParDruckvRechnung = QStringLiteral("DRUCKV_RECHNUNG");
// Text, default "Stück": unit of an article without one.
inline const QString cParStandardEinheit = QStringLiteral("STANDARD_EINHEIT");
// Integer, default 2: decimals of quantities.
inline const QString cParStandardAnzahlDecimal = QStringLiteral("STANDARD_ANZAHLDECIMAL");
// Text, default the documents folder + "Druckvorlagen/": folder the templates are imported from.
inline const QString cParDruckvImportPfad = QStringLiteral("DRUCKV_IMPORTPFAD");
// Backup: offer a backup at close (Boolean), when one became desirable and when the last one
// finished (date and time), who made it, its file, its naming mode (Integer 0..2), the ZIP copy
// switch (Boolean) and folder, and the file of the last restore.
inline const QString cParDatensicherungBeimBeenden = QStringLiteral("DATENSICHERUNG_BEIM_BEENDEN");
inline const QString cParDatensicherungGewuenschtAm = QStringLiteral("DATENSICHERUNG_GEWUENSCHT_AM");
inline const QString cParDatensicherungAm = QStringLiteral("DATENSICHERUNG_AM");
inline const QString cParDatensicherungVon = QStringLiteral("DATENSICHERUNG_VON");
inline const QString cParDatensicherungZiel = QStringLiteral("DATENSICHERUNG_ZIEL");
inline const QString cParDatensicherungModus = QStringLiteral("DATENSICHERUNG_MODUS");
inline const QString cParDatensicherungKopieEnabled = QStringLiteral("DATENSICHERUNG_KOPIE_ENABLED");
inline const QString cParDatensicherungKopie = QStringLiteral("DATENSICHERUNG_KOPIE");
inline const QString cParDatensicherungRestore = QStringLiteral("DATENSICHERUNG_RESTORE");

} // namespace quendrel::app_data
