#pragma once

// Tam_TXTVorlage_Input asks, before a project is printed, for the values its templates declare
// with ".INPUT_" lines: one labelled edit per named entry of the engine's input list, in a
// scroll box, and the buttons "Speichern" and "Abbruch". Parsing the list and writing the values
// back are the plain functions of ql7_TXTVorlage_Eingabe.h.

#include "documents/templates/ql7_TXTVorlage_Eingabe.h"

#include <QDialog>

class QLineEdit;
class QScrollArea;
class QWidget;

namespace quendrel::documents {

class Tam_TXTVorlage_Input : public QDialog {
public:
  explicit Tam_TXTVorlage_Input(QWidget* parent = nullptr);

  // Builds the edits, shows the dialog modally and writes every edit back into the list,
  // whichever button closed it. True when "Speichern" closed it; false for a null list.
  bool Execute(QStringList* aSL);
  // Only builds the edits (Execute does it first); the widget test drives the dialog after it.
  void Aufbauen(const QStringList& aSL);
  void Zurueckschreiben(QStringList& aSL) const;

  QScrollArea* sc() const { return m_sc; }
  QLineEdit* Edit(int index) const;

private:
  QScrollArea* m_sc;
  QWidget* m_inhalt;
  std::vector<TInputFeld> m_felder;
  std::vector<QLineEdit*> m_edits;
};

// The engine's input dialog in the program: creates a Tam_TXTVorlage_Input over the active window
// for every request and frees it afterwards.
class TXTVorlageInputDialog : public TXTVorlageEingabe {
public:
  bool Execute(QStringList& liste) override;
};

// Installs one TXTVorlageInputDialog as the engine's process-wide input dialog.
void TXTVorlageInputInstallieren();

} // namespace quendrel::documents
