#include "machine/dos_path.hpp"

#include "machine/machine.hpp"

namespace dospath {

std::string upper(std::string text) {
    for (char& c : text) c = machine::upperCase(c);
    return text;
}

namespace {

void dropTrailingBlanks(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

// The part as DOS takes it: cut to eight bytes of name and three of
// extension (MD HALBERDMAIN makes HALBERDM, and CD HALBERDMAIN finds it),
// then the blanks at the end of each count for nothing, as the kernels'
// padded names make them: "DOOR  .SYS  " and "DOOR    X.SYS" are DOOR.SYS,
// "HALBERD  XYZ" is HALBERD. A part that starts with a blank or a dot is
// taken as it stands, and one with a second dot is not cut: DOS finds no
// such name.
std::string asDosTakesIt(const std::string& part) {
    if (part.empty() || part[0] == ' ' || part[0] == '.') return part;
    std::size_t dot = part.find('.');
    std::string name = part.substr(0, dot), extension = dot == std::string::npos ? "" : part.substr(dot);
    if (extension.find('.', 1) == std::string::npos) {
        name = name.substr(0, 8);
        extension = extension.substr(0, 4);
    }
    dropTrailingBlanks(name);
    dropTrailingBlanks(extension);
    return name + extension;
}

}  // namespace

Resolved resolve(const std::string& path, char currentDrive, const std::array<Components, 26>& currentDirs) {
    Resolved result{false, currentDrive, {}};
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        char letter = upper(rest.substr(0, 1))[0];
        if (letter < 'A' || letter > 'Z') return result;
        result.drive = letter;
        rest = rest.substr(2);
    }
    if (rest.empty()) return result;
    bool fromRoot = rest[0] == '\\' || rest[0] == '/';
    if (!fromRoot) result.components = currentDirs[result.drive - 'A'];
    std::string part;
    auto takePart = [&]() -> bool {
        part = asDosTakesIt(part);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (result.components.empty()) return false;
            result.components.pop_back();
        } else {
            result.components.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!takePart()) return result;
        } else {
            part += c;
        }
    }
    if (!takePart()) return result;
    result.ok = true;
    return result;
}

}  // namespace dospath
