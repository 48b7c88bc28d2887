/*
 * Turns the progress calls into lines of text and counts runs and steps, from which Cancelled
 * derives its answer.
 */
#include "tests/support/RecordingProgress.h"

namespace quendrel::test {

namespace {

QString Line(const QString& word, const QString& text) {
  return text.isEmpty() ? word : word + QLatin1Char(' ') + text;
}

} // namespace

void RecordingProgress::Start(int count, const QString& text) {
  ++depth;
  lines << Line(QStringLiteral("Start %1").arg(count), text);
}

void RecordingProgress::SetCount(int count) {
  lines << QStringLiteral("SetCount %1").arg(count);
}

void RecordingProgress::Step(const QString& text) {
  ++steps;
  lines << Line(QStringLiteral("Step"), text);
}

void RecordingProgress::SetText(const QString& text) {
  lines << Line(QStringLiteral("Text"), text);
}

bool RecordingProgress::Cancelled() const {
  ++cancelQuestions;
  // With cancelAfter 2 the answer turns true at the second Step, with 0 as soon as a run is
  // active. Start does not reset `steps`, so a second run counts on.
  return depth > 0 && cancelAfter >= 0 && steps >= cancelAfter;
}

void RecordingProgress::Stop() {
  if (depth > 0)
    --depth;
  lines << QStringLiteral("Stop");
}

} // namespace quendrel::test
