#pragma once

// TqlxTXTVorlage: the document template engine over the reader TqlxTXTV. It prints projects (a
// project file names templates printed one after the other), asks input values before printing,
// replaces built-in and host variables, repeats header and footer blocks on every page, prints
// column lines, evaluates conditional lines (ql7_Interpreter.h), runs record loops whose records
// the host supplies through events, and executes the dot commands (ql7_TXTVorlage_Befehle.cpp).
//
// Lengths are millimetres on the page writer. The host starts the page writer and calls
// BeforeDruckeProjekt before the job and DruckeProjekt inside the writer's print handler. Boxes
// go through base::Ui(), the input dialog through TXTVorlageEingabe; nothing here opens a widget.
// Template files are single-byte text in code page 1252, with CR LF or LF line ends.

#include "documents/templates/ql7_Interpreter.h"
#include "documents/pages/PageWriter.h"
#include "documents/templates/ql7_TXTV.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quendrel::documents {

class TqlxTXTVorlage;
class TXTVorlageEingabe;

using TNotifyEvent = std::function<void(TqlxTXTVorlage& sender)>;
// Resolves a variable: `wert` enters empty and returns the value.
using TqlxVVariable = std::function<void(TqlxTXTVorlage& sender, const QString& name, QString& wert)>;
// Supplies the next record of a loop; must set `ende` on every call.
using TqlxVNextRecord = std::function<void(TqlxTXTVorlage& sender, const QString& kennung, bool first, bool& ende)>;
using TqlxVAfterLastRecord = std::function<void(TqlxTXTVorlage& sender, const QString& kennung)>;
// Maps a template (or picture) name to a file.
using TqlxVNextVorlage = std::function<void(TqlxTXTVorlage& sender, QString& dateiname)>;

class TqlxTXTVorlage : public TqlxTXTV {
public:
  TqlxTXTVorlage();
  ~TqlxTXTVorlage() override;

  TNotifyEvent BeforePrint;  // at the start of every template
  TNotifyEvent AfterPrint;   // at the normal end of every template
  QChar Spaltentrenner = QLatin1Char('#');
  bool OhneSchatten = false;
  QChar Punktbefehl() const { return m_punkt; }
  // Also sets Kommentarzeichen to the character twice.
  void setPunktbefehl(QChar zeichen);
  QChar Variablenzeichen = QLatin1Char('&');
  TqlxVVariable OnVariable;
  TqlxVNextRecord OnNextRecord;
  TqlxVAfterLastRecord AfterLastRecord;
  TqlxVNextRecord OnNextDetailRecord;
  TqlxVAfterLastRecord AfterLastDetail;
  TqlxVNextVorlage OnNextVorlage;
  TqlxVNextVorlage OnNextBmp;
  bool DesignerModus = false;  // print unrecognised command lines instead of dropping them
  // The input dialog; nullptr uses the process-wide one (TXTVorlageEingabeDienst), and without
  // any the defaults stand unasked.
  TXTVorlageEingabe* Eingabe = nullptr;

  double GridLinks = 0, GridMitte = 0, GridRechts = 0;
  QStringList PDFAnhaenge;  // PDFANHANG files of the last template printed (upper case)
  int LfdNr = 0;            // pass counter of the current BEGIN loop
  int DetailLfdNr = 0;      // pass counter of the current DETAIL loop
  const QStringList& InputListe() const { return fSLInput; }

  // Prepares a project: letterhead folder, reset, pre-scan of its templates, input dialog. False
  // for a missing project file (error box, writer aborted), when no template exists, or when the
  // input was cancelled.
  bool BeforeDruckeProjekt(const QString& aProjektpfad, const QString& aProjektdatei);
  // Prints every existing template of the project. False for a missing project file.
  bool DruckeProjekt(const QString& aProjektpfad, const QString& aProjektdatei);
  // Prints one template file; a missing file is reported (error box, writer aborted): false.
  bool DruckeDatei(const QString& aDatei);
  bool BeforeDruckeStringList(const QStringList* aSL);
  bool DruckeStringList(const QStringList* aSL, const QString& aBriefpapierpfad);
  // Print HE= / FE= text as one line; true unless the writer was aborted.
  bool DruckKopf();
  bool DruckFuss();
  // The 79 dot command names in their documented order.
  static void PunktBefehleInStringlistEintragen(QStringList& aSL);

