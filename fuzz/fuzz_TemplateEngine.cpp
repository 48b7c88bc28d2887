// Feeds arbitrary bytes to the template engine as a template file and prints it on a page writer
// that records into memory, with fixed character widths and a host that answers every variable
// and supplies three records to every loop. The engine must end (no hang), raise nothing but
// base::Exception (a failed jump is an internal error) and give the page writer back with its
// own handlers.

#include "base/core/Exceptions.h"
#include "documents/pages/PageWriter.h"
#include "documents/templates/ql7_TXTVorlage.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace quendrel;
using namespace quendrel::documents;

namespace {

class FesteBreiten : public TextMetrics {
public:
  double textWidth(const FontSpec& font, const QString& text) const override {
    return text.size() * 0.2 * font.sizePt * (font.bold ? 2 : 1);
  }
  double ascent(const FontSpec& font) const override { return 0.4 * font.sizePt; }
  double descent(const FontSpec& font) const override { return 0.1 * font.sizePt; }
  double lineHeight(const FontSpec& font) const override { return 0.5 * font.sizePt; }
};

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("vorlage.txt"));
  {
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }

  PageWriter rp(std::make_shared<FesteBreiten>());
  TqlxTXTVorlage engine;
  engine.BaseReport = &rp;
  engine.OnVariable = [](TqlxTXTVorlage&, const QString& name, QString& wert) {
    wert = name.size() % 3 == 0 ? QString() : name.left(8) + QStringLiteral(" #&");
  };
  // Three records to every loop, counted per loop level and not per name: a name built from
  // variables (".BEGIN=K&LFDNR&") differs at every pass.
  int records = 0, details = 0;
  engine.OnNextRecord = [&records](TqlxTXTVorlage&, const QString&, bool first, bool& ende) {
    records = first ? 1 : records + 1;
    ende = records >= 3;
  };
  engine.OnNextDetailRecord = [&details](TqlxTXTVorlage&, const QString&, bool first, bool& ende) {
    details = first ? 1 : details + 1;
    ende = details >= 3;
  };
  engine.OnNextBmp = [](TqlxTXTVorlage&, QString& name) { name.clear(); };
  bool fremderHandler = false;
  rp.setNewPageHandler([] {});
  rp.setPrintHandler([&] {
    try {
      engine.DruckeDatei(datei);
    } catch (const base::Exception&) {
    }
    fremderHandler = !rp.newPageHandler() || !rp.printFooterHandler();
  });
  rp.setPrintFooterHandler([] {});
  rp.execute();
  Check(!fremderHandler);
  Check(rp.recordedPages().pageCount() >= 1);
  return 0;
}
