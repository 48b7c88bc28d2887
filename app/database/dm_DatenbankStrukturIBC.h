#pragma once

// The structure window: shows the run of the structure engine (TDatenbankStruktur) with its
// caption and a progress bar while it lasts.

#include "app/data/database/dm_DatenbankStruktur.h"
#include "controls/forms/KqvForm.h"

#include <QString>

#include <functional>
#include <memory>

class QProgressBar;

namespace quendrel::app {

using namespace app_data;

class TdmDatenbankStrukturIBC : public controls::TKqvForm {
  Q_OBJECT
public:
  explicit TdmDatenbankStrukturIBC(std::function<void()> aKorrekturVorUpdate = {}, QWidget* parent = nullptr);
  ~TdmDatenbankStrukturIBC() override;

  TDatenbankStruktur& Struktur() { return m_struktur; }
  QProgressBar* tacho() const { return m_tacho; }

  base::TibDBOpenResult OpenDatenbank(const QString& aIBConfFile, bool amitLogfile);

private:
  class Book;
  void KqvFormCreate();

  TDatenbankStruktur m_struktur;
  QProgressBar* m_tacho;
  std::unique_ptr<Book> m_book;
};

// Shows the structure window (not modal), runs OpenDatenbank and frees the window in every case.
base::TibDBOpenResult OpenDatenbankStruktur(const QString& aIBConfFile, bool amitLogfile,
                                            const std::function<void()>& aKorrekturVorUpdate = {});

} // namespace quendrel::app
