/*
 * Keeps one process-wide pointer to the installed progress and falls back to a do-nothing object
 * while it is null. ProgressRun pairs a Start with its Stop and forwards calls only while its
 * active flag is set. It holds a reference to the progress it began on, so that object must
 * outlive the run, even if another is installed meanwhile.
 */
#include "base/core/Progress.h"

namespace quendrel::base {

namespace {

class HeadlessProgress final : public IProgress {
public:
  void Start(int, const QString&) override {}
  void SetCount(int) override {}
  void Step(const QString&) override {}
  void SetText(const QString&) override {}
  bool Cancelled() const override { return false; }
  void Stop() override {}
};

HeadlessProgress& headless() {
  static HeadlessProgress progress;
  return progress;
}

IProgress* g_progress = nullptr;

} // namespace

IProgress& Progress() {
  return g_progress ? *g_progress : headless();
}

IProgress& StillerFortschritt() {
  return headless();
}

// Passing the returned pointer back in undoes an install; null is valid both ways.
IProgress* SetProgress(IProgress* progress) {
  IProgress* previous = g_progress;
  g_progress = progress;
  return previous;
}

ProgressRun::ProgressRun(int count, const QString& text) : ProgressRun(Progress(), count, text) {}

ProgressRun::ProgressRun(IProgress& progress, int count, const QString& text) : m_progress(progress) {
  m_progress.Start(count, text);
}

ProgressRun::~ProgressRun() {
  // The destructor may run while an exception leaves the work: a failing Stop must not end the
  // program.
  try {
    Stop();
  } catch (...) {
  }
}

void ProgressRun::SetCount(int count) {
  if (m_active)
    m_progress.SetCount(count);
}

void ProgressRun::Step(const QString& text) {
  if (m_active)
    m_progress.Step(text);
}

void ProgressRun::SetText(const QString& text) {
  if (m_active)
    m_progress.SetText(text);
}

bool ProgressRun::Cancelled() const {
  return m_active && m_progress.Cancelled();
}

void ProgressRun::Stop() {
  if (!m_active)
    return;
  // Cleared before the call, so that a Stop that throws is not called again by the destructor.
  m_active = false;
  m_progress.Stop();
}

} // namespace quendrel::base
