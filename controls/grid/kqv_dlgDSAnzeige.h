#pragma once

// Developer window: any data set in a grid with a count in the footer, spreadsheet and CSV export
// and copying of the data set's select statement. ShowDataSet opens it on developer machines only.

#include "controls/forms/KqvForm.h"
#include "controls/grid/cxGridView.h"

class QAction;
class QMenu;
class QPushButton;

namespace quendrel::controls {

class TcxGridDesignHelper;
class TqlxBrowserCxGridFrame;

class TdlgDSAnzeige : public TKqvForm {
  Q_OBJECT
public:
  explicit TdlgDSAnzeige(QWidget* parent = nullptr);
  ~TdlgDSAnzeige() override;

  // On a developer machine (no user name asked): the open viewer or a new one shows the data
  // set modally; elsewhere nothing happens.
  static void ShowDataSet(const QString& aCaption, base::TDataSet* aDataSet, bool aBestFit);

  // Puts the data set into the grid (one column per field, a count under the first visible
  // column, widths fitted or kept within 25..200) and enables its controls while shown. Released
  // again by closing.
  void Anzeigen(const QString& aCaption, base::TDataSet* aDataSet, bool aBestFit);

  // The documents folder + caption (component name when empty) + ext: the export name proposal.
  QString ExportDateiname(const QString& ext) const;
  // Spreadsheet export after the save dialog; true when written.
  bool ExportToXLS();
  // CSV export: "," between values, each in double quotes; an existing file of the proposed name
  // is kept and a free name taken instead. Returns the file written.
  QString ExportToCSV();
  // The select statement of a Firebird data set onto the clipboard; false for other data sets.
  bool SQLToClipbord();

  TqlxBrowserCxGridFrame* gr;
  TcxGridDBTableView* gv;
  TcxGridDesignHelper* helperGr;
  QPushButton* bb_OK;
  QPushButton* bb_ExportToXLS;
  QAction* ax_OK;
  QAction* ax_SQLToClipbord;
  QAction* ax_ExportToXLS;
  QAction* ax_ExportToCSV;
  QAction* ax_ExportSpalteToCSV;
  QMenu* pu;

protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

private:
  void freigeben();
  base::TDataSet* m_dataSet = nullptr;
  bool m_controlsWereDisabled = false;
};

} // namespace quendrel::controls
