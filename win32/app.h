// The application object: one per process, constructed before WinMain; Run
// calls its InitInstance, which for a dialog program runs the main dialog
// and returns false so that the program ends.
#pragma once
#include <windows.h>

namespace win {

class CWindow;

class CWinApp {
 public:
  explicit CWinApp(const char* appTitle);
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  virtual ~CWinApp();

  virtual bool InitInstance() = 0;
  virtual int ExitInstance() { return 0; }

  CWindow* m_pMainWnd = nullptr;

  static CWinApp* Get() { return s_pApp; }
  // The program's body: InitInstance of the one application object.
  static int Run();

 private:
  static CWinApp* s_pApp;
};

}  // namespace win
