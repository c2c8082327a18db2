// Start-up of Taravel.exe. The three objects below are constructed in the
// order of their definitions: the engine tables first, then the application
// object, then the probe of the high-resolution counter. WinMain then runs
// the application.
#include <windows.h>

#include "engine/engine_tables.h"
#include "generate/generate_command.h"
#include "window/generator_app.h"

namespace {
struct PrimeTablesBuild {
  PrimeTablesBuild() { taravel::InitPrimeTables(); }
};
const PrimeTablesBuild s_primeTablesBuild;
}  // namespace

CGeneratorApp theApp;

namespace {
struct CounterProbe {
  CounterProbe() { taravel::ProbePerformanceCounter(); }
};
const CounterProbe s_counterProbe;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return win::CWinApp::Run();
}