  // Letterhead folder of a folder path: the path itself when it contains "BRIEFPAPIER\" (or "/"),
  // otherwise the folder "Briefpapier" beside the path's last element.
  static QString BriefpapierPfad(const QString& pfad);
  // The existing file whose name matches `name` without regard to case in `ordner`, else empty.
  static QString DateiOhneGrossKlein(const QString& ordner, const QString& name);

protected:
  void ZeilenEnde() override;
  QString Auswertung(const QString& Druckstring) override;
  bool RunDrucktEtwas(const QString& text) const override;

private:
  // The font a header or footer block starts with on every page: the one current when the block
  // was defined, whatever the body's font is at a page break.
  struct Schrift {
    QString name;
    double groesse = 10;
    bool fett = false, kursiv = false, unterstrichen = false, hoch = false, tief = false;
    quint32 farbe = 0;
  };
  struct Rahmen {
    double links = 0, rechts = 0, oben = 0, unten = 0;
    Schrift schrift;
  };
  static Schrift BlockSchrift(const PageWriter& rp);
  struct Schleife {
    bool aktiv = false;
    int start = 0;
    QString kennung;
    TPunktIfStack ifStand;       // the IF stack at the loop's start
    bool gelaufen = false;       // entered and not yet left by its END
    bool endeErhalten = false;   // the running pass is the last: END ends the list header too
  };
  // The jump back to a loop's start restores the IF state of the loop's start, so every pass
  // starts with it whatever IFs its body opened or closed.
  void SchleifeAnfangen(Schleife& schleife);
  void IfStandDesAnfangs(const Schleife& schleife);
  void SchleifeZurueck(Schleife& schleife);
  void SchleifeBeenden(Schleife& schleife);

  // The dot commands: a table of entries over the engine (ql7_TXTVorlage_Befehle.cpp).
  friend class TXTVorlageBefehle;

  // Project handling.
  QString VorlageDatei(const QString& ordner, const QString& zeile);
  void Zuruecksetzen();
  void Vorscannen(const QString& datei);
  bool EingabeAusfuehren();
  void VorlageDrucken(const QString& datei);
  void VorlageBeginn();
  void VorlageEnde(bool normal);
  void Fehler(const QString& text);

  // Evaluation.
  // For a command line `u` (upper case, ending in ";"): the position after the command character
  // and `name` where `u` starts with them, else -1. Every line is tried against many names: this
  // runs without allocating.
  qsizetype NachBefehlsname(const QString& u, QLatin1StringView name) const;
  // Whether `u` is the command `name` without argument: a blank, a line end, "," or ";" follows.
  bool IstBefehlOhneArgument(const QString& u, QLatin1StringView name) const;
  QString VorPass(const QString& zeile, bool sammeln);
  QString Befehl(const QString& zeile);
  // Page-break commands (PA, PAWENN, CP, LINESLEFT) join an owed break instead of making it.
  bool isSeitenwechselBefehl(const QString& zeile) const;
  QString Spaltenzeile(const QString& r) const;
  // Replaces the variables of a line by markers of their values (m_werte); WerteEinsetzen puts
  // the values in once the line's layout is decided.
  QString VariablenErsetzen(QString r);
  QString WertMarke(const QString& wert);
  QString WerteEinsetzen(const QString& r) const;

  // Page handlers, header and footer blocks.
  void NeueSeiteHandler();
  void FussHandler();
  void KopfBlockDrucken();
  void FussBlockDrucken();
  void BlockDrucken(QStringList zeilen, const Rahmen& rahmen, bool kopf);  // a copy: its lines may start a block anew
  void RumpfSetzen();

  // Four-on-one layout.
  void ViertelBerechnen();
  void ViertelRahmenZeichnen();
  void ViertelWaehlen(int n);

  QChar m_punkt = QLatin1Char('.');
  QString fProjekt;
  QString FBriefpapierpfad;
  QStringList fSLInput;
  Orientation m_orientierung = Orientation::Portrait;
  int m_orientierungen = 0;

  bool fKopfActive = false, fFussActive = false;
  QStringList fSLKopf, fSLFuss;
  std::optional<Rahmen> m_kopfRahmen, m_fussRahmen;
  double fKopfFussAbstand = 2;
  QString fKopfzeile, fFusszeile;
  bool m_blockDruck = false;

  Schleife m_begin, m_detail;
  bool m_replicateAktiv = false;
  int m_replicateStart = 0;
  double m_replicateN = 0;
  double m_replicateY = 0;
  bool m_minHoeheAktiv = false;
  double m_minHoeheZiel = 0;
  int m_listenkopfPos = -1;
  int m_listenkopfRueck = 0;
  bool m_listenkopfAktiv = false;
  int m_detailkopfPos = -1;

  bool fTabsOn = false;
  QString m_tabZeile;
  bool fWordWrap = true;
  bool fGrafikEin = true;
  double m_pushY = 0, m_pushX = 0, m_pushB = 0;
  bool m_textRahmenAktiv = false;
  double m_textRahmenOben = 0, m_textRahmenLinks = 0, m_textRahmenRechts = 0;
  double m_bulletRand = 0;
  double m_randLinks = 0;  // l of the last RAND
  int fTeilen_i = 1;

  bool m_vierAufEins = false;
  double m_vx[3] = {0, 0, 0}, m_vy[3] = {0, 0, 0};
  double m_vrand[4] = {0, 0, 0, 0};  // left, right, top, bottom inset

  TPunktIfStack m_ifStack;
  PageWriter::Handler m_alterNeueSeite, m_alterFuss;
  bool m_handlerErsetzt = false;
  QString m_vorlageDatei;
  QStringList m_werte;            // the values of the line being evaluated, by marker
  QHash<QString, int> m_wertIndex;  // value -> its marker
};

} // namespace quendrel::documents
