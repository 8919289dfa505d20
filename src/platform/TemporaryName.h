#pragma once
// The name of a temporary written beside a file and renamed over it once complete: the
// file's name plus a suffix (a mkstemp template), the name cut short where the folder would
// not take one that long, so the temporary fits wherever the file's own name fits.
#include <climits>
#include <string>
#include <unistd.h>

namespace temporary_name {

inline std::string Beside(const std::string& path, const std::string& suffix) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = path.substr(folder.size());
    long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    const std::size_t room = std::size_t(longest);
    if (name.size() + suffix.size() > room)
        name.resize(room > suffix.size() ? room - suffix.size() : 0);
    return folder + name + suffix;
}

} // namespace temporary_name
