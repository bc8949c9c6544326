// pkgbuild: builds an installation package from a manifest, or lists one.
//
//   pkgbuild build MANIFEST -o PACKAGE
//   pkgbuild dump PACKAGE
//   pkgbuild verify PACKAGE
#include <fstream>
#include <optional>
#include <iostream>
#include <sstream>
#include <string>

#include "dump.h"
#include "manifest.h"
#include "package_reader.h"
#include "trailer.h"

namespace {

int Usage() {
    std::cerr << "usage: pkgbuild build MANIFEST -o PACKAGE\n"
                 "       pkgbuild dump PACKAGE\n"
                 "       pkgbuild verify PACKAGE\n";
    return 2;
}

// Any manifest error, or any problem OutputProblem finds with the output, leaves nothing written
// and returns 1. Warnings alone do not stop the build.
int Build(const std::string& manifest, const std::string& output) {
    pkgbuild::ManifestResult r = pkgbuild::ParseManifestFile(manifest);
    for (const std::string& w : r.warnings) std::cerr << w << " (warning)\n";
    for (const std::string& e : r.errors) std::cerr << e << "\n";
    if (!r.errors.empty()) {
        std::cerr << "pkgbuild: no package written, " << r.errors.size() << " error(s)\n";
        return 1;
    }
    if (std::string problem = pkgbuild::OutputProblem(output, r); !problem.empty()) {
        std::cerr << "pkgbuild: " << problem << "\npkgbuild: no package written\n";
        return 1;
    }
    // The package bytes are written first and the trailer is appended after them.
    std::string bytes = pkgbuild::WithTrailer(pkgbuild::WritePackage(r.package));
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is checked after close, so a failed open, write or close all lead to this
    // message.
    if (!out) {
        std::cerr << "pkgbuild: cannot write " << output << "\n";
        return 1;
    }
    std::cout << output << ": " << bytes.size() << " bytes, " << r.package.storedFiles.size() << " stored files, "
              << r.package.tree.size() << " tree entries\n";
    return 0;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "pkgbuild: cannot read " << path << "\n";
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Only the bytes the trailer check reports as covered are parsed. The exit code is 0 only when the
// read completed and the trailer is sound or absent.
int Dump(const std::string& package) {
    std::optional<std::string> b = ReadFile(package);
    if (!b) return 1;
    pkgbuild::TrailerCheck t = pkgbuild::CheckTrailer(*b);
    pkgbuild::ReadOutcome r = pkgbuild::ReadPackage(t.covered);
    std::cout << pkgbuild::DumpPackage(r, b->size()) << pkgbuild::DumpTrailer(t);
    return r.complete && (t.sound || t.absent) ? 0 : 1;
}

// One line and exit code 0 for a package whose trailer matches it.
int Verify(const std::string& package) {
    // Verifies only the trailer: the package itself is never parsed.
    std::optional<std::string> b = ReadFile(package);
    if (!b) return 1;
    pkgbuild::TrailerCheck t = pkgbuild::CheckTrailer(*b);
    if (!t.sound) {
        std::cerr << package << ": damaged: " << t.reason << "\n";
        return 1;
    }
    std::cout << package << ": sound, " << t.trailer.coveredLength << " bytes checked\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    // The -o may come before or after the manifest, so "build -o out.pkg in.txt" calls
    // Build("in.txt", "out.pkg").
    if (command == "build" && argc == 5 && std::string(argv[3]) == "-o") return Build(argv[2], argv[4]);
    if (command == "build" && argc == 5 && std::string(argv[2]) == "-o") return Build(argv[4], argv[3]);
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    if (command == "verify" && argc == 3) return Verify(argv[2]);
    // Any other shape of command line prints the usage and exits with 2.
    return Usage();
}
