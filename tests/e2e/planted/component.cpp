// A component that registers: its DllRegisterServer succeeds and does
// nothing else, so that regocx answers 1 and the uninstall record gets its
// "ocx" values.
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() { return S_OK; }
