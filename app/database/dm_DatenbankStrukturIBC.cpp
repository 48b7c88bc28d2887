#include "app/database/dm_DatenbankStrukturIBC.h"

#include "base/core/Exceptions.h"
#include "base/db/kqvFIBDatabase.h"
#include "base/sys/ql7_sys.h"

#include <QFont>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace quendrel::base;

const QString StrukturFehlerText =
    QStringLiteral("Eine Verbindung zur Datenbank konnte nicht hergestellt werden.\rDas Programm wird beendet.\r");

namespace {

std::function<void()>& korrekturVorUpdate() {
  static std::function<void()> korrektur;
  return korrektur;
}

QString messageOf(const std::exception& e) {
  if (auto* q = dynamic_cast<const Exception*>(&e))
    return q->message();
  return QString::fromUtf8(e.what());
}

} // namespace

void SetKorrekturVorUpdate(std::function<void()> korrektur) {
  korrekturVorUpdate() = std::move(korrektur);
}

// ---- TDatenbankStruktur

TDatenbankStruktur::TDatenbankStruktur()
    : m_con(std::make_unique<TkqvIBCConnection>()), m_trans(std::make_unique<FbTransaction>(m_con.get())) {
  DatenbankStrukturDefinieren(m_def);
  m_def.OnBeforeChangeDatabase = [this](TKqvIBDef* sender) { DefBeforeChangeDatabase(sender); };
  m_con->LoginPrompt = false;
}

TDatenbankStruktur::~TDatenbankStruktur() {
  // The engine's connection never outlives the run.
  m_trans.reset();
  m_con.reset();
}

void TDatenbankStruktur::DefBeforeChangeDatabase(TKqvIBDef* Sender) {
  Q_UNUSED(Sender);
  if (korrekturVorUpdate())
    korrekturVorUpdate()();
}

TibDBOpenResult TDatenbankStruktur::OpenDatenbank(const QString& aIBConfFile, bool amitLogfile,
                                                  IkqvBookInterface* Book) {
  try {
    if (amitLogfile)
      m_def.LogfileDir = GetTempVerzeichnis();
    m_con->Disconnect();
    // The path is taken as the caller resolved it, so this run and the main connection read the
    // same file.
    m_con->ConfigFile().ConfigFile = aIBConfFile;
    m_con->ConfigFile().Options = cfoUseUser | cfoUsePassword;
    m_con->UpdateParams();
    m_def.SetConnection(m_con.get());
    m_def.SetTransaction(m_trans.get());
    m_trans->SetConnection(m_con.get());

    FbConnectParams& p = m_def.ConnectParams;
    p.database = m_con->Server.isEmpty()
                     ? m_con->Database
                     : m_con->Server + (m_con->Port.isEmpty() ? QString() : QLatin1Char('/') + m_con->Port) +
                           QLatin1Char(':') + m_con->Database;
    p.userName = m_con->Username;
    p.password = m_con->Password;
    p.charSet = ConnectionCharSet(m_con->Charset);

    return m_def.OpenDatabase(Book, 0, false);
  } catch (const std::exception& e) {
    FehlerMeldungClipboard(StrukturFehlerText + messageOf(e));
    Abort();
  }
}

// ---- TdmDatenbankStrukturIBC

class TdmDatenbankStrukturIBC::Book : public IkqvBookInterface {
public:
  explicit Book(QProgressBar* bar) : m_bar(bar) {}
  void BookStart(int count, const QString&) override {
    m_bar->setRange(0, count);
    m_bar->setValue(0);
    controls::ProcessPendingEvents();
  }
  void BookStep(const QString&) override {
    m_bar->setValue(m_bar->value() + 1);
    controls::ProcessPendingEvents();
  }

private:
  QProgressBar* m_bar;
};

TdmDatenbankStrukturIBC::TdmDatenbankStrukturIBC(QWidget* parent) : TKqvForm(parent) {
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

TibDBOpenResult OpenDatenbankStruktur(const QString& aIBConfFile, bool amitLogfile) {
  auto window = std::make_unique<TdmDatenbankStrukturIBC>();
  window->show();
  controls::ProcessPendingEvents();
  const TibDBOpenResult result = window->OpenDatenbank(aIBConfFile, amitLogfile);
  window->hide();
  return result;
}

} // namespace quendrel::app
