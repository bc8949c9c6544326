/*
 * Finds setup.dll beside the installer, loads it on first use and looks up its exported functions
 * by name. A missing library or function ends the installer with a fatal message naming both. reg
 * and regocx hand the caller's record in to that end so it is on disk first; ViewDir hands in
 * none.
 */
#include "setup_library.h"

#include "fatal_messages.h"

namespace installer {

using ViewDirFn = int32_t(PLATFORM_STDCALL*)(void* owner, const char* prompt, char* buffer);
using RegFn = int32_t(PLATFORM_STDCALL*)(const char* productName, const char* folder,
                                         const char* mainProgram, int32_t menuFlag,
                                         int32_t desktopFlag, int32_t uninstallFlag);
using RegOcxFn = int32_t(PLATFORM_STDCALL*)(const char* file, const char* param);

// Built from the run directory alone, never from the current directory.
platform::Text SetupLibrary::path() const { return sys_.files().runDirectory() + "\\setup.dll"; }

void* SetupLibrary::function(const char* name, WrittenBeforeEnd* last) {
    // Only the copy beside the installer is ever loaded, never one found
    // through the current directory or the search path.
    if (!library_) library_ = sys_.libraries().load(path());
    // The record in last, when given, is written before the message shows.
    if (!library_) EndFatally(sys_, fatal::CannotLoadLibrary(path(), name), last);
    void* fn = library_->symbol(name);
    if (!fn) EndFatally(sys_, fatal::FunctionMissing(path(), name), last);
    return fn;
}

void SetupLibrary::ViewDir(platform::WindowHandle owner, const char* prompt,
                           char* buffer) {
    auto fn = reinterpret_cast<ViewDirFn>(function("ViewDir", nullptr));
    // The window handle goes over as a plain pointer, as the function's type declares.
    fn(reinterpret_cast<void*>(owner), prompt, buffer);
}

void SetupLibrary::reg(WrittenBeforeEnd& last, const char* productName, const char* folder,
                       const char* mainProgram, int32_t menuFlag, int32_t desktopFlag, int32_t uninstallFlag) {
    auto fn = reinterpret_cast<RegFn>(function("reg", &last));
    // reg's answer is dropped, while regocx below returns its answer to the caller.
    fn(productName, folder, mainProgram, menuFlag, desktopFlag, uninstallFlag);
}

int32_t SetupLibrary::regocx(WrittenBeforeEnd& last, const char* file, const char* param) {
    auto fn = reinterpret_cast<RegOcxFn>(function("regocx", &last));
    return fn(file, param);
}

}  // namespace installer
