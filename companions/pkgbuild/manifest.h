// The package manifest: a readable text that describes a package, turned
// into the package's in-memory description. The format is described in
// README.md beside this file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "package_model.h"

namespace pkgbuild {

struct ManifestResult {
    Package package;
    std::vector<std::string> errors;    // "name:line: message"; empty when the manifest is good
    std::vector<std::string> warnings;  // same form; the package is still built
    std::vector<std::filesystem::path> inputs;  // the manifest and every file read for the package
};

// text: the manifest's bytes; baseFolder: where its relative paths start;
// displayName: how messages name the manifest.
ManifestResult ParseManifest(const std::string& text, const std::filesystem::path& baseFolder,
                             const std::string& displayName);

// A manifest holds names, switches and short texts; a larger file is
// refused without being read further.
inline constexpr size_t ManifestMostBytes = size_t(16) << 20;

// Reads the manifest file and parses it with its own folder as the base.
// Only a regular file is read.
ManifestResult ParseManifestFile(const std::filesystem::path& manifest);

// The most bytes of one source file: a package stores a file's size as a
// signed 32-bit number.
inline constexpr uintmax_t SourceMostBytes = 0x7FFFFFFF;

// A source file's bytes; only a regular file within SourceMostBytes is
// read. path: as the manifest names it. Throws ValueError.
std::string ReadSourceFile(const std::filesystem::path& p, const std::string& path);

// Why the package cannot be written to output: it is one of the files it
// is made from (the manifest or a source). Empty when it may be written.
std::string OutputProblem(const std::filesystem::path& output, const ManifestResult& r);

}  // namespace pkgbuild
