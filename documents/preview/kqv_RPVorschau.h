#pragma once

// Preview, printing, PDF and e-mail of a recorded page stream (".qlxReport", PageStream.h).
//
// TVorschauDlg is the one component through which every recorded document is shown, printed,
// saved as PDF or mailed: Execute shows the preview window TDruckVorschauDlg (modal), ExecuteDruck
// prints the stream once without any window. TDruckenDlg and SeitenBereichFragen ask a page range.
//
// Printing goes through a replaceable printer output (SetDruckAusgabe): by default the printer
// chosen with SelectPrinter (documents/output/Printer.h); tests install a recorder.

#include "base/core/UiServices.h"
#include "controls/forms/KqvForm.h"
#include "documents/pages/PageStream.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace quendrel::documents {

// Kept for the host; the page stream is always read from TVorschauDlg::FileName.
enum class TStreamMode { smMemory, smFile, smUser, smTempFile };

// Prepares the save dialog of "als PDF-Datei speichern" (folder, proposed file name).
using TVorschauDlgSaveEvent = std::function<void(QObject* sender, base::FileDialogRequest& saveDlg)>;
// Supplies recipient name, address, subject, body and the document's file name of an e-mail.
using TVorschauDlgEMailEvent = std::function<void(QObject* sender, QString& aEmpfaenger, QString& aEmail,
                                                  QString& aSubject, QString& aText, QString& aDateiName)>;

// Prints pages von..bis (1-based) of a stream once; `jobTitel` names the print job. False when
// nothing could be printed.
using DruckAusgabe = std::function<bool(const PageStream& stream, int von, int bis, const QString& jobTitel)>;
// Installs the printer output; an empty one restores the selected printer. Returns the previous.
DruckAusgabe SetDruckAusgabe(DruckAusgabe ausgabe);
// Prints through the installed printer output.
bool DruckAusgeben(const PageStream& stream, int von, int bis, const QString& jobTitel);

// The page-range question. With von == bis true without asking; otherwise TDruckenDlg shows the
// range and true after OK with the values read back, false after Cancel.
bool SeitenBereichFragen(int& von, int& bis);

// Dialog "Drucken": pages "Von:" and "Bis:". OK closes only for a range with von >= 1,
// bis <= OldBis and bis >= von (whole numbers, anything else counts as 0); otherwise it beeps and
// stays open.
class TDruckenDlg : public controls::TKqvForm {
  Q_OBJECT
public:
  explicit TDruckenDlg(QWidget* parent = nullptr);

  QLineEdit* VonSeite;
  QLineEdit* BisSeite;
  int OldBis = 0;

  void accept() override;
};

class TDruckVorschauDlg;

// The preview component. Owns nothing but its settings; each Execute opens the stream anew.
class TVorschauDlg : public QObject {
  Q_OBJECT
public:
  explicit TVorschauDlg(QObject* owner = nullptr);
  ~TVorschauDlg() override;

  bool SeitenFrage = true;                      // ask a page range before printing from the preview
  QString Caption = QStringLiteral("Vorschau"); // caption of the preview window
  QString FileName = QStringLiteral("DRUCK.TMP");
  // The print job's title; empty: the caption made file-name safe.
  QString JobTitel;
  TStreamMode StreamMode = TStreamMode::smMemory;
  int Copies = 1;                               // initial number of copies in the preview

  // Preview zoom in percent, 10..200, or -1 for the whole page. Below 10 becomes 10 (except -1),
  // above 200 becomes 200.
  int ZoomFactor() const { return m_zoomFactor; }
  void setZoomFactor(int zoom);
  // Zoom step of "Kleiner"/"Größer": at least 10, at most the current ZoomFactor.
  int ZoomInc() const { return m_zoomInc; }
  void setZoomInc(int step);

  controls::TNotifyEvent OnBeforePrint;   // before the stream is opened
  controls::TNotifyEvent OnAfterPrint;    // at the very end
  controls::TNotifyEvent OnAfterPrintJob; // after something was printed, saved or mailed
  TVorschauDlgSaveEvent OnInitSaveDlg;
  TVorschauDlgEMailEvent OnInitEMail;

  // Shows the preview modally. Throws base::Exception when the stream file is missing or damaged.
  void Execute();
  // Prints all pages once on the printer output, without a window. Throws as Execute.
  void ExecuteDruck();

private:
  int m_zoomFactor = 100;
  int m_zoomInc = 10;
};

// The preview window "Druckvorschau": one page at a time, navigation, zoom, printing with page
// range and copies, saving as PDF and sending as e-mail. Every output closes the window and sets
// Gedruckt.
class TDruckVorschauDlg : public controls::TKqvForm {
  Q_OBJECT
public:
  explicit TDruckVorschauDlg(QWidget* parent = nullptr);
  ~TDruckVorschauDlg() override;

  bool Gedruckt = false;
  bool AutoZoom = false;
  bool SeitenFrage = true;
  QString JobTitel; // the print job's title; empty: the caption made file-name safe
  int ZoomInc = 10;
  TVorschauDlgSaveEvent OnInitSaveDlg;
  TVorschauDlgEMailEvent OnInitEMail;

  QScrollArea* Anzeige;
  QLabel* DruckVorschau;
  QToolButton* DruckButton;
  QToolButton* EndeButton;
  QToolButton* KleinerButton;
  QToolButton* GroesserButton;
  QToolButton* SpeedButton1;  // whole page
  QToolButton* SpeedButton2;  // 100 %
  QToolButton* SpeedButton3;  // page width
  QToolButton* btnAnfang;
  QToolButton* btnZurueck;
  QToolButton* btnVor;
  QToolButton* btnEnde;
  QToolButton* btnPdf;
  QToolButton* btnEmail;
  QSpinBox* UpDown1;          // copies, at least 1
  QLabel* SeitenStatus;
  QLabel* ZoomStatus;

  // The pages to show; the first page becomes the current one.
  void setStream(PageStream stream);
  const PageStream& stream() const { return m_stream; }

  int CurrentPage() const { return m_page; }  // 1-based
  int PageCount() const { return m_stream.pageCount(); }
  double Zoom() const { return m_zoom; }
  void setZoom(double percent);

  void ErsteSeite();
  void VorigeSeite();
  void NaechsteSeite();
  void LetzteSeite();
  void Kleiner();
  void Groesser();
  void GanzeSeite();
  void Seitenbreite();
  void Zoom100();
  void Drucken();
  void AlsPdfSpeichern();
  void AlsEmailSenden();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Erstanzeige();
  void Anzeigen();
  void StatusAktualisieren();
  QSizeF SeiteInPixeln() const;  // the current page at zoom 100

  PageStream m_stream;
  int m_page = 1;
  double m_zoom = 100;
};

} // namespace quendrel::documents
