#pragma once

// Stands for the main window in tests: records the user messages posted to it (register it with
// base::SetMainFormTarget), so a test sees what the code under test told the main window.

#include "base/core/WindowMessages.h"

#include <QEvent>
#include <QObject>

#include <tuple>
#include <vector>

namespace quendrel::test {

class RecordingMainForm : public QObject {
public:
  std::vector<int> messages;                                 // the message numbers, in order
  std::vector<std::tuple<int, quintptr, qintptr>> posted;    // with their parameters

protected:
  bool event(QEvent* e) override {
    if (e->type() == base::TqlxUserMessage::EventType) {
      auto* m = static_cast<base::TqlxUserMessage*>(e);
      messages.push_back(m->Msg);
      posted.emplace_back(m->Msg, m->WParam, m->LParam);
      return true;
    }
    return QObject::event(e);
  }
};

} // namespace quendrel::test
