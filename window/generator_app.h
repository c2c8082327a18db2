// The application object: runs the main dialog once; the program ends when
// it closes.
#pragma once
#include "win32/app.h"

class CGeneratorApp : public win::CWinApp {
 public:
  CGeneratorApp();
  bool InitInstance() override;

  // The control libraries the dialogs need: rich edit first, then the common
  // controls. Also called by the test programs that run the dialogs.
  static void InitControls();
};

// Text of the message shown when the start-up build of the prime tables did
// not complete; the program then ends without serving a request.
extern const char kTablesFailedMessage[];
