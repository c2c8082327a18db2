// CLargePrimeDlg: the modeless large-number window (template 103). The user
// types an integer and presses Enter, draws a random prime of one of twelve
// sizes, or steps to the previous or next prime; Veltrum does the arithmetic
// on a worker thread of its own per command, at most one at a time, while
// the window shows a wait cursor and a live stopwatch.
//
// The main dialog owns the window: it creates it on the first "&More ..."
// press, toggles it afterwards and deletes it (after ReleaseLibrary) when it
// is destroyed itself. The user's Close only hides it.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "veltrum/include/veltrum.h"
#include "win32/dialog.h"
#include "win32/number_edit.h"

class CLargePrimeDlg : public win::CDialog {
 public:
  // Worker modes.
  enum Mode : int32_t { kEnter = 0, kRandom = 1, kPrevious = 2, kNext = 3 };

  CLargePrimeDlg();
  ~CLargePrimeDlg() override;

  // Restores the window when it is minimized or hidden by this dialog,
  // minimizes it otherwise.
  void ToggleShow();
  // Deletes the five number objects and unloads the library. A command that
  // is still running is waited for first, so the library never goes away
  // under the worker.
  void ReleaseLibrary();
  // Loads the library and creates the number objects once; on failure shows
  // the missing-library text. Returns whether the library is attached.
  bool AttachLibrary();

  HICON m_hIcon;
  int32_t m_bHidden = 0;
  int32_t m_bAttached = 0;
  std::atomic<int32_t> m_bBusy{0};
  int32_t m_nStepButton;
  std::atomic<int32_t> m_nMode{kRandom};
  // The running worker; the worker closes it and clears it as its last act.
  std::atomic<HANDLE> m_hThread{nullptr};
  DecimalInteger m_decNumber = nullptr;
  DecimalInteger m_decDelta = nullptr;
  BinaryInteger m_binNumber = nullptr;
  BinaryInteger m_binPrevious = nullptr;
  BinaryInteger m_binDelta = nullptr;
  CNumberEdit m_edit;

  // The twelve sizes of the random command, in bits, and the index of the
  // size that the next random command uses (process-wide, like the sizes).
  static const unsigned RandomSizes[12];
  static int s_nextSize;
  // Set once AttachLibrary has run in this process.
  static bool s_attachTried;

  // The address that ends the missing-library text.
  static const char kDownloadAddress[];
  static const char kPromptText[];
  static const char kMissingLibraryText[];  // followed by kDownloadAddress

  // Replaceable for tests: the loader (given the folder prefix), thread
  // creation and the default beep.
  static bool (*s_pfnLoadLibrary)(const char* prefix);
  static HANDLE(WINAPI* s_pfnCreateThread)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE,
                                           LPVOID, DWORD, LPDWORD);
  static BOOL(WINAPI* s_pfnMessageBeep)(UINT type);

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  BOOL OnInitDialog() override;
  bool DoDataExchange(win::CDataExchange& dx) override;
  // Starts a worker for m_nMode unless one is running.
  void OnOK() override;
  void OnCancel() override;

 private:
  static DWORD WINAPI WorkerMain(LPVOID param);
  void RunWorker();
  void RunEnter();
  void RunRandom();
  void RunStep(bool next);
  void ShowResult();
  void Tail();
  // Runs `action` on the user-interface thread (a synchronous message to
  // this dialog), so that the worker touches windows only from there.
  void OnUiThread(const std::function<void()>& action);

  void OnCommandButton(int32_t mode);
  void OnMessageFilter(NMHDR* notification, LRESULT& result);
  void OnSysCommand(UINT command);
  void OnTimer(UINT_PTR id);
  void OnHelp();
  void OnCommandEnded();
  void SelectDownloadAddress();
  void SetDefaultButton(int id);
  void FocusControl(HWND control);
  void WaitForWorker();

  // The caller's own handle to the last worker, for waiting on it after the
  // worker has closed m_hThread.
  HANDLE m_hJoin = nullptr;
  // Set while the main dialog releases this one: a command that ends then
  // brings no window back.
  std::atomic<bool> m_bReleasing{false};
};
