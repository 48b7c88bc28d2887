#pragma once

// The recorded pages of one print job and their ".qlxReport" file.
//
// Every length is in millimetres from the physical top-left corner of the page. Colours are the
// platform's BGR values (0x00BBGGRR). A page is self-contained: its size, orientation, drawing
// operations and the bytes of every image it shows, so renderers draw any page on its own and never
// lay anything out again.
//
// File layout (QDataStream, big endian, Qt 6.4 encoding): the 8 bytes "QLXRPT\r\n", a quint16
// format version, then one block per page (quint32 tag 'PAGE' and the page as a byte array), and
// the tag 'END ' once the job has ended. A file without the end tag holds the pages written so far.

#include <QByteArray>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>

#include <vector>

class QFile;
class QDataStream;

namespace quendrel::documents {

enum class Orientation : quint8 { Portrait, Landscape };

// A font as recorded. `sizePt` is the size that is drawn (super- and subscript already applied).
struct FontSpec {
  QString family = QStringLiteral("Arial");
  double sizePt = 10.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  quint32 color = 0;  // BGR
  bool operator==(const FontSpec&) const = default;
};

enum class PenStyle : quint8 { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class PenMode : quint8 { Copy, Xor, Not, Merge, Mask };
enum class PenUnit : quint8 { Points, Millimetres, Pixels };
enum class BrushStyle : quint8 { Solid, Clear, Cross, DiagCross, Horizontal, Vertical };

// A pen width of 0 or below draws the thinnest line the device can show.
struct PenSpec {
  quint32 color = 0;
  PenStyle style = PenStyle::Solid;
  double width = 1.0;
  PenUnit unit = PenUnit::Pixels;
  PenMode mode = PenMode::Copy;
  bool operator==(const PenSpec&) const = default;
};

struct BrushSpec {
  quint32 color = 0xFFFFFF;
  BrushStyle style = BrushStyle::Solid;
  bool operator==(const BrushSpec&) const = default;
};

enum class OpKind : quint8 { Text, Line, Rect, Polygon, Image };

// One drawing operation. Text: `p1` is the left end of the baseline, `angle` in degrees counter-
// clockwise about p1. Line and Rect: from p1 to p2. Polygon: `points`. Image: the picture
// `image` (index into Page::images) stretched over the rectangle p1..p2.
struct PageOp {
  OpKind kind = OpKind::Text;
  QPointF p1;
  QPointF p2;
  QPolygonF points;
  QString text;
  FontSpec font;
  double angle = 0.0;
  PenSpec pen;
  BrushSpec brush;
  int image = -1;
};

struct Page {
  QSizeF sizeMM{210.0, 297.0};  // as oriented: landscape pages are wider than high
  Orientation orientation = Orientation::Portrait;
  std::vector<PageOp> ops;
  std::vector<QByteArray> images;  // JPEG, BMP or PNG bytes as given; decoded by content

  // Index of `bytes` in `images`, adding it when new.
  int addImage(const QByteArray& bytes);
};

inline constexpr quint16 PageStreamVersion = 1;

// Writes pages to a ".qlxReport" file as they are finished. Throws base::Exception with a German
// message when the file cannot be created or written.
class PageStreamWriter {
public:
  explicit PageStreamWriter(const QString& fileName);
  ~PageStreamWriter();
  PageStreamWriter(const PageStreamWriter&) = delete;
  PageStreamWriter& operator=(const PageStreamWriter&) = delete;

  void writePage(const Page& page);
  // Writes the end tag and closes the file.
  void finish();
  int pageCount() const { return m_pages; }

private:
  QFile* m_file;
  QDataStream* m_out;
  int m_pages = 0;
};

// The pages of a ".qlxReport" file or of a recording held in memory.
class PageStream {
public:
  PageStream() = default;
  explicit PageStream(std::vector<Page> pages) : m_pages(std::move(pages)) {}

  // Reads a whole file. Throws base::Exception ("Die Datei ... ist kein gültiger Seitenstrom.")
  // for a missing, foreign, newer or damaged file.
  static PageStream load(const QString& fileName);
  static PageStream fromBytes(const QByteArray& bytes, const QString& nameForMessages);

  int pageCount() const { return int(m_pages.size()); }
  const Page& page(int index) const { return m_pages.at(std::size_t(index)); }
  const std::vector<Page>& pages() const { return m_pages; }

private:
  std::vector<Page> m_pages;
};

QByteArray SerializePage(const Page& page);

} // namespace quendrel::documents
