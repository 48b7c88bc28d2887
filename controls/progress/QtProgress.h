#pragma once

// The progress interface over tachos: every run is a TqlxTacho of its own, stacked as the runs
// nest, so the outermost run opens the shared window (with a cancel button) and the inner ones
// count inside it without drawing, as nested tachos do (ql7_Tacho.h).

#include "base/core/Progress.h"

#include <QPointer>

#include <memory>
#include <vector>


namespace quendrel::controls {

class TqlxTacho;

class QtProgress : public base::IProgress {
public:
  // `owner` owns the windows when it is a window.
  explicit QtProgress(QObject* owner = nullptr);
  // Stops every run still open.
  ~QtProgress() override;
  QtProgress(const QtProgress&) = delete;
  QtProgress& operator=(const QtProgress&) = delete;

  // The window title is `text`, or "Bitte warten..." without one.
  void Start(int count, const QString& text = QString()) override;
  void SetCount(int count) override;
  // A text becomes the window title, as does SetText's.
  void Step(const QString& text = QString()) override;
  void SetText(const QString& text) override;
  // The window's cancel button belongs to the outermost run; a cancel there cancels every run
  // nested in it too.
  bool Cancelled() const override;
  void Stop() override;

  // The runs open now, outermost first; for tests.
  int Runs() const { return static_cast<int>(m_runs.size()); }

private:
  struct Run {
    std::unique_ptr<TqlxTacho> tacho;
    QString title;
  };
  QPointer<QObject> m_owner;
  std::vector<Run> m_runs;
};

} // namespace quendrel::controls
