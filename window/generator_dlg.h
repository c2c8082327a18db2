// The main dialog (template 102) and the About box (template 100). The main
// dialog is the GenerateView of the Generate command: its Generate button
// runs RunGenerate, which reads the range and flags through it and shows
// its results in the labels, tooltips and the left window.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "generate/generate_view.h"
#include "win32/dialog.h"
#include "win32/number_edit.h"
#include "win32/tool_tip.h"

class CLargePrimeDlg;

class CAboutDlg : public win::CDialog {
 public:
  CAboutDlg();

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  // Centres the box on its owner, inside the work area.
  BOOL OnInitDialog() override;
};

class CGeneratorDlg : public win::CDialog, public taravel::GenerateView {
 public:
  CGeneratorDlg();
  ~CGeneratorDlg() override;

  win::CToolTipCtrl m_toolTip;
  HICON m_hIcon;
  // m_nMin, m_nMax, m_bTextFile and m_bLeftWindow come from GenerateView.
  CNumberEdit m_editOutput;
  // The large-number window, made at the first "&More ..." press; owned.
  CLargePrimeDlg* m_pLargePrimeDlg = nullptr;

  bool PreTranslateMessage(MSG* msg) override;
  // Releases and deletes the large-number window first.
  void DestroyWindow() override;

  // GenerateView
  // A load exchange also ends topmost when the command cleared the box.
  bool UpdateData(bool save) override;
  void SetItemText(int controlId, const char* text) override;
  void UpdateTipText(int controlId, const char* text) override;
  void SetOutputText(const char* text) override;
  void EnableGenerate(bool enable) override;
  void FocusGenerate() override;
  void EnableClose(bool enable) override;
  void ShowError(const char* text, const char* caption) override;
  void Beep() override;
  void BringToFront() override;
  void ShowNormal() override;
  // A step that has advanced (a long write of the file, a long fill of the
  // left window) shows its share in the caption; other notices show
  // nothing.
  void OnRequestStep(const taravel::RequestStep& step) override;
  uint64_t LeftWindowFillBytes(uint32_t chars) const override;

  // Most characters of a listing that the left window takes; a longer one
  // gets a message in its place.
  static uint32_t s_nLeftWindowMaxChars;

  // A font chosen for a selection of the left window (the number edit
  // control asks before it applies it): for all of a listing, the listing
  // is laid out anew in it and true returned.
  bool OnOutputFontChosen(const CHARFORMATA& change);
  // Whether a Generate request, or a new layout of the listing, is running.
  bool IsBusy() const { return m_bBusy; }
  // Whether the Close item of the system menu is greyed, by the Generate
  // command or by the large-number window's worker.
  bool IsCloseGreyed() const;

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  BOOL OnInitDialog() override;
  bool DoDataExchange(win::CDataExchange& dx) override;
  void OnOK() override;

 private:
  void OnArrowLeft();
  void OnArrowRight();
  void OnLeftWindow();
  void OnMore();
  void OnRangeKillFocus();
  void SetTopmost();
  bool IsTopmost() const;
  // "Output: 37%" in the caption of the "Output" group; now and then the
  // waiting paint and timer messages (never input) are handled, so that the
  // window stays painted and answers what other threads and processes send.
  void ShowProgress(uint64_t done, uint64_t total);
  // Streams a listing into the left window, one paragraph per line.
  void FillListing(const char* text, size_t length);
  // Messages that would start something while a request runs.
  static bool IsRefusedWhileBusy(UINT msg);

  bool m_bBusy = false;
  unsigned m_nProgressPercent = 0;  // shown in the caption, or kNoProgress
  DWORD m_dwLastPump = 0;           // tick count of the last ShowProgress pump

  // Makes the left window empty. A long text is not deleted but goes with
  // the control, which is made anew in its place: Wine's rich edit takes
  // time growing with the square of the paragraphs to delete them.
  void EmptyOutput();
};
