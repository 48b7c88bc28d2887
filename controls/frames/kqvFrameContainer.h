#pragma once

// A non-visual registry of frame classes: it creates a screen frame the first time it is asked
// for, inside its frame parent, and finds it again afterwards. Frames shown before stay alive in
// the parent, hidden behind the one in front: only the front frame is visible.

#include "controls/forms/KqvFrame.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quendrel::controls {

class TkqvFrameInfo {
public:
  QString Caption;
  QString FrameClass; // the registered class name (see FrameClass<T>() in d_Frame.h)
  int Tag = 0;
  bool Visible = true;
};

class TkqvFrameContainer;

class TkqvFrameContainerEnumerator {
public:
  explicit TkqvFrameContainerEnumerator(const TkqvFrameContainer* container);
  bool MoveNext();
  TkqvFrameInfo* Current() const;

private:
  const TkqvFrameContainer* m_container;
  int m_index = -1;
  int m_count;
};

using TkqvContainerFrameEvent = std::function<void(QObject* sender, TkqvFrame* frame)>;
using TkqvFrameProc = std::function<void(TkqvFrame* frame)>;

class TkqvFrameContainer : public QObject {
  Q_OBJECT
public:
  explicit TkqvFrameContainer(QObject* owner = nullptr);
  ~TkqvFrameContainer() override;

  // The window control that owns and holds the frames; forgotten when it is freed. Without one
  // the container's owner is used.
  QWidget* FrameParent() const { return m_frameParent.data(); }
  void SetFrameParent(QWidget* parent) { m_frameParent = parent; }
  TkqvContainerFrameEvent OnCreateFrame;

  int Count() const { return int(m_infos.size()); }
  // Throws Exception for an index outside the list.
  TkqvFrameInfo* FrameInfo(int index) const;
  TkqvFrameInfo* GetFrameInfo(int index) const { return FrameInfo(index); }
  TkqvFrameContainerEnumerator GetEnumerator() const { return TkqvFrameContainerEnumerator(this); }

  TkqvFrameInfo* AddFrameClass(const QString& caption, const QString& frameClass);
  // Copies every registration's caption, class and tag (each copy visible).
  void AssignFrameClass(const TkqvFrameContainer& source);
  void GetAllCaptions(QStringList& list, bool onlyVisible) const;

  // The frame of registration aIndex when it exists; never creates one.
  TkqvFrame* FindFrame(int aIndex) const;
  // Finds or creates the frame of registration aIndex (with onlyVisible: of the aIndex-th visible
  // one) and brings it to the front. A new frame is named "<parent>_<frame>", fills the parent,
  // paints its own background and fires OnCreateFrame.
  TkqvFrame* StartFrame(int aIndex, bool onlyVisible);
  // Calls proc for every registration, in order, whose frame exists.
  void ForEach(const TkqvFrameProc& proc) const;

protected:
  virtual void DoCreateFrame(TkqvFrame* frame);

private:
  QWidget* Parent() const;
  TkqvFrame* FindFrameOfClass(const QString& frameClass) const;

  QPointer<QWidget> m_frameParent;
  std::vector<std::unique_ptr<TkqvFrameInfo>> m_infos;
};

} // namespace quendrel::controls
