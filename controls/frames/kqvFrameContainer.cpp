/*
 * Keeps a list of frame registrations and turns an entry into a live widget when it is started. No
 * frame pointer is stored: a frame is looked up by class name among the parent's direct children,
 * so a deleted frame is simply not found and the next start builds a new one. Starting creates the
 * frame if needed, names it, puts it into the parent's layout, reports it through DoCreateFrame
 * and brings it to the front. The frame parent must be settled before the first start, since
 * changing it later makes frames in the old parent unreachable here.
 */
#include "controls/frames/kqvFrameContainer.h"

#include "controls/frames/d_Frame.h"

#include "base/core/Exceptions.h"

#include <QStackedLayout>
#include <QStringList>

namespace quendrel::controls {

namespace {

[[noreturn]] void IndexFehler(int index) {
  throw base::Exception(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

// The name of a frame as its class gives it when it sets none: the class name without namespace
// and without the leading "T".
QString EigenerName(const TkqvFrame* frame) {
  if (!frame->objectName().isEmpty())
    return frame->objectName();
  QString name = QString::fromLatin1(frame->metaObject()->className());
  // Without a colon lastIndexOf gives -1 and the whole name is kept. "app::TListe" becomes
  // "TListe" here and "Liste" in the next step.
  name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
  return name.startsWith(QLatin1Char('T')) ? name.mid(1) : name;
}

} // namespace

// The count is taken once, so registrations added during the enumeration are not visited. The
// index starts at -1, so MoveNext must come before the first Current.
TkqvFrameContainerEnumerator::TkqvFrameContainerEnumerator(const TkqvFrameContainer* container)
    : m_container(container), m_count(container->Count()) {}

bool TkqvFrameContainerEnumerator::MoveNext() {
  ++m_index;
  return m_index < m_count;
}

TkqvFrameInfo* TkqvFrameContainerEnumerator::Current() const {
  return m_container->FrameInfo(m_index);
}

TkqvFrameContainer::TkqvFrameContainer(QObject* owner) : QObject(owner) {}

TkqvFrameContainer::~TkqvFrameContainer() = default;

TkqvFrameInfo* TkqvFrameContainer::FrameInfo(int index) const {
  if (index < 0 || index >= Count())
    IndexFehler(index);
  return m_infos[size_t(index)].get();
}

TkqvFrameInfo* TkqvFrameContainer::AddFrameClass(const QString& caption, const QString& frameClass) {
  auto info = std::make_unique<TkqvFrameInfo>();
  info->Caption = caption;
  info->FrameClass = frameClass;
  m_infos.push_back(std::move(info));
  // The entry lives on the heap, so this pointer stays valid while the list grows, until
  // AssignFrameClass clears the list or the container is destroyed.
  return m_infos.back().get();
}

void TkqvFrameContainer::AssignFrameClass(const TkqvFrameContainer& source) {
  // Without this test, assigning a container to itself would clear the list it is about to copy.
  if (&source == this)
    return;
  m_infos.clear();
  for (const auto& info : source.m_infos)
    AddFrameClass(info->Caption, info->FrameClass)->Tag = info->Tag;
}

void TkqvFrameContainer::GetAllCaptions(QStringList& list, bool onlyVisible) const {
  list.clear();
  for (const auto& info : m_infos)
    if (!onlyVisible || info->Visible)
      list << info->Caption;
}

QWidget* TkqvFrameContainer::Parent() const {
  if (m_frameParent)
    return m_frameParent.data();
  return qobject_cast<QWidget*>(parent());
}

TkqvFrame* TkqvFrameContainer::FindFrameOfClass(const QString& frameClass) const {
  QWidget* parent = Parent();
  if (!parent)
    return nullptr;
  const QByteArray name = frameClass.toLatin1();
  for (QObject* child : parent->children())
    if (child->metaObject()->className() == name)
      return qobject_cast<TkqvFrame*>(child);
  return nullptr;
}

TkqvFrame* TkqvFrameContainer::FindFrame(int aIndex) const {
  return FindFrameOfClass(FrameInfo(aIndex)->FrameClass);
}

TkqvFrame* TkqvFrameContainer::StartFrame(int aIndex, bool onlyVisible) {
  TkqvFrameInfo* info = nullptr;
  if (onlyVisible) {
    // With A hidden and B and C visible, index 1 skips A, counts B as 0 and stops at C, while
    // FindFrame(1) gives B. A negative index matches nothing and throws.
    int sichtbar = -1;
    for (const auto& i : m_infos)
      if (i->Visible && ++sichtbar == aIndex) {
        info = i.get();
        break;
      }
    if (!info)
      IndexFehler(aIndex);
  } else {
    info = FrameInfo(aIndex);
  }
  TkqvFrame* frame = FindFrameOfClass(info->FrameClass);
  QWidget* parent = Parent();
  if (!frame) {
    if (!parent)
      throw base::Exception(QStringLiteral("Der Frame-Container hat kein Elternfenster."));
    // Layout and painting wait until the frame is complete, also when building it fails.
    const bool updates = parent->updatesEnabled();
    parent->setUpdatesEnabled(false);
    // The destructor runs at the end of this block or when an exception leaves it. It restores the
    // earlier value, so a parent whose updates were already off stays that way.
    struct Fortsetzen {
      QWidget* p;
      bool updates;
      ~Fortsetzen() { p->setUpdatesEnabled(updates); }
    } fortsetzen{parent, updates};
    frame = CreateFrameOfClass(info->FrameClass, parent);
    // Frames of several windows never clash by name.
    frame->setObjectName(QStringLiteral("%1_%2").arg(parent->objectName(), EigenerName(frame)));
    // One frame is visible at a time: the covered ones are hidden, so nothing of them shows
    // through the gaps of the front one, which paints its own background.
    if (!parent->layout()) {
      auto* stack = new QStackedLayout(parent);
      stack->setContentsMargins(0, 0, 0, 0);
    }
    frame->setAutoFillBackground(true);
    parent->layout()->addWidget(frame);
    DoCreateFrame(frame);
  }
  // Making the frame current hides the one shown before. A parent that brought another kind of
  // layout skips this and relies on show and raise.
  if (auto* stack = qobject_cast<QStackedLayout*>(parent ? parent->layout() : nullptr))
    stack->setCurrentWidget(frame);
  frame->show();
  frame->raise();
  return frame;
}

void TkqvFrameContainer::ForEach(const TkqvFrameProc& proc) const {
  for (int i = 0; i < Count(); ++i)
    if (TkqvFrame* frame = FindFrame(i))
      proc(frame);
}

void TkqvFrameContainer::DoCreateFrame(TkqvFrame* frame) {
  if (OnCreateFrame)
    OnCreateFrame(this, frame);
}

} // namespace quendrel::controls
