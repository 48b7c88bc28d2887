#pragma once

// An IProgress fake for tests: records every call as a line ("Start 3 Titel", "SetCount 5",
// "Step Datei", "Text x", "Stop"; a line without text ends after its word or number), keeps
// the nesting depth and can answer Cancelled() true after a number of steps. It installs
// nothing by itself: pass it where an IProgress is taken, or install it with ScopedProgress.

#include "base/core/Progress.h"

#include <QStringList>

namespace quendrel::test {

class RecordingProgress : public base::IProgress {
public:
  QStringList lines;
  int depth = 0;          // runs started and not stopped; a Stop too many leaves 0 (and its line)
  int steps = 0;          // every Step since construction
  int cancelAfter = -1;   // Cancelled() answers true while a run is active once `steps` reaches it
  mutable int cancelQuestions = 0;

  void Start(int count, const QString& text = QString()) override;
  void SetCount(int count) override;
  void Step(const QString& text = QString()) override;
  void SetText(const QString& text) override;
  bool Cancelled() const override;
  void Stop() override;

  // The lines joined by "|", for a comparing assert that shows the whole history.
  QString Joined() const { return lines.join(QLatin1Char('|')); }
};

// Installs a progress with base::SetProgress and restores the previous one when it goes.
class ScopedProgress {
public:
  explicit ScopedProgress(base::IProgress& progress) : m_previous(base::SetProgress(&progress)) {}
  ~ScopedProgress() { base::SetProgress(m_previous); }
  ScopedProgress(const ScopedProgress&) = delete;
  ScopedProgress& operator=(const ScopedProgress&) = delete;

private:
  base::IProgress* m_previous;
};

} // namespace quendrel::test
