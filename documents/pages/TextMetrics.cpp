/*
 * Measures text with Qt font metrics bound to a tiny image of fixed resolution and converts the
 * dots to millimetres. Each measuring call locks the cache, fetches or creates the metrics for the
 * font and scales the result. Widths are taken from the substituted text and font that DrawnText
 * and MakeQFont supply, so drawing must go through the same two functions to match them.
 */
#include "documents/pages/TextMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>

#include <unordered_map>

namespace quendrel::documents {

namespace {

// One dot is about 0.0176 mm, so 200 dots, the size of a 10 pt font, are about 3.53 mm.
constexpr double MMPerDot = 25.4 / LayoutDpi;

// Look-alikes for the characters the templates and bullets use from the symbol fonts.
const QHash<QChar, QChar>& WingdingsMap() {
  static const QHash<QChar, QChar> map{
      {QChar(u'q'), QChar(0x2751)},   {QChar(u'ý'), QChar(0x2612)},  {QChar(u'¨'), QChar(0x25FB)},
      {QChar(u'þ'), QChar(0x2611)},   {QChar(u'o'), QChar(0x25A1)},  {QChar(u'n'), QChar(0x25A0)},
      {QChar(u'l'), QChar(0x25CF)},   {QChar(u'ü'), QChar(0x2713)},  {QChar(u'û'), QChar(0x2717)},
      {QChar(u'Ø'), QChar(0x27A2)},   {QChar(u'§'), QChar(0x25AA)},  {QChar(u'¡'), QChar(0x25CB)},
      {QChar(u'Ÿ'), QChar(0x2022)},   {QChar(u'v'), QChar(0x2756)},  {QChar(u'à'), QChar(0x2192)},
  };
  return map;
}

const QHash<QChar, QChar>& SymbolMap() {
  static const QHash<QChar, QChar> map{
      {QChar(u'Æ'), QChar(0x2297)}, {QChar(u'¸'), QChar(0x00F7)}, {QChar(u'·'), QChar(0x2022)},
      {QChar(u'®'), QChar(0x2192)}, {QChar(u'Ö'), QChar(0x221A)}, {QChar(u'´'), QChar(0x00D7)},
      {QChar(u'£'), QChar(0x2264)}, {QChar(u'³'), QChar(0x2265)}, {QChar(u'¹'), QChar(0x2260)},
      {QChar(u'Å'), QChar(0x2295)}, {QChar(u'à'), QChar(0x25CA)}, {QChar(u'a'), QChar(0x03B1)},
      {QChar(u'b'), QChar(0x03B2)}, {QChar(u'p'), QChar(0x03C0)}, {QChar(u'S'), QChar(0x03A3)},
  };
  return map;
}

// Underline and strike-out are left out because they do not change the measurements. Lower-casing
// lets different spellings of a family share one entry.
QString KeyOf(const FontSpec& f) {
  return f.family.toLower() + QChar(u'|') + QString::number(f.sizePt, 'g', 10) + QChar(u'|') +
         QChar(f.bold ? u'b' : u'-') + QChar(f.italic ? u'i' : u'-');
}

} // namespace

bool isSymbolFont(const QString& family) {
  return family.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0 ||
         family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

QString DrawnText(const FontSpec& font, const QString& text) {
  if (!isSymbolFont(font.family))
    return text;
  // Only two families pass the check above, so anything but "Symbol" is Wingdings here.
  const auto& map = font.family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0
                        ? SymbolMap()
                        : WingdingsMap();
  QString out = text;
  for (QChar& c : out)
    c = map.value(c, c);
  return out;
}

QFont MakeQFont(const FontSpec& s) {
  QFont font(isSymbolFont(s.family) ? QStringLiteral("DejaVu Sans") : s.family);
  // Qt accepts only point sizes above zero; a zero or negative size becomes 1 pt.
  font.setPointSizeF(s.sizePt > 0 ? s.sizePt : 1.0);
  font.setBold(s.bold);
  font.setItalic(s.italic);
  font.setUnderline(s.underline);
  font.setStrikeOut(s.strikeOut);
  font.setHintingPreference(QFont::PreferNoHinting);
  // Without kerning, neighbouring letters do not change each other's advance.
  font.setKerning(false);
  return font;
}

struct QtTextMetrics::Cache {
  QMutex mutex;
  // Nothing is painted on this image; it only gives the metrics their resolution.
  QImage device{1, 1, QImage::Format_ARGB32};
  std::unordered_map<QString, std::unique_ptr<QFontMetricsF>> metrics;

  Cache() {
    // An inch is 0.0254 m, so 1440 dpi becomes 56693 dots per metre after rounding.
    const int dotsPerMeter = qRound(LayoutDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
  }
  // The caller must hold the mutex, since a first request inserts into the map. Entries are never
  // removed and sit behind pointers, so the returned reference survives later insertions.
  const QFontMetricsF& of(const FontSpec& font) {
    auto& slot = metrics[KeyOf(font)];
    if (!slot)
      slot = std::make_unique<QFontMetricsF>(MakeQFont(font), &device);
    return *slot;
  }
};

QtTextMetrics::QtTextMetrics() : m_cache(std::make_unique<Cache>()) {}
QtTextMetrics::~QtTextMetrics() = default;

double QtTextMetrics::textWidth(const FontSpec& font, const QString& text) const {
  // The lock covers the measuring as well as the lookup, because all callers share the same
  // metrics object.
  QMutexLocker lock(&m_cache->mutex);
  return m_cache->of(font).horizontalAdvance(DrawnText(font, text)) * MMPerDot;
}

double QtTextMetrics::ascent(const FontSpec& font) const {
  QMutexLocker lock(&m_cache->mutex);
  return m_cache->of(font).ascent() * MMPerDot;
}

double QtTextMetrics::descent(const FontSpec& font) const {
  QMutexLocker lock(&m_cache->mutex);
  return m_cache->of(font).descent() * MMPerDot;
}

double QtTextMetrics::lineHeight(const FontSpec& font) const {
  QMutexLocker lock(&m_cache->mutex);
  return m_cache->of(font).lineSpacing() * MMPerDot;
}

std::shared_ptr<TextMetrics> DefaultTextMetrics() {
  // Created on the first call and kept for the process, so writers that use it share one font
  // cache.
  static auto metrics = std::make_shared<QtTextMetrics>();
  return metrics;
}

} // namespace quendrel::documents
