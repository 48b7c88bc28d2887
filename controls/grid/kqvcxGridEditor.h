#pragma once

// The grid design helper: placed beside a grid view, it adds a footer menu (count, sum, average,
// minimum, maximum per column) whose layout travels as XML over an in-process message bus,
// run-time column sizing from measured text widths, filter objects per column, automatic Tab
// after a forward focus move, and set-valued access to navigator buttons, visible parts and
// sizing defaults. Without a view every operation does nothing.

#include "controls/grid/cxGridView.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <bitset>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QAction;

namespace quendrel::base {
class TkqvXMLFile;
}

namespace quendrel::controls {

enum class TcxkqvRuntimeSize { rsNone, rsManuell, rsAuto };

enum TcxkqvNavigatorBtn {
  nbFIRST, nbPRIORPAGE, nbPRIOR, nbNEXT, nbNEXTPAGE, nbLAST, nbINSERT, nbAPPEND, nbDELETE, nbEDIT,
  nbPOST, nbCANCEL, nbREFRESH, nbSAVEBOOKMARK, nbGOTOBOOKMARK, nbFILTER
};
using TcxkqvNavigatorBtns = std::bitset<16>; // element i: the navigator's button i

enum TcxkqvGridVisible { gvIndicator, gvNavigator, gvGroupByBox, gvPreView, gvFooter, gvNewItemRow };
using TcxkqvGridVisibles = std::bitset<6>;

enum TcxkqvGridDefault { gdAutoSize, gdSizing };
using TcxkqvGridDefaults = std::bitset<2>;

// One footer-layout message: Lesen true asks a subscriber to fill XML (root "Grid") with the
// stored "Footer" element for GUID; false hands it the layout to store. XML is not owned.
struct TFooterXMLMessageRec {
  bool Lesen = false;
  base::TkqvXMLFile* XML = nullptr;
  QUuid GUID;
};

// The in-process publish/subscribe bus of footer layouts. Delivery is synchronous, in
// subscription order.
class TFooterXMLMessages {
public:
  using Handler = std::function<void(QObject* sender, TFooterXMLMessageRec& message)>;
  static int Subscribe(Handler handler);
  static void Unsubscribe(int id);
  static void Send(QObject* sender, TFooterXMLMessageRec& message);
};

// Serves the filters of a set of columns. The base does nothing; subclasses override.
class TcxGridFilterHelper {
public:
  virtual ~TcxGridFilterHelper() = default;
  virtual void GetFilterValues(TcxGridDBColumn* column, std::vector<TcxFilterDropDownItem>& items) {
    Q_UNUSED(column); Q_UNUSED(items);
  }
  virtual void UserFiltering(TcxGridDBColumn* column, const QVariant& value, const QString& text) {
    Q_UNUSED(column); Q_UNUSED(value); Q_UNUSED(text);
  }
  virtual void UserFilteringEx(TcxGridDBColumn* column, const QVariant& value, const QString& text) {
    Q_UNUSED(column); Q_UNUSED(value); Q_UNUSED(text);
  }
  virtual void InitFilteringDateRanges(TcxGridDBColumn* column) { Q_UNUSED(column); }
  virtual bool HasOwnDialog() const { return false; }
  virtual bool ShowDialog(TcxGridDBColumn* column) { Q_UNUSED(column); return false; }

  // The columns served; made by the first AddFilter.
  std::unique_ptr<std::vector<TcxGridDBColumn*>> FColums;
};

class TcxGridDesignHelper : public QObject {
  Q_OBJECT
public:
  explicit TcxGridDesignHelper(QObject* aOwner = nullptr);
  ~TcxGridDesignHelper() override;

  // Text width in pixels of `text` in `font`; tests put a fixed measure in its place.
  std::function<int(const QString& text, const QFont& font)> TextWidth;

  QString GUID;
  TcxkqvRuntimeSize RuntimeSizing() const { return m_runtimeSizing; }
  void SetRuntimeSizing(TcxkqvRuntimeSize v);
  TcxGridDBTableView* View() const { return m_view; }
  void SetView(TcxGridDBTableView* v);
  // After the form was built: filter dialog, mouse hook and, under rsAuto, the sizing options.
  void Loaded();

  TcxkqvNavigatorBtns NavigatorButtons() const;
  void SetNavigatorButtons(const TcxkqvNavigatorBtns& v);
  TcxkqvGridVisibles Visibles() const;
  void SetVisibles(const TcxkqvGridVisibles& v);
  TcxkqvGridDefaults Defaults() const;
  void SetDefaults(const TcxkqvGridDefaults& v);

  static void SetColumnAutoWidthDefault(bool Auto);

  bool FooterEdit() const { return m_footerEdit; }
  void SetFooterEdit(bool v);
  TcxGridDBColumn* FooterPopUpColumn() const { return m_footerPopUpColumn; }
  QMenu* FooterPopUp() const { return m_footerMenu; }
  // Right click at `pos` (view coordinates) on the footer or elsewhere in the view.
  void FooterMouseDown(const QPoint& pos, bool onFooter);
  // Fills and enables the footer menu for FooterPopUpColumn.
  void FooterPopUpShow();
  // A footer menu entry was clicked (its check mark already flipped).
  void FooterPopUpClick(QAction* entry);

  // A footer and a group summary of kind k under c, with the format of that kind.
  void AddSummary(TcxGridDBColumn* c, TcxSummaryKind k);
  static QString SummaryFormat(TcxGridDBColumn* c, TcxSummaryKind k);
  // Footer layout through the bus. Throw base::EConvertError for a GUID that is not one.
  bool ReadFooter();
  void WriteFooter();

  // Measured widths: the larger of the recorded one and `Weite`.
  void SetNewCellWidth(int Index, int Weite);
  void SetNewBandWidth(int Index, int Weite);
  // Applies the recorded widths as minimum widths and forgets them.
  void ViewSetWidthManuell();
  const std::vector<int>& CellWidths() const { return m_cellWidths; }
  // Measures the shown header, cells and footer texts of the view (what the paint hook does).
  void Measure();

  void AddFilter(TcxGridDBColumn* aColumn, TcxGridFilterHelper* aFilter);
  void AddFilter(const std::vector<TcxGridDBColumn*>& aColumns, TcxGridFilterHelper* aFilter);
  TcxGridFilterHelper* FindFilter(TcxGridDBColumn* aColumn) const;

  // Asks OnAutoSkipCell after a forward move (to a column of higher index); when it answers
  // true, a Tab press and release is queued for the focus widget. The view runs it on every
  // change of its focused column.
  bool DoAutoSkipCell(TcxGridDBColumn* PrevFocusedCell, TcxGridDBColumn* FocusedCell);

  std::function<void(QObject* sender)> OnRuntimeSizing;
  std::function<void(TcxGridDBColumn* prev, TcxGridDBColumn* focused, bool& autoSkip)> OnAutoSkipCell;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

private:
  void hookDraw();
  void unhookDraw();
  void hookMouseDown();
  QUuid guid() const;

  QPointer<TcxGridDBTableView> m_view;
  QMetaObject::Connection m_focusConnection;
  TcxkqvRuntimeSize m_runtimeSizing = TcxkqvRuntimeSize::rsNone;
  bool m_drawHooked = false;
  bool m_mouseHooked = false;
  bool m_footerEdit = false;
  QMenu* m_footerMenu = nullptr;
  TcxGridDBColumn* m_footerPopUpColumn = nullptr;
  std::vector<int> m_cellWidths;
  std::vector<int> m_bandWidths;
  std::vector<std::unique_ptr<TcxGridFilterHelper>> m_filters;
};

} // namespace quendrel::controls
