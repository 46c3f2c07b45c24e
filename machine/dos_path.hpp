// DOS path rules shared by the Linux machine and the test machine: drive
// letters, both separators, "." and "..", per-drive current directories, and
// names upper-cased as DOS does.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace dospath {

using Components = std::vector<std::string>;

struct Resolved {
    bool ok;              // false: ".." above the root, or an empty path
    char drive;           // 'A'-'Z'
    Components components;
};

// Resolves path against the current drive and that drive's current directory.
Resolved resolve(const std::string& path, char currentDrive, const std::array<Components, 26>& currentDirs);

std::string upper(std::string text);

}  // namespace dospath
