#pragma once

// The page writer: one recording drawing interface in millimetres, origin at the physical top-left
// corner of the page. A job (execute) records pages into a ".qlxReport" page stream (or into memory
// when no output file is set); the renderers of PageRenderer.h draw them.
//
// Vertical position. Y is the baseline of the current line. The line itself runs from its line
// top to line top + line height; Y = line top + ascent of the font that was current when the line
// was started or last adjusted (adjustLine). A line feed (crlf) moves the line top down by one line
// height of the current font and X back to the section's left edge.
//
// linesLeft() counts the whole lines of the current line height that still fit between the bottom
// of the current line and the section bottom. The current line fits while linesLeft() >= 0;
// linesLeft() == 0 means it is the last line of the section. Callers that feed a line only while
// linesLeft() > 0 (or start a new page when it is <= 0) never put a line below the section bottom.
//
// Margins are distances from the page edges; the section is the rectangle between them, in page
// coordinates, and may be changed on its own (headers, footers, text frames). Setting a margin also
// moves the matching section edge; a new page returns the section to the margins.
//
// Colours are the platform's BGR values (0x00BBGGRR); font sizes are points.

#include "documents/pages/PageStream.h"
#include "documents/pages/Paper.h"
#include "documents/pages/TextMetrics.h"

#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quendrel::documents {

// Justification codes as the templates store them: 0 centred, 1 left, 2 right.
enum class Justify : int { Center = 0, Left = 1, Right = 2 };

// Box lines of a tab cell, combined: left 1, right 2, top 4, bottom 8.
enum BoxLine : int { BoxLeft = 1, BoxRight = 2, BoxTop = 4, BoxBottom = 8, BoxAll = 15 };

// Every length of the writer is in millimetres; the setting exists for callers that must refuse
// a writer set up otherwise.
enum class Units { Millimetres, Inches };
enum class LineHeightMethod { Font, LinesPerInch };

// A tab start of NA follows the end of the previous tab (the section's left edge for the first).
inline constexpr double NA = -1.0e9;

struct TabStop {
  double left = 0;    // page coordinate of the cell's left edge
  double width = 0;
  Justify justify = Justify::Left;
  double margin = 0;  // inner margin on both sides of the text
  int boxLines = 0;
  int shade = 0;      // grey in percent, 0 none
};

// Text to be wrapped into the column [left, right] with the writer's current font.
struct MemoBuffer {
  QString text;
  double left = 0;
  double right = 0;
  bool noNewLine = false;  // no line feed after the last printed line
  // Filled by PageWriter::wrapMemo; lines are handed out from `next`.
  QStringList lines;
  int next = 0;
  bool wrapped = false;
  bool empty() const { return wrapped && next >= lines.size(); }
};

// Breaks `text` into lines no wider than `width` in `font`: at hard line breaks, after blanks, and
// inside a word that is wider than the line. Every line holds at least one character.
QStringList WrapText(const TextMetrics& metrics, const FontSpec& font, const QString& text, double width);

class PageWriter {
public:
  using Handler = std::function<void()>;

  explicit PageWriter(std::shared_ptr<TextMetrics> metrics = DefaultTextMetrics());
  ~PageWriter();
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  const TextMetrics& metrics() const { return *m_metrics; }

