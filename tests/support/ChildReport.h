#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tarlon::test {

// Runs body in a child process and answers the text body answered there
// (whatever the child changes of the process stays in the child), or why
// the child did not report.
std::string reportOfChild(const std::function<std::string()>& body);

// Runs body in a child process in which folder is read-only for everyone,
// a privileged user too: a read-only bind mount of it in a mount namespace
// of the child's own. Where no such mount can be had, a user that file
// permissions hold runs body as well (the caller write-protects the files);
// for a privileged user the answer is "SKIP " and the reason. Otherwise
// the answer is body's: "OK", or what went wrong.
std::string inReadOnlyFolder(const std::filesystem::path& folder, const std::function<std::string()>& body);

} // namespace tarlon::test
