// Every message the installer ends with (FatalError): at start-up, for the
// package, for its names, while writing the installation and for setup.dll.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace installer::fatal {

using platform::Text;

// Start-up: the command line and the package file.
inline constexpr const char* CommandLine = "命令行错误!";
inline constexpr const char* PackageNotFound = "数据文件名不存在!";
inline constexpr const char* CannotOpenPackage = "打开数据文件失败!";
inline constexpr const char* CannotReadPackage = "读取或解析数据文件失败!";

// The package's contents.
inline Text PackageDamaged(const Text& package) { return "数据文件“" + package + "”已损坏或不完整!"; }
inline Text PackageMalformed(const Text& package) { return "数据文件“" + package + "”格式错误!"; }
// The payload cannot be opened when the copying begins.
inline constexpr const char* CannotOpenPayload = "Open data document failure!";

// A name in the package that is refused, before anything is written.
inline Text NameOutside(const Text& package, const Text& name) {
    return "数据文件“" + package + "”中的路径“" + name + "”不在安装目录内!";
}
inline Text NotAFileName(const Text& package, const Text& name) {
    return "数据文件“" + package + "”中的文件名“" + name + "”无效!";
}
inline Text NameOfUninstallerFile(const Text& package, const Text& name) {
    return "数据文件“" + package + "”中的文件“" + name + "”与卸载程序或卸载记录同名!";
}
inline Text NameTooLong(const Text& package, const Text& name) {
    return "数据文件“" + package + "”中的路径“" + name + "”过长，Windows无法创建!";
}
// The uninstall record would be larger than the uninstaller reads.
inline Text RecordTooLarge(const Text& package, int64_t mostRecordBytes) {
    return "数据文件“" + package + "”安装的文件太多，卸载记录将超过" + std::to_string(mostRecordBytes >> 20) +
           " MB，卸载程序无法读取!";
}

// Writing the installation: a file copied from the installer's folder, a
// file written from the package.
inline Text CannotCopy(const Text& destination) { return "Copy“" + destination + "”file failure!"; }
inline Text CannotCreateFile(const Text& path) { return "创建文件“" + path + "”失败!"; }
inline Text CannotWriteFile(const Text& path) { return "写出文件“" + path + "”失败!"; }

// setup.dll beside the installer.
inline Text CannotLoadLibrary(const Text& library, const Text& function) {
    return "加载动态库“" + library + "”失败，无法调用函数“" + function + "”!";
}
inline Text FunctionMissing(const Text& library, const Text& function) {
    return "动态库“" + library + "”中找不到函数“" + function + "”!";
}

}  // namespace installer::fatal