  // --- job -------------------------------------------------------------------------------------
  // The file the pages are recorded into; empty keeps them in memory (recordedPages()).
  void setOutputFile(const QString& fileName) { m_outputFile = fileName; }
  QString outputFile() const { return m_outputFile; }
  // The component name that messages about this writer use.
  QString name() const { return m_name; }
  void setName(const QString& name) { m_name = name; }
  QString title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }

  // Runs one job: before-print handler, page 1 (with the new-page handler), print handler, footer
  // handler of the last page, file closed, after-print handler. Returns false when the job was
  // aborted: then the output file is removed and the after-print handler does not run. An
  // exception of a handler removes the output file and travels on.
  bool execute();
  void abort() { m_aborted = true; }
  bool aborted() const { return m_aborted; }
  bool printing() const { return m_printing; }
  // The pages of the last job when it had no output file.
  const PageStream& recordedPages() const { return m_memory; }

  void setBeforePrintHandler(Handler h) { m_beforePrint = std::move(h); }
  void setPrintHandler(Handler h) { m_print = std::move(h); }
  void setAfterPrintHandler(Handler h) { m_afterPrint = std::move(h); }
  // Read, replace and restore: callers keep the returned handler and put it back later.
  Handler newPageHandler() const { return m_newPage; }
  void setNewPageHandler(Handler h) { m_newPage = std::move(h); }
  Handler printFooterHandler() const { return m_printFooter; }
  void setPrintFooterHandler(Handler h) { m_printFooter = std::move(h); }

  // --- page ------------------------------------------------------------------------------------
  // Takes effect at once while the current page holds nothing yet, otherwise from the next page.
  void setOrientation(Orientation orientation);
  Orientation orientation() const { return m_orientation; }
  double pageWidth() const { return m_page.sizeMM.width(); }
  double pageHeight() const { return m_page.sizeMM.height(); }
  // Unprintable strips of the paper (CurrentPaper()), for the current orientation.
  double leftWaste() const;
  double topWaste() const;
  double rightWaste() const;
  double bottomWaste() const;

  Units units() const { return m_units; }
  void setUnits(Units units) { m_units = units; }
  LineHeightMethod lineHeightMethod() const { return m_lineHeightMethod; }
  void setLineHeightMethod(LineHeightMethod method) { m_lineHeightMethod = method; }
  void setLinesPerInch(double lines) { m_linesPerInch = lines > 0 ? lines : 6; }

  // --- geometry --------------------------------------------------------------------------------
  double leftMargin() const { return m_marginLeft; }
  double rightMargin() const { return m_marginRight; }
  double topMargin() const { return m_marginTop; }
  double bottomMargin() const { return m_marginBottom; }
  void setLeftMargin(double mm);
  void setRightMargin(double mm);
  void setTopMargin(double mm);
  void setBottomMargin(double mm);

  double sectionLeft() const { return m_sectionLeft; }
  double sectionRight() const { return m_sectionRight; }
  double sectionTop() const { return m_sectionTop; }
  double sectionBottom() const { return m_sectionBottom; }
  void setSectionLeft(double mm) { m_sectionLeft = mm; }
  void setSectionRight(double mm) { m_sectionRight = mm; }
  void setSectionTop(double mm) { m_sectionTop = mm; }
  void setSectionBottom(double mm) { m_sectionBottom = mm; }

  double x() const { return m_x; }
  void setX(double mm) { m_x = mm; }
  double y() const { return m_y; }
  // Moves the baseline; the line top follows (Y − ascent).
  void setY(double mm);
  double lineTop() const { return m_lineTop; }
  void setLineTop(double mm);
  double lineBottom() const { return m_lineTop + lineHeight(); }
  double lineHeight() const;

  void home();        // X = section left, line top = section top, line number 1
  void gotoHeader();  // the same move, used after the section was set to a header or footer
  void crlf();
  void adjustLine();  // Y = line top + ascent of the current font
  int linesLeft() const;
  int lineNum() const { return m_lineNum; }
  int currentPage() const { return m_pageNumber; }
  // Footer handler, page finished, next page, section back to the margins, home, new-page handler.
  void newPage();

  // --- text ------------------------------------------------------------------------------------
  // Prints at X on the baseline Y and moves X to the end. A TAB jumps to the next tab cell, and
  // the text after it is printed in that cell (printTab).
  void print(const QString& text);
  void println(const QString& text);
  // Prints in the next tab cell (shade and box lines also for an empty text); X = cell end.
  void printTab(const QString& text);
  // Centred on x on the current baseline.
  void printCenter(const QString& text, double x);
  // x is the left end, the centre or the right end of the text, measured along the baseline,
  // which is turned by the font's rotation about (x, y). X moves to the text's end.
  void printAt(const QString& text, double x, double y, Justify justify);
  double textWidth(const QString& text) const;

  // --- fonts -----------------------------------------------------------------------------------
  QString fontName() const { return m_font.family; }
  void setFontName(const QString& family);
  double fontSize() const { return m_font.sizePt; }
  void setFontSize(double points) { m_font.sizePt = points > 0 ? points : 1; }
  bool bold() const { return m_font.bold; }
  void setBold(bool on) { m_font.bold = on; }
  bool italic() const { return m_font.italic; }
  void setItalic(bool on) { m_font.italic = on; }
  bool underline() const { return m_font.underline; }
  void setUnderline(bool on) { m_font.underline = on; }
  bool superscript() const { return m_superscript; }
  void setSuperscript(bool on) { m_superscript = on; if (on) m_subscript = false; }
  bool subscript() const { return m_subscript; }
  void setSubscript(bool on) { m_subscript = on; if (on) m_superscript = false; }
  quint32 fontColor() const { return m_font.color; }
  void setFontColor(quint32 bgr) { m_font.color = bgr; }
  int fontRotation() const { return m_rotation; }  // degrees counter-clockwise
  void setFontRotation(int degrees) { m_rotation = degrees; }
  void pushFont();
  // False when nothing was pushed (the font stays).
  bool popFont();
  // The font as it is drawn (super- and subscript applied).
  FontSpec effectiveFont() const;

  // --- tabs ------------------------------------------------------------------------------------
  void clearTabs();
  void setTab(double left, Justify justify, double width, double margin = 0, int boxLines = 0, int shade = 0);
  int tabCount() const { return int(m_tabs.size()); }
  // The tab with 1-based `index`; a tab of width 0 at 0 when there is none.
  TabStop tab(int index) const;
  // 1-based number of the cell printTab fills next.
  int tabIndex() const { return m_tabIndex + 1; }
  void resetTabIndex() { m_tabIndex = 0; }
  void pushTabs();
  bool popTabs();

  // --- memo ------------------------------------------------------------------------------------
  // Wraps the buffer's text with the current font (once) and hands out its lines one by one.
  void wrapMemo(MemoBuffer& memo) const;
  QString nextMemoLine(MemoBuffer& memo) const;
  // Prints up to `maxLines` lines (0: all) of the buffer, each at its left edge. A line that no
  // longer fits into the section starts a new page first. A line feed follows every line but the
  // last when the buffer says noNewLine. With `printTabs` a TAB moves to the next tab cell.
  void printMemo(MemoBuffer& memo, int maxLines = 0, bool printTabs = false);

  // --- graphics --------------------------------------------------------------------------------
  const PenSpec& pen() const { return m_pen; }
  void setPen(const PenSpec& pen) { m_pen = pen; }
  const BrushSpec& brush() const { return m_brush; }
  void setBrush(const BrushSpec& brush) { m_brush = brush; }
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void rectangle(double x1, double y1, double x2, double y2);
  void polygon(const QPolygonF& points);
  // Draws a JPEG, BMP or PNG picture (recognised by its content) stretched into the rectangle.
  // False, and nothing drawn, when the bytes are no picture.
  bool printImageRect(double x1, double y1, double x2, double y2, const QByteArray& bytes);
  // The same from a file; false when it cannot be read or is no picture.
  bool printImageFileRect(double x1, double y1, double x2, double y2, const QString& fileName);
  void pushPos();
  bool popPos();

