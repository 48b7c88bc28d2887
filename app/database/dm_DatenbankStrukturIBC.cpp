/*
 * Runs the database structure engine behind a small progress window. OpenDatenbankStruktur creates
 * and shows the window, then calls its OpenDatenbank, which hands the engine a Book; the engine's
 * calls on Book move the bar and let pending events run. All of this happens synchronously, so the
 * caller gets the result only once the run is over.
 */
#include "app/database/dm_DatenbankStrukturIBC.h"


#include <QFont>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace quendrel::base;

// ---- TdmDatenbankStrukturIBC

// The window's own bar shows the engine's run; nested runs count into it.
class TdmDatenbankStrukturIBC::Book : public IProgress {
public:
  explicit Book(QProgressBar* bar) : m_bar(bar) {}
  void Start(int count, const QString&) override {
    // Only the outermost Start sets the range: after Start(10), a nested Start(5) raises the depth
    // to 2 and leaves the bar at 0 to 10, while its steps still advance it.
    if (m_tiefe++ == 0)
      SetCount(count);
  }
  void SetCount(int count) override {
    m_bar->setRange(0, count);
    m_bar->setValue(0);
    controls::ProcessPendingEvents();
  }
  void Step(const QString&) override {
    m_bar->setValue(m_bar->value() + 1);
    controls::ProcessPendingEvents();
  }
  void SetText(const QString&) override {}
  bool Cancelled() const override { return false; }
  void Stop() override {
    // An unmatched Stop changes nothing, so the depth never goes negative and the next Start still
    // sets the range.
    if (m_tiefe > 0)
      --m_tiefe;
  }

private:
  QProgressBar* m_bar;
  int m_tiefe = 0;
};

TdmDatenbankStrukturIBC::TdmDatenbankStrukturIBC(std::function<void()> aKorrekturVorUpdate, QWidget* parent)
    : TKqvForm(parent), m_struktur(std::move(aKorrekturVorUpdate)) {
  setObjectName(QStringLiteral("dmDatenbankStrukturIBC"));
  setWindowTitle(QStringLiteral("Verbindung zur Datenbank herstellen"));
  setModal(false);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  resize(498, 342);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  m_tacho = new QProgressBar(this);
  m_tacho->setObjectName(QStringLiteral("tacho"));
  m_tacho->setFixedHeight(17);
  m_tacho->setTextVisible(false);
  layout->addWidget(m_tacho);
  m_book = std::make_unique<Book>(m_tacho);
  KqvFormCreate();
}

// Defined here, where Book is complete, because unique_ptr needs the full type to delete it.
TdmDatenbankStrukturIBC::~TdmDatenbankStrukturIBC() = default;

void TdmDatenbankStrukturIBC::KqvFormCreate() {
  // Centred on the main window; before it exists the window system centres it on the screen.
  if (QWidget* main = controls::MainForm()) {
    QRect r = geometry();
    r.moveCenter(main->geometry().center());
    move(r.topLeft());
  }
}

TibDBOpenResult TdmDatenbankStrukturIBC::OpenDatenbank(const QString& aIBConfFile, bool amitLogfile) {
  return m_struktur.OpenDatenbank(aIBConfFile, amitLogfile, m_book.get());
}

TibDBOpenResult OpenDatenbankStruktur(const QString& aIBConfFile, bool amitLogfile,
                                      const std::function<void()>& aKorrekturVorUpdate) {
  auto window = std::make_unique<TdmDatenbankStrukturIBC>(aKorrekturVorUpdate);
  window->show();
  // Lets the window appear before the engine occupies the thread.
  controls::ProcessPendingEvents();
  const TibDBOpenResult result = window->OpenDatenbank(aIBConfFile, amitLogfile);
  window->hide();
  return result;
}

} // namespace quendrel::app
