#pragma once

// A plain frame with a grid browser panel over its own data set and transaction, for the lists
// inside dialogs and pages (the positions of an invoice, the invoices of a customer). Its
// settings component PAR loads when the frame is first shown and saves when it is destroyed.
// The list reads in a read-only transaction that ends once every row is fetched (dtOeffnen).

#include "controls/forms/KqvFrame.h"

#include "base/db/FbDatenTrio.h"

class QAction;

namespace quendrel::controls {

class TdActionList;
class TqlxBrowserCxPanel;
class TqlxParameter;

class TdBPFrame : public TkqvFrame {
  Q_OBJECT
public:
  // `connection` (not owned) is the database of Tr, dt and qu; it may be given later.
  explicit TdBPFrame(QWidget* owner = nullptr, base::FbConnection* connection = nullptr);
  ~TdBPFrame() override;

  // A new frame owned by `owner`, which becomes its parent.
  static TdBPFrame* qlxCreate(QWidget* owner, base::FbConnection* connection = nullptr);

  void SetConnection(base::FbConnection* connection);

  QFrame* pa_Top;    // top, 41 high, hidden
  QFrame* pa_Bottom; // bottom, 41 high, hidden
  TqlxBrowserCxPanel* bp;
  TqlxParameter* PAR; // tags 0 and 0 (descendants set TagInclusive 99), window position saved
  base::FbTransaction* Tr; // "tr" of the form; the name tr is QObject::tr here
  base::FbDataSet* dt;
  base::FbQuery* qu;
  TdActionList* ax;
  QAction* ax_SqlToClipboard;

  virtual void qlxRefresh() {}

  // The formatted SELECT of dt goes to the clipboard, then the standard beep.
  void ax_SqlToClipboardExecute();

protected:
  // Opens dt for reading (see FbDatenTrio::OeffnenLesend).
  void dtOeffnen();
  void kqvFrameAfterCreate();
  void kqvFrameDestroy();

private:
  base::FbDatenTrio m_daten;
};

} // namespace quendrel::controls
