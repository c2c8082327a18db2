// Taravel.exe's application object: loads the control libraries, then runs
// the main dialog modally; the program ends when the dialog closes.
#include "window/generator_app.h"

#include <windows.h>

#include <commctrl.h>

#include "engine/engine_tables.h"
#include "win32/rich_edit.h"
#include "window/generator_dlg.h"

const char kTablesFailedMessage[] =
    "The prime number tables could not be built at start-up.\n\n"
    "Taravel cannot work without them and will close now.";

CGeneratorApp::CGeneratorApp() : CWinApp("Taravel") {}

void CGeneratorApp::InitControls() {
  win::InitRichEdit();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
}

bool CGeneratorApp::InitInstance() {
  if (!taravel::TablesComplete) {
    ::MessageBoxA(nullptr, kTablesFailedMessage, "Taravel", MB_OK | MB_ICONERROR);
    return false;
  }

  InitControls();
  CGeneratorDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal(nullptr);
  m_pMainWnd = nullptr;
  return false;  // no message loop of the application's own: the program ends
}
