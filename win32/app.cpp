// The application object's life: registered as the one instance at
// construction, and Run, which calls InitInstance (see app.h).
#include "win32/app.h"

#include "win32/dialog.h"

namespace win {

CWinApp* CWinApp::s_pApp = nullptr;

CWinApp::CWinApp(const char* appTitle) {
  s_pApp = this;
  SetAppTitle(appTitle);
}

CWinApp::~CWinApp() {
  if (s_pApp == this) s_pApp = nullptr;
}

int CWinApp::Run() {
  if (!s_pApp) return 1;
  s_pApp->InitInstance();  // a dialog program has no message loop of its own
  return s_pApp->ExitInstance();
}

}  // namespace win
