#include "controls/progress/QtProgress.h"

#include "controls/progress/ql7_Tacho.h"
#include "controls/services/SignalBeenden.h"

#include <algorithm>

namespace quendrel::controls {

namespace {

const QString BitteWarten = QStringLiteral("Bitte warten...");

} // namespace

QtProgress::QtProgress(QObject* owner) : m_owner(owner) {}

QtProgress::~QtProgress() {
  while (!m_runs.empty())
    Stop();
}

void QtProgress::Start(int count, const QString& text) {
  Run run{std::make_unique<TqlxTacho>(m_owner.data()), text.isEmpty() ? BitteWarten : text};
  run.tacho->Start(run.title, count, true);
  // A tacho opened with a maximum of 0 shows an empty normal bar; set again while active, it runs.
  if (count == 0)
    run.tacho->SetMax(0);
  m_runs.push_back(std::move(run));
}

void QtProgress::SetCount(int count) {
  if (m_runs.empty())
    return;
  // Restart sets the window title; the run's own one keeps it.
  Run& run = m_runs.back();
  run.tacho->Restart(run.title, count);
}

void QtProgress::Step(const QString& text) {
  if (m_runs.empty())
    return;
  Run& run = m_runs.back();
  if (text.isEmpty()) {
    run.tacho->Skip();
  } else {
    run.title = text;
    run.tacho->Skip(text);
  }
}

void QtProgress::SetText(const QString& text) {
  if (m_runs.empty())
    return;
  Run& run = m_runs.back();
  run.title = text;
  run.tacho->SetFormCaption(text);
}

bool QtProgress::Cancelled() const {
  // A program asked to end (SIGTERM, logout) cancels its running work as the user's "Abbruch"
  // does: work that waits for nothing else would otherwise hold the end up.
  if (!m_runs.empty() && BeendenAngefordert())
    return true;
  return std::any_of(m_runs.begin(), m_runs.end(), [](const Run& run) { return run.tacho->Abbruch(); });
}

void QtProgress::Stop() {
  if (m_runs.empty())
    return;
  m_runs.back().tacho->Stop(false);
  m_runs.pop_back();
}

} // namespace quendrel::controls
