// A program's entry: the backend makes the services and hands them to the
// program's main function. Each program's executable has one line:
//
//     PLATFORM_PROGRAM(BoardToolMain)
#pragma once

#include "platform/services.h"

namespace platform {

using ProgramMain = int (*)(Services&);

// Implemented by each backend: builds the services, runs the program and
// returns its exit code.
int RunProgram(ProgramMain programMain);

// The entry of a program that carries no platform layer of its own
// (boardtool-shared): loads the run-time library that holds it and runs
// the program on its services; without one, the error box and exit code 1.
int RunSharedProgram(ProgramMain programMain);

}  // namespace platform

// The programs are Windows programs; the headless backend runs them inside
// its test session instead (headless::Session::start).
#if defined(_WIN32)
#define PLATFORM_PROGRAM(fn)                                                              \
    extern "C" int __stdcall WinMain(struct HINSTANCE__*, struct HINSTANCE__*, char*, int) { \
        return ::platform::RunProgram(fn);                                               \
    }
#define PLATFORM_SHARED_PROGRAM(fn)                                                       \
    extern "C" int __stdcall WinMain(struct HINSTANCE__*, struct HINSTANCE__*, char*, int) { \
        return ::platform::RunSharedProgram(fn);                                         \
    }
#endif
