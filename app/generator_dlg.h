// The main dialog (template 102) and the About box (template 100). The main
// dialog is the GenerateView of the Generate command: its Generate button
// runs RunGenerate, which reads the range and flags through it and shows
// its results in the labels, tooltips and the left window.
#pragma once
#include <windows.h>

#include "app/generate_view.h"
#include "app/number_edit.h"
#include "app/win32/dialog.h"
#include "app/win32/tool_tip.h"

class CLargePrimeDlg;

class CAboutDlg : public win::CDialog {
 public:
  CAboutDlg();

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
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
  bool UpdateData(bool save) override { return CDialog::UpdateData(save); }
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

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  BOOL OnInitDialog() override;
  bool DoDataExchange(win::CDataExchange& dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnArrowLeft();
  void OnArrowRight();
  void OnLeftWindow();
  void OnMore();
  void OnRangeKillFocus();
  void SetTopmost();

  bool m_bCloseEnabled = true;
};
