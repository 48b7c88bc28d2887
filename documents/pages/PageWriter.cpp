/*
 * Records drawing calls as operations on a current page and hands finished pages to a file or to
 * memory. execute() drives a job: it starts the first page, lets the handlers draw through the
 * public methods and finishes the last page, while newPage() makes the change in between. Text
 * calls share a cursor of X, baseline and line top, which line feeds, tab cells and memos move on.
 * Font, tabs and position each have a stack, so a caller can change them and restore them later.
 */
#include "documents/pages/PageWriter.h"

#include "base/core/Exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cmath>

namespace quendrel::documents {

namespace {

// Slack for rounding errors, so that text exactly as wide as its column still fits.
constexpr double Epsilon = 1e-6;

// Length of the longest prefix of text[from..] that fits into `width` (0 when not even one char).
qsizetype FittingLength(const TextMetrics& metrics, const FontSpec& font, const QString& text,
                        qsizetype from, double width) {
  // Binary search, which relies on a longer prefix not being narrower. Rounding mid up lets low
  // advance; otherwise low = 5, high = 6 would loop forever. With 10 characters of which 6 fit,
  // mid runs through 5, 8, 6 and 7, and the result is 6.
  qsizetype low = 0, high = text.size() - from;
  while (low < high) {
    qsizetype mid = (low + high + 1) / 2;
    if (metrics.textWidth(font, text.mid(from, mid)) <= width + Epsilon)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

void WrapParagraph(const TextMetrics& metrics, const FontSpec& font, const QString& text, double width,
                   QStringList& out) {
  qsizetype pos = 0;
  const qsizetype n = text.size();
  if (n == 0) {
    out << QString();
    return;
  }
  while (pos < n) {
    qsizetype fit = FittingLength(metrics, font, text, pos, width);
    if (pos + fit >= n) {
      out << text.mid(pos);
      return;
    }
    if (fit == 0) {  // not even one character fits: it gets a line of its own
      out << text.mid(pos, 1);
      pos += 1;
      continue;
    }
    // Break at the last blank within the fitting part or right after it; that blank is dropped.
    qsizetype blank = -1;
    // Starts one past the fitting part, a valid index because pos + fit < n here. For "ab cd ef"
    // with 5 characters fitting, the blank at index 5 ends the line "ab cd"; with 4 fitting, the
    // blank at 2 gives "ab". A blank at pos itself does not count, since breaking there would
    // produce an empty line.
    for (qsizetype i = pos + fit; i > pos; --i)
      if (text.at(i) == QLatin1Char(' ')) {
        blank = i;
        break;
      }
    if (blank > pos) {
      out << text.mid(pos, blank - pos);
      pos = blank + 1;
    } else {
      out << text.mid(pos, fit);
      pos += fit;
    }
  }
}

} // namespace

QStringList WrapText(const TextMetrics& metrics, const FontSpec& font, const QString& text, double width) {
  QString normalized = text;
  // The pair must go first: replacing single returns first would turn one "\r\n" into two breaks.
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList out;
  for (const QString& paragraph : normalized.split(QLatin1Char('\n')))
    WrapParagraph(metrics, font, paragraph, width, out);
  return out;
}

PageWriter::PageWriter(std::shared_ptr<TextMetrics> metrics)
    : m_metrics(metrics ? std::move(metrics) : DefaultTextMetrics()), m_paper(CurrentPaper()) {
  // The order matters: the section is taken from the page size, and home() places the cursor in
  // the section.
  applyPageSize();
  m_sectionRight = pageWidth();
  m_sectionBottom = pageHeight();
  home();
}

PageWriter::~PageWriter() {
  if (m_printing)
    cleanUpJob(true);
}

// --- job ---------------------------------------------------------------------------------------

bool PageWriter::execute() {
  if (m_printing)
    throw base::Exception(QStringLiteral("Der Ausdruck läuft bereits."));
  m_printing = true;
  m_aborted = false;
  m_pageNumber = 0;
  m_memoryPages.clear();
  m_memory = PageStream();
  try {
    // Runs before the paper is read and the file is created, so this handler can still choose the
    // output file or orientation, and an abort here creates no file.
    if (m_beforePrint)
      m_beforePrint();
    if (!m_aborted) {
      m_paper = CurrentPaper();
      if (!m_outputFile.isEmpty())
        m_stream = std::make_unique<PageStreamWriter>(m_outputFile);
      m_page = Page();
      startPage();
      if (m_print)
        m_print();
    }
    // abort() just sets a flag that is looked at between the steps; a running print handler goes
    // on to its own end.
    if (!m_aborted) {
      if (m_printFooter)
        m_printFooter();
      finishPage();
      // Inside the try block, so a write error found while closing also removes the file.
      if (m_stream)
        m_stream->finish();
    }
  } catch (...) {
    cleanUpJob(true);
    throw;
  }
  if (m_aborted) {
    cleanUpJob(true);
    return false;
  }
  // The job has ended before the after-print handler runs: the file is closed and the recorded
  // pages are in place. An exception from that handler no longer removes the file.
  cleanUpJob(false);
  m_memory = PageStream(std::move(m_memoryPages));
  m_memoryPages.clear();
  if (m_afterPrint)
    m_afterPrint();
  return true;
}

void PageWriter::cleanUpJob(bool removeFile) {
  // Stays false when the file could not be created, so whatever exists under that name is left
  // alone. The stream is destroyed before the removal because some platforms refuse to remove an
  // open file.
  bool hadStream = m_stream != nullptr;
  m_stream.reset();
  if (removeFile && hadStream)
    QFile::remove(m_outputFile);
  m_printing = false;
}

// The page size has to be set before the section, since pageWidth() and pageHeight() read the new
// page. The new-page handler comes last and finds the cursor in place; pen, font and tabs carry
// over from the previous page.
void PageWriter::startPage() {
  ++m_pageNumber;
  m_page = Page();
  applyPageSize();
  m_sectionLeft = m_marginLeft;
  m_sectionTop = m_marginTop;
  m_sectionRight = pageWidth() - m_marginRight;
  m_sectionBottom = pageHeight() - m_marginBottom;
  home();
  if (m_newPage)
    m_newPage();
}

void PageWriter::finishPage() {
  if (m_stream)
    m_stream->writePage(m_page);
  else
    m_memoryPages.push_back(m_page);
}

// The footer handler still draws on the old page. Outside a job the old page is dropped.
void PageWriter::newPage() {
  if (m_printFooter)
    m_printFooter();
  if (m_printing)
    finishPage();
  startPage();
}

// --- page --------------------------------------------------------------------------------------

void PageWriter::applyPageSize() {
  // The paper size is taken as portrait: 210 x 297 becomes 297 x 210 in landscape.
  QSizeF size = m_paper.sizeMM;
  if (m_orientation == Orientation::Landscape)
    size.transpose();
  m_page.sizeMM = size;
  m_page.orientation = m_orientation;
}

void PageWriter::setOrientation(Orientation orientation) {
  m_orientation = orientation;
  // Otherwise the page keeps its size until startPage() picks up the new orientation. The left and
  // top section edges need no change because they are measured from the origin.
  if (m_page.ops.empty()) {
    applyPageSize();
    m_sectionRight = pageWidth() - m_marginRight;
    m_sectionBottom = pageHeight() - m_marginBottom;
  }
}

// A landscape sheet is the portrait sheet turned a quarter counter-clockwise: the portrait top
// strip becomes the left one.
double PageWriter::leftWaste() const {
  // Follows the current page, not an orientation set for the next one. Strips of left 4, top 5,
  // right 6 and bottom 7 become left 5, top 6, right 7 and bottom 4 in landscape.
  return m_page.orientation == Orientation::Portrait ? m_paper.wasteMM.left() : m_paper.wasteMM.top();
}
double PageWriter::topWaste() const {
  return m_page.orientation == Orientation::Portrait ? m_paper.wasteMM.top() : m_paper.wasteMM.right();
}
double PageWriter::rightWaste() const {
  return m_page.orientation == Orientation::Portrait ? m_paper.wasteMM.right() : m_paper.wasteMM.bottom();
}
double PageWriter::bottomWaste() const {
  return m_page.orientation == Orientation::Portrait ? m_paper.wasteMM.bottom() : m_paper.wasteMM.left();
}

// --- geometry ----------------------------------------------------------------------------------

void PageWriter::setLeftMargin(double mm) {
  m_marginLeft = mm;
  m_sectionLeft = mm;
}
void PageWriter::setRightMargin(double mm) {
  m_marginRight = mm;
  m_sectionRight = pageWidth() - mm;
}
void PageWriter::setTopMargin(double mm) {
  m_marginTop = mm;
  m_sectionTop = mm;
}
void PageWriter::setBottomMargin(double mm) {
  m_marginBottom = mm;
  m_sectionBottom = pageHeight() - mm;
}

// Uses the ascent of the full-size font, even in super- or subscript.
void PageWriter::setY(double mm) {
  m_y = mm;
  m_lineTop = mm - m_metrics->ascent(m_font);
}

void PageWriter::setLineTop(double mm) {
  m_lineTop = mm;
  adjustLine();
}

double PageWriter::lineHeight() const {
  // 6 lines per inch give 25.4 / 6 = 4.23 mm whatever the font.
  if (m_lineHeightMethod == LineHeightMethod::LinesPerInch)
    return 25.4 / m_linesPerInch;
  return m_metrics->lineHeight(m_font);
}

void PageWriter::home() {
  m_x = m_sectionLeft;
  m_lineTop = m_sectionTop;
  m_lineNum = 1;
  m_tabIndex = 0;
  adjustLine();
}

void PageWriter::gotoHeader() { home(); }

// No page break happens here; callers check linesLeft(). The font current at the call decides the
// step.
void PageWriter::crlf() {
  m_lineTop += lineHeight();
  adjustLine();
  m_x = m_sectionLeft;
  m_tabIndex = 0;
  ++m_lineNum;
}

void PageWriter::adjustLine() { m_y = m_lineTop + m_metrics->ascent(m_font); }

int PageWriter::linesLeft() const {
  const double height = lineHeight();
  if (height <= 0)
    return 0;
  // With the section bottom at 277 and a height of 5, a line top of 267 gives 1, 272 gives 0 and
  // 273 gives -1. Epsilon keeps a quotient of 0.9999999 from dropping to 0.
  return int(std::floor((m_sectionBottom - (m_lineTop + height)) / height + Epsilon));
}

// --- text --------------------------------------------------------------------------------------

FontSpec PageWriter::effectiveFont() const {
  FontSpec font = m_font;
  // 12 pt is drawn at 8 pt. m_font keeps the full size, so line height and ascent do not change.
  if (m_superscript || m_subscript)
    font.sizePt = m_font.sizePt * 2.0 / 3.0;
  return font;
}

double PageWriter::baselineShift() const {
  // Y grows downwards, so a negative shift raises the text. An ascent of 3 mm gives 1 mm up or 0.6
  // mm down.
  if (m_superscript)
    return -m_metrics->ascent(m_font) / 3.0;
  if (m_subscript)
    return m_metrics->ascent(m_font) / 5.0;
  return 0.0;
}

double PageWriter::textWidth(const QString& text) const { return m_metrics->textWidth(effectiveFont(), text); }

void PageWriter::drawText(const QString& text, double x, double baseline, double angle) {
  // Records nothing, so a page that got just empty texts still counts as empty in
  // setOrientation().
  if (text.isEmpty())
    return;
  PageOp op;
  op.kind = OpKind::Text;
  op.p1 = QPointF(x, baseline + baselineShift());
  op.text = text;
  op.font = effectiveFont();
  op.angle = angle;
  m_page.ops.push_back(std::move(op));
}

void PageWriter::printRun(const QString& text) {
  drawText(text, m_x, m_y, m_rotation);
  // X advances by the horizontal share of the run: 20 mm at 60 degrees move it by 10 mm.
  m_x += textWidth(text) * std::cos(m_rotation * M_PI / 180.0);
}

void PageWriter::print(const QString& text) {
  if (!text.contains(QLatin1Char('\t'))) {
    printRun(text);
    return;
  }
  // A leading TAB leaves the first piece empty, so printing goes straight to a cell.
  const QStringList cells = text.split(QLatin1Char('\t'));
  printRun(cells.first());
  for (qsizetype i = 1; i < cells.size(); ++i)
    printTab(cells.at(i));
}

void PageWriter::println(const QString& text) {
  print(text);
  crlf();
}

void PageWriter::printTab(const QString& text) {
  if (m_tabIndex >= int(m_tabs.size())) {
    printRun(text);
    return;
  }
  const TabStop tab = m_tabs[std::size_t(m_tabIndex++)];
  const double top = m_lineTop;
  const double bottom = m_lineTop + lineHeight();
  const double right = tab.left + tab.width;
  if (tab.shade > 0) {
    // Shade 30 gives 255 - 76 = 179, the grey 0xB3B3B3. The fill is recorded ahead of the text and
    // box lines so that it does not cover them.
    const int grey = 255 - std::clamp(tab.shade, 0, 100) * 255 / 100;
    PageOp op;
    op.kind = OpKind::Rect;
    op.p1 = QPointF(tab.left, top);
    op.p2 = QPointF(right, bottom);
    op.pen.style = PenStyle::Clear;
    op.brush = BrushSpec{quint32(grey | grey << 8 | grey << 16), BrushStyle::Solid};
    m_page.ops.push_back(std::move(op));
  }
  if (!text.isEmpty()) {
    const double innerLeft = tab.left + tab.margin;
    const double innerRight = right - tab.margin;
    const double width = textWidth(text);
    // In a cell at 50, 40 wide with margin 2, a 10 mm text starts at 52 left, 78 right or 65
    // centred. Nothing is clipped, so a wider text sticks out of the cell.
    double x = innerLeft;
    if (tab.justify == Justify::Right)
      x = innerRight - width;
    else if (tab.justify == Justify::Center)
      x = (innerLeft + innerRight - width) / 2.0;
    drawText(text, x, m_y, m_rotation);
  }
  auto line = [this](double x1, double y1, double x2, double y2) {
    PageOp op;
    op.kind = OpKind::Line;
    op.p1 = QPointF(x1, y1);
    op.p2 = QPointF(x2, y2);
    op.pen = m_pen;
    m_page.ops.push_back(std::move(op));
  };
  if (tab.boxLines & BoxLeft)
    line(tab.left, top, tab.left, bottom);
  if (tab.boxLines & BoxRight)
    line(right, top, right, bottom);
  if (tab.boxLines & BoxTop)
    line(tab.left, top, right, top);
  if (tab.boxLines & BoxBottom)
    line(tab.left, bottom, right, bottom);
  m_x = right;
}

void PageWriter::printCenter(const QString& text, double x) {
  const double width = textWidth(text);
  drawText(text, x - width / 2.0, m_y, 0);
  m_x = x + width / 2.0;
}

void PageWriter::printAt(const QString& text, double x, double y, Justify justify) {
  const double width = textWidth(text);
  const double offset = justify == Justify::Left ? 0.0 : justify == Justify::Center ? width / 2.0 : width;
  const double angle = m_rotation * M_PI / 180.0;
  // Walks back from the anchor along the turned baseline; the sine is added because Y grows
  // downwards. A centred 20 mm text at (100, 100) turned by 90 degrees starts at (100, 110) and
  // ends at (100, 90).
  const double startX = x - offset * std::cos(angle);
  const double startY = y + offset * std::sin(angle);
  drawText(text, startX, startY, m_rotation);
  m_x = startX + width * std::cos(angle);
}

// --- fonts -------------------------------------------------------------------------------------

void PageWriter::setFontName(const QString& family) {
  const QString name = family.trimmed();
  if (!name.isEmpty())
    m_font.family = name;
}

void PageWriter::pushFont() { m_fontStack.push_back({m_font, m_superscript, m_subscript, m_rotation}); }

// Leaves Y alone; call adjustLine() when the restored font has another ascent.
bool PageWriter::popFont() {
  if (m_fontStack.empty())
    return false;
  const FontState& state = m_fontStack.back();
  m_font = state.font;
  m_superscript = state.superscript;
  m_subscript = state.subscript;
  m_rotation = state.rotation;
  m_fontStack.pop_back();
  return true;
}

// --- tabs --------------------------------------------------------------------------------------

void PageWriter::clearTabs() {
  m_tabs.clear();
  m_tabIndex = 0;
}

void PageWriter::setTab(double left, Justify justify, double width, double margin, int boxLines, int shade) {
  TabStop tab;
  // Compared with half of NA rather than for equality, so a value near NA still counts. After a
  // tab at 20 with width 30, NA starts the next one at 50.
  if (left <= NA / 2)
    tab.left = m_tabs.empty() ? m_sectionLeft : m_tabs.back().left + m_tabs.back().width;
  else
    tab.left = left;
  tab.width = std::max(0.0, width);
  tab.justify = justify;
  tab.margin = margin;
  tab.boxLines = boxLines & BoxAll;
  tab.shade = shade;
  m_tabs.push_back(tab);
}

TabStop PageWriter::tab(int index) const {
  if (index < 1 || index > int(m_tabs.size()))
    return TabStop{};
  return m_tabs[std::size_t(index - 1)];
}

// Pushes a copy, so the current tabs stay in use until they are cleared. The cell index is not
// saved, and popTabs() starts again at the first cell.
void PageWriter::pushTabs() { m_tabStack.push_back(m_tabs); }

bool PageWriter::popTabs() {
  if (m_tabStack.empty())
    return false;
  m_tabs = std::move(m_tabStack.back());
  m_tabStack.pop_back();
  m_tabIndex = 0;
  return true;
}

// --- memo --------------------------------------------------------------------------------------

void PageWriter::wrapMemo(MemoBuffer& memo) const {
  // Later changes to text, column or font have no effect while wrapped is set. An empty text gives
  // no lines at all, although WrapText() would return one empty line.
  if (memo.wrapped)
    return;
  memo.lines = memo.text.isEmpty() ? QStringList()
                                   : WrapText(*m_metrics, effectiveFont(), memo.text, memo.right - memo.left);
  memo.next = 0;
  memo.wrapped = true;
}

QString PageWriter::nextMemoLine(MemoBuffer& memo) const {
  wrapMemo(memo);
  // An empty result can also be a blank line of the text; memo.empty() tells the two apart.
  if (memo.empty())
    return QString();
  return memo.lines.at(memo.next++);
}

void PageWriter::printMemo(MemoBuffer& memo, int maxLines, bool printTabs) {
  wrapMemo(memo);
  int printed = 0;
  while (!memo.empty() && (maxLines <= 0 || printed < maxLines)) {
    // Checked before the line is taken, so that line lands on the new page. The lines keep their
    // wrapping even if a handler changes the font.
    if (linesLeft() < 0)
      newPage();
    const QString line = memo.lines.at(memo.next++);
    // Set again for each line because crlf() and newPage() put X at the section edge.
    m_x = memo.left;
    if (printTabs)
      print(line);
    else
      printRun(line);
    ++printed;
    // True at the end of the text or at maxLines, whichever comes first. Without the line feed the
    // caller can go on printing in the same line.
    const bool last = memo.empty() || (maxLines > 0 && printed == maxLines);
    if (!(last && memo.noNewLine))
      crlf();
  }
}

// --- graphics ----------------------------------------------------------------------------------

void PageWriter::moveTo(double x, double y) { m_penPos = QPointF(x, y); }

// The pen position is separate from the text cursor and moves along, so successive calls draw a
// connected path.
void PageWriter::lineTo(double x, double y) {
  PageOp op;
  op.kind = OpKind::Line;
  op.p1 = m_penPos;
  op.p2 = QPointF(x, y);
  op.pen = m_pen;
  m_page.ops.push_back(std::move(op));
  m_penPos = QPointF(x, y);
}

void PageWriter::rectangle(double x1, double y1, double x2, double y2) {
  PageOp op;
  op.kind = OpKind::Rect;
  op.p1 = QPointF(x1, y1);
  op.p2 = QPointF(x2, y2);
  op.pen = m_pen;
  op.brush = m_brush;
  m_page.ops.push_back(std::move(op));
}

void PageWriter::polygon(const QPolygonF& points) {
  if (points.size() < 2)
    return;
  PageOp op;
  op.kind = OpKind::Polygon;
  op.points = points;
  op.pen = m_pen;
  op.brush = m_brush;
  m_page.ops.push_back(std::move(op));
}

bool PageWriter::printImageRect(double x1, double y1, double x2, double y2, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The bytes come without a file name, so the format must be found in the data itself.
  reader.setDecideFormatFromContent(true);
  if (bytes.isEmpty() || !reader.canRead())
    return false;
  PageOp op;
  op.kind = OpKind::Image;
  op.p1 = QPointF(x1, y1);
  op.p2 = QPointF(x2, y2);
  // A picture already on this page is reused; another page stores its own copy.
  op.image = m_page.addImage(bytes);
  m_page.ops.push_back(std::move(op));
  return true;
}

bool PageWriter::printImageFileRect(double x1, double y1, double x2, double y2, const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  return printImageRect(x1, y1, x2, y2, file.readAll());
}

// Saves the line top along with Y, because after a font change one could no longer be derived from
// the other. Line number, tab cell and page are not saved.
void PageWriter::pushPos() { m_posStack.push_back({m_x, m_y, m_lineTop}); }

bool PageWriter::popPos() {
  if (m_posStack.empty())
    return false;
  const PosState& pos = m_posStack.back();
  m_x = pos.x;
  m_y = pos.y;
  m_lineTop = pos.lineTop;
  m_posStack.pop_back();
  return true;
}

} // namespace quendrel::documents