private:
  struct FontState {
    FontSpec font;
    bool superscript;
    bool subscript;
    int rotation;
  };
  struct PosState {
    double x, y, lineTop;
  };

  void startPage();
  void finishPage();
  void applyPageSize();
  void drawText(const QString& text, double x, double baseline, double angle);
  void printRun(const QString& text);
  double baselineShift() const;
  void cleanUpJob(bool removeFile);

  std::shared_ptr<TextMetrics> m_metrics;
  QString m_outputFile;
  QString m_name = QStringLiteral("RP");
  QString m_title;
  std::unique_ptr<PageStreamWriter> m_stream;
  PageStream m_memory;
  std::vector<Page> m_memoryPages;
  bool m_printing = false;
  bool m_aborted = false;
  Handler m_beforePrint, m_print, m_afterPrint, m_newPage, m_printFooter;

  PrinterPaper m_paper;
  Orientation m_orientation = Orientation::Portrait;
  Page m_page;
  int m_pageNumber = 0;
  Units m_units = Units::Millimetres;
  LineHeightMethod m_lineHeightMethod = LineHeightMethod::Font;
  double m_linesPerInch = 6;

  double m_marginLeft = 0, m_marginRight = 0, m_marginTop = 0, m_marginBottom = 0;
  double m_sectionLeft = 0, m_sectionRight = 210, m_sectionTop = 0, m_sectionBottom = 297;
  double m_x = 0, m_y = 0, m_lineTop = 0;
  int m_lineNum = 1;

  FontSpec m_font;
  bool m_superscript = false;
  bool m_subscript = false;
  int m_rotation = 0;
  std::vector<FontState> m_fontStack;

  std::vector<TabStop> m_tabs;
  int m_tabIndex = 0;
  std::vector<std::vector<TabStop>> m_tabStack;

  PenSpec m_pen;
  BrushSpec m_brush;
  QPointF m_penPos;
  std::vector<PosState> m_posStack;
};

} // namespace quendrel::documents
