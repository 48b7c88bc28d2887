/*
 * Answers dialogs at once from queues the test fills beforehand and keeps the requests for it to
 * check afterwards. The file, files, save and folder dialogs share one queue and one request list,
 * so their answers must be queued in the order the dialogs open. Only the wait notices are guarded
 * by a mutex.
 */
#include "tests/support/RecordingUi.h"

namespace quendrel::test {

// SetUiServices hands back the services it replaces. Nested fakes must go in reverse order, or a
// destroyed one is installed again.
RecordingUi::RecordingUi() : m_previous(base::SetUiServices(this)) {}

RecordingUi::~RecordingUi() {
  base::SetUiServices(m_previous);
}

base::MsgResult RecordingUi::MessageBox(base::MsgKind kind, const QString& caption, const QString& text,
                                        base::MsgButtons buttons, base::MsgResult defaultButton) {
  boxes.push_back({kind, caption, text, buttons, defaultButton});
  if (boxAnswers.empty())
    return defaultButton;
  base::MsgResult r = boxAnswers.front();
  boxAnswers.pop_front();
  return r;
}

bool RecordingUi::nextFile(QString& out) {
  if (fileAnswers.empty())
    return false;
  QString f = fileAnswers.front();
  fileAnswers.pop_front();
  // The cancel has used up its queue entry by now and leaves `out` as the caller set it.
  if (f.isEmpty())
    return false;
  out = f;
  return true;
}

bool RecordingUi::OpenFileDialog(const base::FileDialogRequest& request, QString& fileName) {
  fileRequests.push_back(request);
  return nextFile(fileName);
}

bool RecordingUi::OpenFilesDialog(const base::FileDialogRequest& request, QStringList& fileNames) {
  fileRequests.push_back(request);
  QString f;
  if (!nextFile(f))
    return false;
  // One queued answer holds the whole selection: "a\nb" gives two names.
  fileNames = f.split(QLatin1Char('\n'));
  return true;
}

bool RecordingUi::SaveFileDialog(const base::FileDialogRequest& request, QString& fileName) {
  fileRequests.push_back(request);
  return nextFile(fileName);
}

bool RecordingUi::SelectFolderDialog(const QString& caption, QString& folder) {
  base::FileDialogRequest r;
  r.caption = caption;
  r.folder = folder;
  fileRequests.push_back(r);
  return nextFile(folder);
}

bool RecordingUi::InputText(const QString&, const QString&, QString& value) {
  if (textAnswers.empty())
    return false;
  QString t = textAnswers.front();
  textAnswers.pop_front();
  // An empty text that is not null counts as entered.
  if (t.isNull())
    return false;
  value = t;
  return true;
}

void RecordingUi::WaitNotice(const QString& text) {
  base::UiServices::WaitNotice(text);
  std::lock_guard<std::mutex> lock(m_waitMutex);
  m_waitNotices << text;
}

void RecordingUi::WaitNoticeEnd() {
  std::lock_guard<std::mutex> lock(m_waitMutex);
  ++m_waitNoticesEnded;
}

QStringList RecordingUi::waitNotices() const {
  std::lock_guard<std::mutex> lock(m_waitMutex);
  return m_waitNotices;
}

int RecordingUi::waitNoticesEnded() const {
  std::lock_guard<std::mutex> lock(m_waitMutex);
  return m_waitNoticesEnded;
}

} // namespace quendrel::test
