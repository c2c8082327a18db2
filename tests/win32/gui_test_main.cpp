// The GUI tests run the real dialogs in this process, on its one thread,
// after the same start-up as the program: engine tables, then the counter
// probe, then the rich edit and common controls.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/engine_tables.h"
#include "generate/generate_command.h"
#include "win32/dialog.h"
#include "window/generator_app.h"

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
