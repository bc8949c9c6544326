// Writes the package variants into a folder, as seeds of the package
// fuzzer: each as it is, and each behind an open seal, which the target
// closes (package_seal.h).
#include <cstdio>
#include <fstream>
#include <string>

#include "package_seal.h"
#include "package_variants.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_package_seeds FOLDER\n");
        return 2;
    }
    for (const auto& [name, package] : variants::All()) {
        std::string path = std::string(argv[1]) + "/" + name;
        std::string bytes = pkgbuild::WritePackage(package);
        std::ofstream(path + ".pkg", std::ios::binary) << bytes;
        std::ofstream(path + "-sealed.pkg", std::ios::binary) << fuzzseal::WithOpenSeal(bytes);
    }
    return 0;
}
