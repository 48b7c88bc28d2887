#pragma once

// The progress interface beside the UI services (UiServices.h): logic reports long work through
// it and constructs no widget. The progress windows implement it in controls/; tests install a
// recording fake.
//
// Contract beyond the comments of the members:
// - Every call other than Start concerns the innermost run. Without an active run, SetCount, Step
//   and SetText do nothing, Cancelled answers false and Stop does nothing, so a Stop too many is
//   harmless.
// - Counts are steps; counting past the count is allowed.
// - Cancelled is only a question: nothing is thrown, the caller ends its work between steps.
// - Implementations may let pending window events run inside these calls.
// - Nothing here is thread-safe; progress is reported from the GUI thread.
// Prefer ProgressRun to a bare Start, so that the run also ends when the work is left by an
// exception.

#include <QString>

namespace quendrel::base {

// Progress of long work, reported by logic that runs headless (data modules, the structure engine,
// imports). Runs nest: a run started while another is active belongs to it, and Stop ends the innermost.
class IProgress {
public:
  virtual ~IProgress() = default;
  // Begins a run of `count` steps (0: the count is not known, a running bar) titled `text`.
  virtual void Start(int count, const QString& text = QString()) = 0;
  // Sets the count of the innermost run anew (0: running bar) and counts from 0 again.
  virtual void SetCount(int count) = 0;
  // Counts one step of the innermost run; a non-empty text is shown as the title.
  virtual void Step(const QString& text = QString()) = 0;
  // Shows `text` as the title without counting.
  virtual void SetText(const QString& text) = 0;
  // True once the user asked to cancel the innermost run (the cancel question).
  virtual bool Cancelled() const = 0;
  // Ends the innermost run; without one, nothing happens.
  virtual void Stop() = 0;
};

// The progress in use. Without an installed one a headless one does nothing (Cancelled false).
IProgress& Progress();
// Installs `progress` (not owned; nullptr restores the headless one). Returns the previous one.
IProgress* SetProgress(IProgress* progress);

// The headless progress, which shows nothing: for runs that report to no one, whatever is installed.
IProgress& StillerFortschritt();

// A run that ends when the object goes out of scope, also when left by an exception.
class ProgressRun {
public:
  explicit ProgressRun(int count, const QString& text = QString()); // on Progress()
  ProgressRun(IProgress& progress, int count, const QString& text = QString());
  ~ProgressRun(); // Stop() unless Stop was called; never throws
  void SetCount(int count);
  void Step(const QString& text = QString());
  void SetText(const QString& text);
  bool Cancelled() const;
  // Ends the run now; later calls of Stop and the destructor do nothing more.
  void Stop();
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;

private:
  IProgress& m_progress;
  bool m_active = true;
};

} // namespace quendrel::base
