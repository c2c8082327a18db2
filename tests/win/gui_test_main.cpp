// The GUI tests run the real dialogs in this process, on its one thread,
// after the same start-up as the program: engine tables, then the counter
// probe, then the rich edit and common controls.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/generate_command.h"
#include "app/generator_app.h"
#include "app/win32/dialog.h"
#include "engine/engine_tables.h"

int main(int argc, char** argv) {
  taravel::InitPrimeTables();
  taravel::ProbePerformanceCounter();
  CGeneratorApp::InitControls();
  win::SetAppTitle("Taravel");
  // The English templates unless a test asks for the Chinese ones.
  win::SetDialogLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
