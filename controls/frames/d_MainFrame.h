#pragma once

// The base of the program's main window: it registers screens (frames), shows one at a time in
// its content panel, builds its caption from the program name and the screen's caption, keeps one
// font size for itself, saves its own and every created screen's settings when it closes, and
// handles the user messages posted to it (d_Frame.h).

#include "controls/forms/KqvForm.h"
#include "controls/frames/d_Frame.h"

#include <QPointer>

class QMenuBar;

namespace quendrel::controls {

class TkqvFrameContainer;
class TqlxParameter;

class TdMainFrame : public TKqvForm {
  Q_OBJECT
public:
  explicit TdMainFrame(QWidget* parent = nullptr);
  ~TdMainFrame() override;

  QWidget* pa_Frame;     // holds the screen frames
  TqlxParameter* PAR;    // window position and "qlxFontSize"
  TdActionList* ax;
  QAction* ax_Ende;      // "Beenden", Alt+X
  QAction* ax_Anfang;    // "Anfang"
  QAction* ax_Refresh;   // "Aktualisieren"
  QMenuBar* mm;
  TkqvFrameContainer* fc;

  // The program's name, version and build for the caption; empty in the base.
  virtual QString GetProgNameVersionBuild() { return {}; }
  // Shows the record aID of the screen kind aZiel; nothing in the base.
  virtual void qlxJump(quint8 aZiel, int aID) {}

  // Registers a screen with the caption "qlxFrame_<n>" and returns its index n.
  int AddFrame(const QString& frameClass);
  template <class T>
  int AddFrame() {
    return AddFrame(FrameClass<T>());
  }
  // Shows screen `index`: creates its frame on first use, brings it to the front, makes only its
  // shortcuts active, focuses it and rebuilds the caption.
  void ShowFrame(int index);
  TdFrame* GetAktuellesFrame() const { return m_aktuell.data(); }

  int qlxFontSize() const { return FqlxFontSize; }
  // Sets the window's font size and hands it to every created frame.
  void SetqlxFontSize(int size);

  // The caption rule: GetProgNameVersionBuild, and " [" + the current frame's caption + "]".
  void CaptionAktualisieren();

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  // Centred 800 x 600, then the saved position.
  virtual void KqvFormCreate();
  // Saves the settings; closing is never vetoed.
  virtual void KqvFormCloseQuery();

private:
  void ForEachTdFrame(const std::function<void(TdFrame*)>& proc) const;

  QPointer<TdFrame> m_aktuell;
  int FqlxFontSize = 0;
  bool m_erzeugt = false;
};

} // namespace quendrel::controls
