/*
 * Turns recorded pages into a tagged byte stream and back. SerializePage packs one page,
 * PageStreamWriter appends the packed pages to a file, and finish() ends the job with the end tag.
 * On the way in, fromBytes checks the header and splits the data into blocks, and ReadPage unpacks
 * a block or rejects it as a whole. SerializePage and ReadPage must handle the same fields in the
 * same order, since the data carries no field names.
 */
#include "documents/pages/PageStream.h"

#include "base/core/Exceptions.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

namespace quendrel::documents {

namespace {

constexpr char Magic[8] = {'Q', 'L', 'X', 'R', 'P', 'T', '\r', '\n'};
constexpr quint32 TagPage = 0x50414745;  // 'PAGE'
constexpr quint32 TagEnd = 0x454E4420;   // 'END '
// Set on each stream, the one inside a page block included, because QDataStream does not store its
// encoding version in the data.
constexpr auto DataVersion = QDataStream::Qt_6_4;
// The smallest stored operation: a polygon without points (kind, count, pen, brush).
constexpr quint32 MinOpBytes = 1 + 4 + 15 + 5;

QString InvalidStream(const QString& name) {
  return QStringLiteral("Die Datei \"%1\" ist kein gültiger Seitenstrom.").arg(name);
}

void WriteFont(QDataStream& s, const FontSpec& f) {
  s << f.family << f.sizePt << f.bold << f.italic << f.underline << f.strikeOut << f.color;
}
void ReadFont(QDataStream& s, FontSpec& f) {
  s >> f.family >> f.sizePt >> f.bold >> f.italic >> f.underline >> f.strikeOut >> f.color;
}
void WritePen(QDataStream& s, const PenSpec& p) {
  s << p.color << quint8(p.style) << p.width << quint8(p.unit) << quint8(p.mode);
}
// Enum bytes beyond the last enumerator are pulled down to it instead of failing the page: a
// stored style of 9 becomes Clear (5). An enumerator added at the end needs its bound changed
// here.
void ReadPen(QDataStream& s, PenSpec& p) {
  quint8 style, unit, mode;
  s >> p.color >> style >> p.width >> unit >> mode;
  p.style = PenStyle(std::min<quint8>(style, quint8(PenStyle::Clear)));
  p.unit = PenUnit(std::min<quint8>(unit, quint8(PenUnit::Pixels)));
  p.mode = PenMode(std::min<quint8>(mode, quint8(PenMode::Mask)));
}
void WriteBrush(QDataStream& s, const BrushSpec& b) { s << b.color << quint8(b.style); }
void ReadBrush(QDataStream& s, BrushSpec& b) {
  quint8 style;
  s >> b.color >> style;
  b.style = BrushStyle(std::min<quint8>(style, quint8(BrushStyle::Vertical)));
}

// The stream keeps its error status once a read has run past the end, so one check covers the
// whole group of reads before it. The count checks must stay ahead of each resize.
bool ReadPage(const QByteArray& bytes, Page& page) {
  QDataStream s(bytes);
  s.setVersion(DataVersion);
  quint8 orientation;
  quint32 opCount, imageCount;
  s >> page.sizeMM >> orientation >> imageCount;
  // Every stored image takes at least its 4-byte length, every operation at least MinOpBytes.
  if (s.status() != QDataStream::Ok || orientation > 1 || imageCount > quint32(bytes.size()) / 4)
    return false;
  page.orientation = Orientation(orientation);
  page.images.resize(imageCount);
  for (auto& image : page.images)
    s >> image;
  s >> opCount;
  // A block of 1000 bytes allows at most 40 operations (1000 / 25), whatever the count says.
  if (s.status() != QDataStream::Ok || opCount > quint32(bytes.size()) / MinOpBytes)
    return false;
  page.ops.resize(opCount);
  for (auto& op : page.ops) {
    quint8 kind;
    s >> kind;
    if (kind > quint8(OpKind::Image))
      return false;
    op.kind = OpKind(kind);
    switch (op.kind) {
    case OpKind::Text:
      s >> op.p1 >> op.text >> op.angle;
      ReadFont(s, op.font);
      break;
    case OpKind::Line:
      s >> op.p1 >> op.p2;
      ReadPen(s, op.pen);
      break;
    case OpKind::Rect:
      s >> op.p1 >> op.p2;
      ReadPen(s, op.pen);
      ReadBrush(s, op.brush);
      break;
    case OpKind::Polygon: {
      // Read point by point: a damaged count must not allocate more than the page could hold.
      quint32 count;
      s >> count;
      if (s.status() != QDataStream::Ok || count > quint32(bytes.size()) / 16)
        return false;
      op.points.reserve(count);
      for (quint32 i = 0; i < count; ++i) {
        QPointF point;
        s >> point;
        op.points << point;
      }
      ReadPen(s, op.pen);
      ReadBrush(s, op.brush);
      break;
    }
    case OpKind::Image:
      s >> op.p1 >> op.p2 >> op.image;
      // Checked here so that a loaded image operation refers to a picture of its own page.
      if (op.image < 0 || op.image >= int(imageCount))
        return false;
      break;
    }
    if (s.status() != QDataStream::Ok)
      return false;
  }
  // Left-over bytes mean that the layout did not match, so the page is refused.
  return s.atEnd();
}

} // namespace

// Compares whole contents, so a logo drawn five times on a page is stored once. New pictures go to
// the end, which keeps earlier indexes valid.
int Page::addImage(const QByteArray& bytes) {
  for (std::size_t i = 0; i < images.size(); ++i)
    if (images[i] == bytes)
      return int(i);
  images.push_back(bytes);
  return int(images.size() - 1);
}

QByteArray SerializePage(const Page& page) {
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  s.setVersion(DataVersion);
  s << page.sizeMM << quint8(page.orientation) << quint32(page.images.size());
  for (const auto& image : page.images)
    s << image;
  s << quint32(page.ops.size());
  for (const auto& op : page.ops) {
    s << quint8(op.kind);
    switch (op.kind) {
    case OpKind::Text:
      s << op.p1 << op.text << op.angle;
      WriteFont(s, op.font);
      break;
    case OpKind::Line:
      s << op.p1 << op.p2;
      WritePen(s, op.pen);
      break;
    case OpKind::Rect:
      s << op.p1 << op.p2;
      WritePen(s, op.pen);
      WriteBrush(s, op.brush);
      break;
    case OpKind::Polygon:
      // QPolygonF writes a 32-bit count and then its points, the form that ReadPage takes apart by
      // hand.
      s << op.points;
      WritePen(s, op.pen);
      WriteBrush(s, op.brush);
      break;
    case OpKind::Image:
      s << op.p1 << op.p2 << op.image;
      break;
    }
  }
  return bytes;
}

PageStreamWriter::PageStreamWriter(const QString& fileName)
    : m_file(new QFile(fileName)), m_out(new QDataStream) {
  if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    // The reason must be fetched before the file object is deleted. Both objects are deleted by
    // hand because the destructor does not run when the constructor throws.
    QString reason = m_file->errorString();
    delete m_out;
    delete m_file;
    throw base::Exception(
        QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.\r%2").arg(fileName, reason));
  }
  m_out->setDevice(m_file);
  m_out->setVersion(DataVersion);
  m_out->writeRawData(Magic, sizeof Magic);
  *m_out << PageStreamVersion;
}

// The stream goes first because it points to the file. Without finish() the file is closed without
// an end tag.
PageStreamWriter::~PageStreamWriter() {
  delete m_out;
  delete m_file;
}

void PageStreamWriter::writePage(const Page& page) {
  *m_out << TagPage << SerializePage(page);
  if (m_out->status() != QDataStream::Ok)
    throw base::Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.\r%2")
                              .arg(m_file->fileName(), m_file->errorString()));
  ++m_pages;
}

void PageStreamWriter::finish() {
  // A second call finds the file closed and does nothing.
  if (!m_file->isOpen())
    return;
  *m_out << TagEnd;
  // QFile buffers its output, so a full disk may first show up in flush(); the result is taken
  // before close().
  bool ok = m_out->status() == QDataStream::Ok && m_file->flush();
  m_file->close();
  if (!ok)
    throw base::Exception(
        QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(m_file->fileName()));
}

PageStream PageStream::load(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw base::Exception(InvalidStream(fileName));
  return fromBytes(file.readAll(), fileName);
}

PageStream PageStream::fromBytes(const QByteArray& bytes, const QString& name) {
  // The shortest valid stream is 8 magic bytes plus the 2-byte version and yields zero pages.
  if (bytes.size() < int(sizeof Magic) + 2 || !bytes.startsWith(QByteArray(Magic, sizeof Magic)))
    throw base::Exception(InvalidStream(name));
  QDataStream s(bytes);
  s.setVersion(DataVersion);
  s.skipRawData(sizeof Magic);
  quint16 version;
  s >> version;
  if (version == 0 || version > PageStreamVersion)
    throw base::Exception(InvalidStream(name));
  std::vector<Page> pages;
  while (!s.atEnd()) {
    quint32 tag;
    s >> tag;
    if (s.status() != QDataStream::Ok)
      throw base::Exception(InvalidStream(name));
    // Bytes after the end tag are ignored. Without the tag the loop ends with the data, but a
    // block cut off in the middle makes the whole load fail.
    if (tag == TagEnd)
      break;
    QByteArray pageBytes;
    if (tag == TagPage)
      s >> pageBytes;
    Page page;
    if (tag != TagPage || s.status() != QDataStream::Ok || !ReadPage(pageBytes, page))
      throw base::Exception(InvalidStream(name));
    pages.push_back(std::move(page));
  }
  return PageStream(std::move(pages));
}

} // namespace quendrel::documents
